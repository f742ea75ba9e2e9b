// The regression corpus of hostile movies (tests/swf/regression): the time to
// read each file, and the longest of its first ticks with the player's
// default limits (wall time, and the thread's CPU time, which a busy machine
// inflates less), beside the goal of at most 100 ms a tick in the release
// build. Run: build/release/bench/bench_swf_hostile

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "swf_player.h"
#include "swf_reader.h"

namespace {

using quellwin::swf::Player;
using quellwin::swf::ReadSwf;

constexpr double kGoalMs = 100;

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Movie(benchmark::State& state, const std::filesystem::path& path) {
  const std::vector<std::uint8_t> data = ReadFile(path);
  double worst_ms = 0;
  double worst_cpu_ms = 0;
  double read_ms = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    auto loaded = ReadSwf(data);
    read_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Player player;
    player.callbacks.on_trace = [](const std::string&) {};
    player.Load(loaded);
    for (int tick = 0; tick < 3; ++tick) {
      auto before = std::chrono::steady_clock::now();
      double cpu_before = ThreadCpuMs();
      player.Tick();
      worst_cpu_ms = std::max(worst_cpu_ms, ThreadCpuMs() - cpu_before);
      double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before)
              .count();
      worst_ms = std::max(worst_ms, ms);
    }
  }
  state.counters["read_ms"] = read_ms;
  state.counters["worst_tick_ms"] = worst_ms;
  state.counters["worst_tick_cpu_ms"] = worst_cpu_ms;
  state.counters["goal_tick_ms"] = kGoalMs;
  state.SetLabel(worst_ms <= kGoalMs ? "within the goal" : "OVER THE GOAL");
}

const bool kRegistered = [] {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(QUELLWIN_REGRESSION_DIR)) {
    if (entry.path().extension() == ".swf") {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    benchmark::RegisterBenchmark(path.stem().string().c_str(),
                                 [path](benchmark::State& state) { Movie(state, path); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  }
  return true;
}();

}  // namespace

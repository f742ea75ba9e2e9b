// AddItemToList on an Exception List of 10,000 entries (goal: at most 50 us).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/lists.h"
#include "platform/headless/headless_platform.h"
#include "program/application.h"

namespace {

using quellwin::Application;

constexpr int kEntries = 10000;

std::string Domain(int i) {
  return "www.site-number-" + std::to_string(i) + ".example.com";
}

// A started program whose Exception List holds kEntries domains.
struct Program {
  Program() {
    folder = std::filesystem::temp_directory_path() / "quellwin-bench-core-lists";
    std::filesystem::create_directories(folder);
    std::ofstream exceptions(folder / quellwin::kExceptionListFile, std::ios::binary);
    for (int i = 0; i < kEntries; ++i) {
      exceptions << Domain(i) << "\r\n";
    }
    exceptions.close();
    std::ofstream(folder / quellwin::kHistoryListFile, std::ios::binary).close();
    headless = std::make_unique<quellwin::HeadlessPlatform>(folder);
    app = std::make_unique<Application>(headless->platform());
    app->CreateMainWindow();
  }
  ~Program() {
    app.reset();
    headless.reset();
    std::filesystem::remove_all(folder);
  }
  quellwin::ListBox& exceptions() { return *app->MainWindow().lstException; }

  std::filesystem::path folder;
  std::unique_ptr<quellwin::HeadlessPlatform> headless;
  std::unique_ptr<Application> app;
};

// An entry that is listed already: appended, then dropped again.
void BM_AddItemToList_Duplicate(benchmark::State& state) {
  Program program;
  auto& list = program.exceptions();
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(quellwin::AddItemToList(program.app->lists(), list, Domain(i)));
    i = (i + 7919) % kEntries;
  }
  if (list.count() != kEntries) {
    state.SkipWithError("the list changed");
  }
}
BENCHMARK(BM_AddItemToList_Duplicate);

// A new entry; it is removed again outside the timing so the list stays at 10,000.
void BM_AddItemToList_New(benchmark::State& state) {
  Program program;
  auto& list = program.exceptions();
  const std::string fresh = "www.not-yet-listed.example.com";
  for (auto _ : state) {
    benchmark::DoNotOptimize(quellwin::AddItemToList(program.app->lists(), list, fresh));
    state.PauseTiming();
    quellwin::RemoveListItem(program.app->lists(), list, kEntries);
    state.ResumeTiming();
  }
  if (list.count() != kEntries) {
    state.SkipWithError("the list changed");
  }
}
BENCHMARK(BM_AddItemToList_New);

}  // namespace

// Kills a process that keeps saving both lists and the settings, a few hundred
// times at random moments, and checks after each kill that every file holds one
// whole generation: the one it held before or one the writer had begun.
//   test_fault_kill [ROUNDS [SEED]]       the test
//   test_fault_kill --writer DIR INI G    the writer: saves G, G+1, ... until killed

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "fault_generation.h"
#include "platform/headless/settings_stores.h"

namespace fs = std::filesystem;
using quellwin::fault::Writer;

namespace {

int RunWriter(const fs::path& folder, const fs::path& ini, std::int64_t first) {
  Writer writer(folder, ini);
  for (std::int64_t g = first; g < first + 1'000'000; ++g) {
    // Announced before any file of this generation is touched.
    const std::string line = std::to_string(g) + "\n";
    if (::write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      return 1;
    }
    writer.Save(g);
  }
  return 0;
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  return bytes.str();
}

// What each file held after the last check.
struct Known {
  std::int64_t exceptions = 0;
  std::int64_t history = 0;
  std::int64_t state = 0;
};

struct Round {
  std::int64_t first = 0;        // the generation the writer began with
  std::int64_t last_begun = -1;  // the last generation it announced, -1 for none
};

// The generations a file may hold now: unchanged when the writer began nothing;
// its old one or the one begun when only the first was begun; otherwise the last
// finished or the last begun.
std::vector<std::int64_t> Allowed(std::int64_t before, const Round& round) {
  if (round.last_begun < round.first) {
    return {before};
  }
  if (round.last_begun == round.first) {
    return {before, round.first};
  }
  return {round.last_begun - 1, round.last_begun};
}

bool Check(const fs::path& folder, const fs::path& ini, const Round& round, Known& known,
           int number) {
  using namespace quellwin::fault;
  auto exceptions = ExceptionGeneration(ReadBytes(folder / "ExceptionList.txt"),
                                        Allowed(known.exceptions, round));
  auto history =
      HistoryGeneration(ReadBytes(folder / "HistoryList.txt"), Allowed(known.history, round));
  quellwin::IniSettingsStore settings(ini);
  auto state =
      StateGeneration(settings.Read("Fault", "State").value_or(""), Allowed(known.state, round));
  const bool kept =
      settings.Read("Options", "Tip") == "0" && settings.Read("Sound", "Boolean") == "T";
  if (!exceptions || !history || !state || !kept) {
    std::cerr << "round " << number << " (generations " << round.first << " to " << round.last_begun
              << "): " << (exceptions ? "" : "ExceptionList.txt ")
              << (history ? "" : "HistoryList.txt ") << (state ? "" : "Fault/State ")
              << (kept ? "" : "other settings ") << "not whole\n";
    return false;
  }
  known = {*exceptions, *history, *state};
  return true;
}

// Reads what the writer announced so far; returns the last whole number.
std::int64_t DrainAnnouncements(int fd, std::string& pending, std::int64_t last) {
  char buffer[4096];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
    pending.append(buffer, static_cast<std::size_t>(got));
  }
  std::size_t end;
  while ((end = pending.find('\n')) != std::string::npos) {
    last = std::stoll(pending.substr(0, end));
    pending.erase(0, end + 1);
  }
  return last;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--writer") {
    return RunWriter(argv[2], argv[3], std::stoll(argv[4]));
  }
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 300;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoll(argv[2]))
                                 : static_cast<unsigned>(std::random_device{}());
  std::mt19937 random(seed);
  std::cout << "fault test: " << rounds << " rounds, seed " << seed << std::endl;

  const fs::path root =
      fs::temp_directory_path() / ("quellwin-fault-" + std::to_string(::getpid()));
  const fs::path folder = root / "program";
  const fs::path ini = root / "Quellwin.ini";
  fs::remove_all(root);
  fs::create_directories(folder);
  {
    std::ofstream(folder / "ExceptionList.txt");
    std::ofstream(folder / "HistoryList.txt");
    quellwin::IniSettingsStore settings(ini);
    settings.Write("Options", "Tip", "0");
    settings.Write("Sound", "Boolean", "T");
    Writer(folder, ini).Save(0);
  }
  const std::string self = fs::read_symlink("/proc/self/exe").string();

  Known known;
  std::int64_t next = 1;
  int mid_generation = 0;
  int failures = 0;
  const auto started = std::chrono::steady_clock::now();
  for (int number = 1; number <= rounds; ++number) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) {
      std::perror("pipe");
      return 1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(pipe_fds[1], 1);
      ::close(pipe_fds[0]);
      ::close(pipe_fds[1]);
      const std::string first = std::to_string(next);
      ::execl(self.c_str(), self.c_str(), "--writer", folder.c_str(), ini.c_str(), first.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pipe_fds[1]);
    ::fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);

    Round round{next, -1};
    std::string pending;
    // Most kills come once the writer is saving, at a random moment of its work;
    // some come at any moment of its start.
    const bool wait_for_saving = random() % 10 != 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (wait_for_saving && round.last_begun < 0 && std::chrono::steady_clock::now() < deadline) {
      round.last_begun = DrainAnnouncements(pipe_fds[0], pending, round.last_begun);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 30'000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    round.last_begun = DrainAnnouncements(pipe_fds[0], pending, round.last_begun);
    ::close(pipe_fds[0]);

    if (!Check(folder, ini, round, known, number)) {
      // What the files hold is no longer known: later rounds could not be judged.
      ++failures;
      break;
    }
    if (round.last_begun >= round.first) {
      next = round.last_begun + 1;
      // The kill fell inside a generation when some file still held the old one.
      if (known.exceptions != round.last_begun || known.history != round.last_begun ||
          known.state != round.last_begun) {
        ++mid_generation;
      }
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "rounds: " << rounds << ", kills inside a generation: " << mid_generation
            << ", generations written: " << next - 1 << ", failures: " << failures << ", "
            << seconds << " s" << std::endl;
  std::error_code error;
  fs::remove_all(root, error);
  if (failures == 0 && mid_generation == 0) {
    std::cerr << "no kill fell inside a generation: the test proved nothing\n";
    return 1;
  }
  return failures == 0 ? 0 : 1;
}

// The verdict on a new-window request with a long Exception List, and one probe
// of the desktop facts, on the headless platform.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "browser/text_match.h"
#include "browser/verdict.h"
#include "core/lists.h"
#include "platform/headless/headless_platform.h"
#include "program/application.h"
#include "program/part_wiring.h"

namespace quellwin {
namespace {

constexpr int kExceptions = 10000;
const char* const kDomain = "www.example.com";

// Entries that share letters with the domain, so that the scan has to look.
std::vector<std::string> Exceptions() {
  std::vector<std::string> entries;
  entries.reserve(kExceptions + 1);
  char text[32];
  for (int i = 0; i < kExceptions; ++i) {
    std::snprintf(text, sizeof text, "%s%04d.com", i % 2 ? "popup" : "ads", i);
    entries.emplace_back(text);
  }
  entries.emplace_back();
  return entries;
}

// The main program started on the headless platform in a program folder of its own.
class Started {
 public:
  Started()
      : folder_(std::filesystem::temp_directory_path() / "quellwin-bench-browser"),
        headless_(MakeFolder(folder_)),
        app_(headless_.platform()) {
    app_.CreateMainWindow();
    ScriptedWindowSpec spec;
    spec.page = {"http://www.example.com/", kDomain, {}};
    window_ = &headless_.browsers().OpenWindow(spec);
    app_.state().gExceptionList = Exceptions();
    app_.state().gCurrentDomain = kDomain;
  }
  ~Started() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  Application& app() { return app_; }
  HeadlessPlatform& headless() { return headless_; }
  ScriptedWindow& window() { return *window_; }

 private:
  static std::filesystem::path MakeFolder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / kExceptionListFile, std::ios::binary);
    std::ofstream(folder / kHistoryListFile, std::ios::binary);
    return folder;
  }

  std::filesystem::path folder_;
  HeadlessPlatform headless_;
  Application app_;
  ScriptedWindow* window_ = nullptr;
};

void BM_ExceptionScan(benchmark::State& bench) {
  const TextList entries = Exceptions();
  for (auto _ : bench) {
    benchmark::DoNotOptimize(FindException(entries, kDomain));
  }
}
BENCHMARK(BM_ExceptionScan)->Unit(benchmark::kMicrosecond);

// No entry matches: the request is cancelled, counted, shown and listed.
void BM_VerdictCancels(benchmark::State& bench) {
  Started started;
  started.app().state().gSoundOn = true;
  for (auto _ : bench) {
    started.app().state().gBlockArmed = true;
    bool cancel = false;
    PopupVerdict(started.app().parts().watch, started.window(), cancel);
    benchmark::DoNotOptimize(cancel);
  }
}
BENCHMARK(BM_VerdictCancels)->Unit(benchmark::kMicrosecond);

// The last entry matches: the window opens with the entry named in the status bar.
void BM_VerdictLastEntryMatches(benchmark::State& bench) {
  Started started;
  started.app().state().gExceptionList.Set(kExceptions - 1, "EXAMPLE");
  int rounds = 0;
  for (auto _ : bench) {
    bool cancel = false;
    PopupVerdict(started.app().parts().watch, started.window(), cancel);
    benchmark::DoNotOptimize(cancel);
    // The window's record of status texts is emptied now and then, not timed apart.
    if (++rounds % 4096 == 0) {
      started.window().ClearWrites();
    }
  }
}
BENCHMARK(BM_VerdictLastEntryMatches)->Unit(benchmark::kMicrosecond);

// The pointer over the browser's container window with the browser in front:
// the probe reads the key, the pointer, the class, the parent and the title.
void BM_Probe(benchmark::State& bench) {
  Started started;
  HeadlessDesktop& desktop = started.headless().desktop();
  desktop.AddWindow({400, "IEFrame", 0, "Example - Microsoft Internet Explorer", 0, 0, 1024, 768});
  desktop.AddWindow({500, "ATL:00461A28", 400, "", 10, 10, 800, 600});
  desktop.SetForeground(400);
  desktop.PointAt(500);
  for (auto _ : bench) {
    started.app().state().gBlockArmed = true;
    ProbeUserIntent(started.app().parts().watch);
    benchmark::DoNotOptimize(started.app().state().gBlockArmed);
  }
}
BENCHMARK(BM_Probe)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace quellwin

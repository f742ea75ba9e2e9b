#pragma once
// The main program on the headless platform, started in a program folder of its
// own (both list files present, empty), with the scripted browser and desktop.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "browser/desktop_facts.h"
#include "browser/ie_windows.h"
#include "core/application.h"
#include "core/lists.h"
#include "platform/headless/headless_desktop.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/scripted_browser.h"

namespace quellwin::browser_test {

// A page with an address and a domain.
inline ScriptedPage Page(const std::string& domain, std::vector<std::string> frames = {}) {
  return {"http://" + domain + "/index.html", domain, std::move(frames)};
}

// Names parameterised cases by their name field.
struct CaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& case_info) const {
    return case_info.param.name;
  }
};

// Case tables print their cases by name.
template <class Case>
requires requires(const Case& c) {
  c.name;
}
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

inline ScriptedWindowSpec WindowAt(const std::string& domain) {
  ScriptedWindowSpec spec;
  spec.page = Page(domain);
  return spec;
}

class BrowserTest : public ::testing::Test {
 protected:
  BrowserTest() : folder_(MakeFolder()), headless_(folder_), app_(headless_.platform()) {}
  ~BrowserTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Creates the main window: the start-up sequence arms the verdict and starts the tracker.
  FrmMain& Start() { return app_.MainWindow(); }
  FrmMain& Main() { return app_.MainWindow(); }
  SharedState& State() { return app_.state(); }
  cIEWindows& Tracker() { return *Main().IEWin; }
  ScriptedBrowser& Browser() { return headless_.browsers(); }
  HeadlessDesktop& Desktop() { return headless_.desktop(); }
  int Beeps() { return headless_.sound().beeps(); }

  ScriptedWindow& Open(const std::string& domain) { return Browser().OpenWindow(WindowAt(domain)); }

  std::vector<std::string> History() {
    std::vector<std::string> items;
    for (std::int32_t i = 0; i < Main().lstHistory->count(); ++i) {
      items.push_back(Main().lstHistory->item(i));
    }
    return items;
  }

  std::filesystem::path folder_;
  HeadlessPlatform headless_;
  Application app_;

 private:
  static std::filesystem::path MakeFolder() {
    std::random_device seed;
    auto folder = std::filesystem::temp_directory_path() /
                  ("quellwin-browser-" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(folder);
    for (const char* name : {kExceptionListFile, kHistoryListFile}) {
      std::ofstream(folder / name, std::ios::binary);
    }
    return folder;
  }
};

}  // namespace quellwin::browser_test

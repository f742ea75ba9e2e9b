#pragma once
// The browser tests: the main program on the headless platform (see
// support/test_program.h) with the scripted browser and desktop, and helpers
// for pages and case tables.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "browser/window_tracker.h"
#include "core/desktop_facts.h"
#include "platform/headless/scripted_browser.h"
#include "support/test_program.h"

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

// Opening the main window runs the start-up sequence: it arms the verdict and
// starts the tracker.
class BrowserTest : public testing::ProgramTest {
 protected:
  cIEWindows& Tracker() { return *main().IEWin; }
  ScriptedBrowser& Browser() { return headless().browsers(); }
  HeadlessDesktop& Desktop() { return headless().desktop(); }
  int Beeps() { return headless().sound().beeps(); }

  ScriptedWindow& Open(const std::string& domain) { return Browser().OpenWindow(WindowAt(domain)); }
  std::vector<std::string> History() { return list("lstHistory").items(); }
};

// The main window open and one browser window at a page of the given domain.
class OnePageTest : public BrowserTest {
 protected:
  explicit OnePageTest(std::string domain) : domain_(std::move(domain)) {}
  void SetUp() override {
    ASSERT_TRUE(OpenMain());
    page_ = &Open(domain_);
  }
  ScriptedWindow& page() { return *page_; }

 private:
  std::string domain_;
  ScriptedWindow* page_ = nullptr;
};

}  // namespace quellwin::browser_test

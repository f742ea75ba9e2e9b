// The popup kinds again, with a headful Chromium on a desktop of the tests' own
// (Xvfb and openbox): no cancelled popup maps a window. In CI a missing desktop
// is an error; elsewhere one line says why the run is skipped.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "desktop_session.h"

namespace quellwin::desktop_test {
DesktopSession* Session() {
  return nullptr;
}
}  // namespace quellwin::desktop_test

int main(int argc, char** argv) {
  using quellwin::desktop_test::DesktopSession;
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) {
    return RUN_ALL_TESTS();
  }
  auto session = std::make_unique<DesktopSession>();
  auto missing = session->Start();
  if (missing.empty() && !session->StartWindowManager()) {
    missing = "openbox did not start";
  }
  if (!missing.empty()) {
    if (DesktopSession::Required()) {
      std::cerr << "headful browser tests cannot run: " << missing << "\n";
      return 1;
    }
    std::cout << "SKIP headful browser tests: " << missing << "\n";
    return 0;
  }
  ::setenv("QUELLWIN_TEST_HEADFUL", "1", 1);
  ::unsetenv("WAYLAND_DISPLAY");
  return RUN_ALL_TESTS();
}

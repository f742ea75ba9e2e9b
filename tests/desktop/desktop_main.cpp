// The desktop tests run on a desktop of their own, started here once: Xvfb,
// openbox and trayer. Listing the tests needs none of it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "desktop_session.h"

namespace quellwin::desktop_test {

namespace {
std::unique_ptr<DesktopSession> g_session;
}

DesktopSession* Session() {
  return g_session.get();
}

}  // namespace quellwin::desktop_test

int main(int argc, char** argv) {
  using quellwin::desktop_test::DesktopSession;
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) {
    return RUN_ALL_TESTS();
  }
  std::string missing;
  std::unique_ptr<DesktopSession> session = quellwin::desktop_test::StartDesktop(missing);
  if (!session) {
    if (DesktopSession::Required()) {
      std::cerr << "desktop tests cannot run: " << missing << "\n";
      return 1;
    }
    std::cout << "SKIP desktop tests: " << missing << "\n";
    return RUN_ALL_TESTS();
  }
  quellwin::desktop_test::g_session = std::move(session);

  // The single-instance lock and Qt's runtime files go to a folder of our own.
  char runtime[] = "/tmp/quellwin-desktop-test-XXXXXX";
  if (::mkdtemp(runtime) != nullptr) {
    ::chmod(runtime, 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime, 1);
  }
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  int result = 0;
  {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    result = RUN_ALL_TESTS();
  }
  quellwin::desktop_test::g_session.reset();
  return result;
}

// The program's tests run on a desktop of their own, started here once.
// Listing the tests needs none of it.
#include <gtest/gtest.h>

#include <QCoreApplication>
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
      std::cerr << "desktop program tests cannot run: " << missing << "\n";
      return 1;
    }
    std::cout << "SKIP desktop program tests: " << missing << "\n";
    GTEST_FLAG_SET(filter, "-*");
    return RUN_ALL_TESTS();
  }
  quellwin::desktop_test::g_session = std::move(session);
  QCoreApplication app(argc, argv);
  const int result = RUN_ALL_TESTS();
  quellwin::desktop_test::g_session.reset();
  return result;
}

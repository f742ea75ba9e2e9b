#pragma once
// The fixture every desktop test uses: it skips when this run has no desktop.

#include <gtest/gtest.h>

#include "desktop_session.h"

namespace quellwin::desktop_test {

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Session() == nullptr) {
      GTEST_SKIP() << "no desktop for this run";
    }
  }
};

}  // namespace quellwin::desktop_test

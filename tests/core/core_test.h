#pragma once
// The core's tests: a program on the headless platform whose list boxes measure
// every character kCharWidth pixels wide, so that widths can be stated by hand.

#include <gtest/gtest.h>

#include <string>

#include "core/lists.h"
#include "platform/headless/text_metrics.h"
#include "program/list_commands.h"
#include "support/test_program.h"

namespace quellwin::testing {

inline constexpr std::int32_t kCharWidth = 6;

// The horizontal extent that a widest entry of that many characters gives.
inline std::int32_t ExtentFor(std::int32_t characters) {
  return characters * kCharWidth + kHeadlessScrollBarWidth;
}

class CoreTest : public ProgramTest {
 protected:
  CoreTest() { toolkit().SetFixedCharWidth(kCharWidth); }

  HeadlessListBox& Exceptions() { return list("lstException"); }
  HeadlessListBox& History() { return list("lstHistory"); }
  // The user clicks the entry at index.
  void Click(HeadlessListBox& list, std::int32_t index) {
    ASSERT_TRUE(Run([&] { list.UserSelect(index); })) << list.name() << " " << index;
  }
  // Runs a list command by its panel name, which must be one.
  void ListCommand(const std::string& name) {
    bool known = false;
    ASSERT_TRUE(Run([&] { known = RunListCommand(app(), name); })) << name;
    ASSERT_TRUE(known) << name;
  }
};

}  // namespace quellwin::testing

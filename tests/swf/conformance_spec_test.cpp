// How a case's test.toml marks the runs the reference player does not pass.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "conformance_case.h"

namespace swftest {
namespace {
namespace fs = std::filesystem;

// CTest runs each test as its own process at once with the others, so every test
// writes its cases under a folder of its own name.
CaseSpec SpecOf(const std::string& toml) {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  fs::path root = fs::path(testing::TempDir()) / "conformance_spec" / test->name();
  fs::path dir = root / "area" / "case";
  fs::create_directories(dir);
  std::ofstream(dir / "test.toml", std::ios::trunc) << toml;
  return ReadCaseSpec(dir, root);
}

TEST(ConformanceSpec, AKnownFailureOnOneSubtestMarksThatRunAndTheCase) {
  CaseSpec spec = SpecOf(
      "num_frames = 2\n"
      "[subtests.fp10]\noutput_path = \"output.fp10.txt\"\nknown_failure = true\n"
      "[subtests.fp11]\noutput_path = \"output.fp11.txt\"\n");
  ASSERT_EQ(spec.subtests.size(), 2u);
  EXPECT_TRUE(spec.known_failure);
  for (const Subtest& subtest : spec.subtests) {
    EXPECT_EQ(subtest.known_failure, subtest.name == "fp10") << subtest.name;
  }
}

TEST(ConformanceSpec, KnownFailureMayBeATableOfHowTheReferenceFails) {
  const std::pair<const char*, bool> cases[] = {
      {"known_failure = true\n", true},
      {"known_failure = false\n", false},
      {"known_failure.panic = \"attempt to add with overflow\"\n", true},
      {"[subtests.a]\nknown_failure.ruffle_check = false\n", true},
      {"num_frames = 1\n", false},
  };
  for (const auto& [toml, known] : cases) {
    CaseSpec spec = SpecOf(toml);
    EXPECT_TRUE(spec.skip_reason.empty()) << toml << spec.skip_reason;
    EXPECT_EQ(spec.known_failure, known) << toml;
    for (const Subtest& subtest : spec.subtests) {
      EXPECT_EQ(subtest.known_failure, known) << toml;
    }
  }
}

TEST(ConformanceSpec, ACaseWideKnownFailureHoldsForEverySubtest) {
  CaseSpec spec = SpecOf("known_failure = true\n[subtests.a]\n[subtests.b]\n");
  ASSERT_EQ(spec.subtests.size(), 2u);
  EXPECT_TRUE(spec.subtests[0].known_failure);
  EXPECT_TRUE(spec.subtests[1].known_failure);
}

}  // namespace
}  // namespace swftest

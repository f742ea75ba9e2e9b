// Runs every conformance case of ../shared/swf-conformance with our player and
// reports each one. Cases we do not pass are listed below with the reason; the
// others must pass, and the number that pass must not drop below the floor.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>

#include "conformance_case.h"

namespace swftest {
namespace {

// Raise this as cases start to pass.
constexpr int kPassingFloor = 25;

const std::map<std::string, std::string> kKnownFailing = {
    {"visual/simple_shapes/heavy_tesselation",
     "asks for a pixel-exact match (tolerance 0, 3 pixels) with another rasterizer; about 0.5% "
     "of the pixels, along edges, fall on the other side"},
};

TEST(Conformance, CasesPassOrAreKnownToFail) {
  std::filesystem::path root = QUELLWIN_CONFORMANCE_DIR;
  ASSERT_TRUE(std::filesystem::is_directory(root))
      << "the conformance cases are missing: " << root
      << " (they live in shared/swf-conformance beside the repository)";
  std::vector<CaseSpec> cases = FindCases(root);
  ASSERT_FALSE(cases.empty()) << "no cases under " << root;
  int passed = 0;
  for (const CaseSpec& spec : cases) {
    if (spec.ignore) {
      std::cout << "[ ignored ] " << spec.name << " (the reference suite skips it)\n";
      continue;
    }
    CaseResult result = RunCase(spec);
    auto known = kKnownFailing.find(spec.name);
    if (result.passed) {
      ++passed;
      std::cout << "[  pass   ] " << spec.name
                << (known != kKnownFailing.end() ? "  (listed as known-failing: update the list)"
                                                 : "")
                << "\n";
    } else if (known != kKnownFailing.end()) {
      std::cout << "[ known   ] " << spec.name << ": " << known->second << " -- " << result.failure
                << "\n";
    } else {
      std::cout << "[  FAIL   ] " << spec.name << ": " << result.failure << "\n";
      ADD_FAILURE() << spec.name << ": " << result.failure;
    }
  }
  std::cout << passed << " of " << cases.size() << " cases pass\n";
  EXPECT_GE(passed, kPassingFloor);
}

}  // namespace
}  // namespace swftest

// The machine's control flow and its bounds: branches, functions with
// registers, a loop and a recursion that never end, and the version rule for
// the case of names.

#include <gtest/gtest.h>

#include "movie_traces.h"
#include "swf_builder.h"

namespace swftest {
namespace {

void Append16(Bytes& bytes, int v) {
  bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

Bytes Le16(int v) {
  Bytes b;
  Append16(b, v);
  return b;
}

// Push of a 32-bit integer: 8 bytes.
Actions& PushInt(Actions& a, std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  return a.Raw(0x96, {7, static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                      static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)});
}

TEST(Avm1Control, IfAndJumpTakeOneBranch) {
  Actions a;
  a.Raw(0x96, {5, 1});       // true
  a.Raw(0x9D, Le16(8 + 5));  // over the else branch and its jump
  a.Trace("no");             // 8 bytes
  a.Raw(0x99, Le16(9));      // over "yes"
  a.Trace("yes");            // 9 bytes
  a.Trace("end");
  EXPECT_EQ(TracesOfFrames({a}), (std::vector<std::string>{"yes", "end"}));
}

TEST(Avm1Control, FunctionWithRegistersReturnsItsValue) {
  // function f(a) { return a + 1; } with `a` in register 1; trace(f(41)).
  Bytes header{'f', 0};
  Append16(header, 1);     // one parameter
  header.push_back(2);     // registers
  Append16(header, 0x2A);  // suppress this, arguments and super
  header.insert(header.end(), {1, 'a', 0});
  Append16(header, 5 + 8 + 1 + 1);  // body size
  Actions a;
  a.Raw(0x8E, header);
  a.Raw(0x96, {4, 1});  // register 1
  PushInt(a, 1);
  a.Op(0x47).Op(0x3E);  // Add2, Return
  PushInt(a, 41);
  PushInt(a, 1);
  a.PushString("f").Op(0x3D).Op(0x26);
  EXPECT_EQ(TracesOfFrames({a}), (std::vector<std::string>{"42"}));
}

TEST(Avm1Control, EndlessLoopAndRecursionStopWhileTheMovieGoesOn) {
  Actions loop;
  loop.Trace("looping");
  loop.Raw(0x99, Le16(-5));  // jumps to itself
  // function r() { r(); } r();
  Bytes header{'r', 0};
  Append16(header, 0);
  Append16(header, 8 + 6 + 1 + 1);
  Actions recursion;
  recursion.Raw(0x9B, header);
  for (int i = 0; i < 2; ++i) {  // the body, then the first call
    PushInt(recursion, 0);
    recursion.PushString("r").Op(0x3D).Op(0x17);
  }
  recursion.Trace("not reached");
  Actions after;
  after.Trace("alive");
  EXPECT_EQ(TracesOfFrames({loop, recursion, after}),
            (std::vector<std::string>{"looping", "alive"}));
}

TEST(Avm1Control, NamesIgnoreCaseBeforeVersionSeven) {
  Actions a;
  a.PushString("Foo");
  PushInt(a, 1);
  a.Op(0x1D);                             // Foo = 1
  a.PushString("foo").Op(0x1C).Op(0x26);  // trace(foo)
  EXPECT_EQ(TracesOfFrames({a}, 6), (std::vector<std::string>{"1"}));
  EXPECT_EQ(TracesOfFrames({a}, 7), (std::vector<std::string>{"undefined"}));
}

}  // namespace
}  // namespace swftest

// Movie clips as scripts see them: what a target path and _root name, from
// code and from a function's preloaded register.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "movie_traces.h"
#include "script_ops.h"

namespace swftest {
namespace {
using namespace ops;
using Lines = std::vector<std::string>;

Actions& SetTarget(Actions& a, const std::string& path) {
  Bytes payload(path.begin(), path.end());
  payload.push_back(0);
  return a.Raw(0x8B, payload);
}

// trace(_root) from code aimed at `path`.
Actions& TraceRootFrom(Actions& a, const std::string& path) {
  SetTarget(a, path);
  TraceVariable(a, "_root");
  return SetTarget(a, "");
}

TEST(ClipScript, LockRootMakesAClipTheRootOfTheCodeInsideIt) {
  Actions a;
  CallMethod(a, "_root", "createEmptyMovieClip", {1, "c"}).Op(kPop);
  CallMethod(a, "c", "createEmptyMovieClip", {1, "d"}).Op(kPop);
  TraceMember(a, "c", "_lockroot");
  TraceRootFrom(a, "c/d");
  SetMember(a, "c", "_lockroot", "yes");  // any true value sets it
  TraceMember(a, "c", "_lockroot");
  TraceRootFrom(a, "c/d");
  TraceRootFrom(a, "c");
  SetMember(a, "c", "_lockroot", 0);
  TraceRootFrom(a, "c/d");
  EXPECT_EQ(TracesOfFrames({a}),
            (Lines{"false", "_level0", "true", "_level0.c", "_level0.c", "_level0"}));
}

TEST(ClipScript, ATargetPathNamesClipsAndTimelineVariablesButNotGlobals) {
  Actions a;
  CallMethod(a, "_root", "createEmptyMovieClip", {1, "c"}).Op(kPop);
  SetMember(a, "c", "_x", 7);
  Push(a, {"v", "c"}).Op(kGetVariable).Op(kSetVariable);  // v = c
  Push(a, {"_global"}).Op(kGetVariable);
  Push(a, {"g", "c"}).Op(kGetVariable).Op(kSetMember);  // _global.g = c
  for (const char* path : {"c", "v", "g", "/c"}) {
    Push(a, {path, 0}).Op(0x22).Op(kTrace);  // getProperty(path, _x)
  }
  Push(a, {"g", 0, 99}).Op(0x23);  // setProperty("g", _x, 99) reaches nothing
  TraceMember(a, "c", "_x");
  EXPECT_EQ(TracesOfFrames({a}), (Lines{"7", "7", "undefined", "7", "7"}));
}

TEST(ClipScript, AFunctionsPreloadedRootFollowsTheLockOfItsTimeline) {
  // On the clip "s": this._lockroot = true; function f() {trace(_root)}, with
  // _root preloaded into register 1; f().
  Actions body;
  body.Raw(0x96, {4, 1}).Op(kTrace);
  Bytes define{'f', 0, 0, 0, 2, 0x40, 0};
  define.push_back(static_cast<std::uint8_t>(body.Build().size() - 1));
  define.push_back(0);
  Actions code;
  Push(code, {"this"}).Op(kGetVariable);
  Push(code, {"_lockroot", 1}).Op(kSetMember);
  code.Raw(0x8E, define);
  Bytes bytes = body.Build();
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    code.Op(bytes[i]);
  }
  Push(code, {0, "f"}).Op(kCallFunction).Op(kTrace);
  TagStream sprite;
  sprite.DoAction(code);
  sprite.ShowFrame();
  SwfBuilder movie(100, 100);
  movie.Sprite(1, sprite, 1);
  movie.Place(1, 1, 0, 0, "s");
  movie.ShowFrame();
  quellwin::swf::Player player;
  Lines traces;
  player.callbacks.on_trace = [&](const std::string& t) { traces.push_back(t); };
  player.Load(quellwin::swf::ReadSwf(movie.Build()));
  player.Tick();
  EXPECT_EQ(traces, (Lines{"_level0.s", "undefined"}));
}

}  // namespace
}  // namespace swftest

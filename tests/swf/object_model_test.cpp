// The object model as scripts see it: watchpoints, getters, setters and
// watchers that reach their own property again, and registered classes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "movie_traces.h"
#include "script_ops.h"

namespace swftest {
namespace {
using namespace ops;
using Lines = std::vector<std::string>;

// o.watch(name, callback, data) with the callback a variable; leaves the answer.
Actions& WatchCall(Actions& a, const std::string& name, const std::string& callback,
                   const std::string& data) {
  Push(a, {data, callback}).Op(kGetVariable);
  Push(a, {name, 3, "o"}).Op(kGetVariable);
  return Push(a, {"watch"}).Op(kCallMethod);
}

Actions NewO() {
  Actions a;
  Push(a, {"o", 0, "Object"}).Op(kNew).Op(kSetVariable);
  return a;
}

TEST(ObjectWatch, TheWatcherSeesEachWriteAndItsAnswerIsStored) {
  Actions log;  // traces its four arguments and keeps the string "kept"
  for (const char* arg : {"prop", "old", "new", "data"}) {
    TraceVariable(log, arg);
  }
  Push(log, {"kept"}).Op(kReturn);
  Actions a = NewO();
  a.Function("log", {"prop", "old", "new", "data"}, log);
  CallMethod(a, "o", "watch", {"x"}).Op(kTrace);  // no callback
  CallMethod(a, "o", "watch", {"not a function", "x"}).Op(kTrace);
  WatchCall(a, "x", "log", "d").Op(kTrace);
  SetMember(a, "o", "x", 1);
  TraceMember(a, "o", "x");
  SetMember(a, "o", "x", 2);  // the old value is the one the watcher kept
  // The watchpoint outlives a delete of the property.
  Push(a, {"o"}).Op(kGetVariable);
  Push(a, {"x"}).Op(kDelete).Op(kPop);
  SetMember(a, "o", "x", 3);
  CallMethod(a, "o", "unwatch", {"x"}).Op(kTrace);
  SetMember(a, "o", "x", 4);
  TraceMember(a, "o", "x");
  CallMethod(a, "o", "unwatch", {"x"}).Op(kTrace);
  EXPECT_EQ(TracesOfFrames({a}), (Lines{"false", "false", "true",                 //
                                        "x", "undefined", "1", "d", "kept",       //
                                        "x", "kept", "2", "d",                    //
                                        "x", "undefined", "3", "d", "true", "4",  //
                                        "false"}));
}

TEST(ObjectWatch, TheOldValueIsTheOneStoredAlongTheChainAndProtoIsWatchedToo) {
  Actions old;  // trace(old); return new
  TraceVariable(old, "old");
  Push(old, {"new"}).Op(kGetVariable).Op(kReturn);
  Actions a = NewO();
  Push(a, {"p", 0, "Object"}).Op(kNew).Op(kSetVariable);
  SetMember(a, "p", "x", 3);
  Push(a, {"o"}).Op(kGetVariable);
  Push(a, {"__proto__", "p"}).Op(kGetVariable).Op(kSetMember);
  a.Function("old", {"prop", "old", "new"}, old);
  WatchCall(a, "x", "old", "").Op(kPop);
  SetMember(a, "o", "x", 4);
  TraceMember(a, "p", "x");  // the write went to o
  WatchCall(a, "__proto__", "old", "").Op(kPop);
  SetMember(a, "o", "__proto__", "foo");
  EXPECT_EQ(TracesOfFrames({a}), (Lines{"3", "3", "undefined"}));
}

TEST(ObjectWatch, AWatcherWritingItsOwnPropertyRecursesOnlySoDeep) {
  // count += 1; this.y = n + 1; return n;
  Actions bump;
  Push(bump, {"count", "count"}).Op(kGetVariable).Op(kIncrement).Op(kSetVariable);
  Push(bump, {"this"}).Op(kGetVariable);
  Push(bump, {"y", "n"}).Op(kGetVariable);
  Push(bump, {1}).Op(kAdd2).Op(kSetMember);
  Push(bump, {"n"}).Op(kGetVariable).Op(kReturn);
  Actions a = NewO();
  Push(a, {"count", 0}).Op(kSetVariable);
  a.Function("bump", {"prop", "old", "n"}, bump);
  WatchCall(a, "y", "bump", "").Op(kPop);
  SetMember(a, "o", "y", 0);
  TraceVariable(a, "count");
  TraceMember(a, "o", "y");  // each level's answer is written after the deeper ones
  EXPECT_EQ(TracesOfFrames({a}), (Lines{"65", "0"}));
}

TEST(ObjectWatch, AThrowingWatcherLeavesThePropertyUndefined) {
  Actions fail;
  Push(fail, {"too low"}).Op(kThrow);
  Actions first = NewO();
  SetMember(first, "o", "v", "before");
  first.Function("fail", {}, fail);
  WatchCall(first, "v", "fail", "").Op(kPop);
  SetMember(first, "o", "v", "new");
  first.Trace("not reached");
  Actions second;
  TraceMember(second, "o", "v");
  EXPECT_EQ(TracesOfFrames({first, second}),
            (Lines{"Warning: Uncaught exception, too low", "undefined"}));
}

TEST(RegisterClass, TakesAConstructorOrNullAndRefusesAnythingElse) {
  Actions a = NewO();
  a.Function("ctor", {}, Actions());
  auto register_class = [&](auto push_class) {
    push_class();
    Push(a, {"foo", 2, "Object"}).Op(kGetVariable);
    Push(a, {"registerClass"}).Op(kCallMethod).Op(kTrace);
  };
  register_class([&] { Push(a, {"ctor"}).Op(kGetVariable); });
  register_class([&] { a.Raw(0x96, {2}); });  // null
  register_class([&] { Push(a, {12}); });
  register_class([&] { Push(a, {"bar"}); });
  register_class([&] { Push(a, {"o"}).Op(kGetVariable); });
  CallMethod(a, "Object", "registerClass", {"foo"}).Op(kTrace);
  EXPECT_EQ(TracesOfFrames({a}), (Lines{"true", "true", "false", "false", "false", "false"}));
}

// counter += 1
Actions& Count(Actions& a, const std::string& counter) {
  return Push(a, {counter, counter}).Op(kGetVariable).Op(kIncrement).Op(kSetVariable);
}

TEST(PropertyRecursion, AGetterOrSetterReachingItsOwnPropertyNestsByVersion) {
  Actions set;  // sets += 1; this.p = "f"
  Count(set, "sets");
  Push(set, {"this"}).Op(kGetVariable);
  Push(set, {"p", "f"}).Op(kSetMember);
  Actions get;  // gets += 1; return this.p
  Count(get, "gets");
  Push(get, {"this"}).Op(kGetVariable);
  Push(get, {"p"}).Op(kGetMember).Op(kReturn);
  Actions a = NewO();
  Push(a, {"sets", 0, "gets", 0}).Op(kSetVariable).Op(kSetVariable);
  a.Function("set", {"v"}, set).Function("get", {}, get);
  Push(a, {"set"}).Op(kGetVariable);
  Push(a, {"get"}).Op(kGetVariable);
  Push(a, {"p", 3, "o"}).Op(kGetVariable);
  Push(a, {"addProperty"}).Op(kCallMethod).Op(kPop);
  // Each level's write is stored once its setter is done, the outermost last;
  // the innermost getter reads that.
  SetMember(a, "o", "p", "b");
  TraceVariable(a, "sets");
  TraceMember(a, "o", "p");
  TraceVariable(a, "gets");
  EXPECT_EQ(TracesOfFrames({a}, 7), (Lines{"65", "b", "65"}));
  EXPECT_EQ(TracesOfFrames({a}, 6), (Lines{"1", "b", "1"}));
}

}  // namespace
}  // namespace swftest

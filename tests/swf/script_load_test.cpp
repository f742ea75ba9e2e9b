// Files a script loads arrive after the frame that asked for them, through
// the host's fetch callback, and nothing arrives without one.

#include <gtest/gtest.h>

#include <optional>

#include "swf_builder.h"
#include "swf_player.h"
#include "swf_reader.h"

namespace swftest {
namespace {

using quellwin::swf::Player;
using quellwin::swf::ReadSwf;

// Frame 1: loadVariables("vars.txt", "_level0"), then trace(greeting);
// frame 2: trace(greeting) again.
Bytes LoadVariablesMovie() {
  SwfBuilder movie(100, 100, 24, 8);
  Actions first;
  first.PushString("vars.txt").PushString("_level0").Raw(0x9A, {0xC0});
  first.PushString("greeting").Op(0x1C).Op(0x26);
  movie.DoAction(first);
  movie.ShowFrame();
  Actions second;
  second.PushString("greeting").Op(0x1C).Op(0x26).Stop();
  movie.DoAction(second);
  movie.ShowFrame();
  return movie.Build();
}

std::vector<std::string> TracesWith(
    const std::function<std::optional<std::string>(const std::string&)>& fetch,
    std::vector<std::string>* asked = nullptr) {
  Player player;
  std::vector<std::string> traces;
  player.callbacks.on_trace = [&](const std::string& t) { traces.push_back(t); };
  if (fetch) {
    player.callbacks.on_fetch = [&](const std::string& url) {
      if (asked != nullptr) {
        asked->push_back(url);
      }
      return fetch(url);
    };
  }
  player.Load(ReadSwf(LoadVariablesMovie()));
  player.Tick();
  player.Tick();
  return traces;
}

TEST(ScriptLoad, VariablesArriveAfterTheFrameThatAskedForThem) {
  std::vector<std::string> asked;
  auto traces = TracesWith(
      [](const std::string&) { return std::string("greeting=hello+there%21&x=1"); }, &asked);
  EXPECT_EQ(asked, std::vector<std::string>{"vars.txt"});
  EXPECT_EQ(traces, (std::vector<std::string>{"undefined", "hello there!"}));
}

TEST(ScriptLoad, AMissingFileOrNoFetcherLoadsNothing) {
  auto missing = TracesWith([](const std::string&) { return std::optional<std::string>(); });
  EXPECT_EQ(missing, (std::vector<std::string>{"undefined", "undefined"}));
  EXPECT_EQ(TracesWith({}), (std::vector<std::string>{"undefined", "undefined"}));
}

}  // namespace
}  // namespace swftest

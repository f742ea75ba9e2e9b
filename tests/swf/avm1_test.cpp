// The action machine: every value type of Push, the constant pool, number
// formatting, and the gotos' effect on playing.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "avm1_value.h"
#include "movie_traces.h"
#include "swf_builder.h"
#include "swf_player.h"
#include "swf_reader.h"

namespace swftest {
namespace {

using quellwin::swf::NumberToString;
using quellwin::swf::Player;
using quellwin::swf::ReadSwf;

std::vector<std::string> TracesOf(const Actions& actions, int version = 8) {
  return TracesOfFrames({actions}, version);
}

Bytes Le32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

TEST(Avm1, PushTakesEveryValueType) {
  Bytes push{0, 's', 0};                               // string
  Bytes f = Le32(std::bit_cast<std::uint32_t>(1.5f));  // float
  push.push_back(1);
  push.insert(push.end(), f.begin(), f.end());
  push.insert(push.end(), {2, 3, 4, 0, 5, 1});   // null, undefined, register, true
  auto d = std::bit_cast<std::uint64_t>(-3.25);  // double, high word first
  Bytes high = Le32(static_cast<std::uint32_t>(d >> 32)), low = Le32(static_cast<std::uint32_t>(d));
  push.push_back(6);
  push.insert(push.end(), high.begin(), high.end());
  push.insert(push.end(), low.begin(), low.end());
  Bytes i = Le32(static_cast<std::uint32_t>(-7));  // integer
  push.push_back(7);
  push.insert(push.end(), i.begin(), i.end());
  push.insert(push.end(), {8, 1, 9, 0, 0});  // constant8, constant16
  Actions actions;
  actions.Raw(0x88, {2, 0, 'c', '0', 0, 'c', '1', 0}).Raw(0x96, push);
  for (int n = 0; n < 10; ++n) {
    actions.Op(0x26);
  }
  EXPECT_EQ(TracesOf(actions),
            (std::vector<std::string>{"c0", "c1", "-7", "-3.25", "true", "undefined", "undefined",
                                      "null", "1.5", "s"}));
}

TEST(Avm1, PopAndAStackThatRunsDry) {
  EXPECT_EQ(TracesOf(Actions().PushString("a").PushString("b").Op(0x17).Op(0x26).Op(0x26)),
            (std::vector<std::string>{"a", "undefined"}));
}

TEST(Avm1, NumbersReadAsTheMachineWritesThem) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"},
      {100, "100"},
      {-0.5, "-0.5"},
      {0.1, "0.1"},
      {1.0 / 3, "0.333333333333333"},
      {123456.789, "123456.789"},
      {1e15, "1e+15"},
      {1e21, "1e+21"},
      {1.5e-7, "1.5e-7"},
      {0.00001, "0.00001"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const auto& [n, text] : cases) {
    EXPECT_EQ(NumberToString(n), text) << n;
  }
}

TEST(Avm1, GotoStopsUnlessPlayFollows) {
  SwfBuilder movie(100, 100);
  movie.DoAction(Actions().GotoFrame(2));
  movie.ShowFrame();
  movie.DoAction(Actions().Trace("two"));
  movie.ShowFrame();
  movie.DoAction(Actions().Trace("three").GotoLabel("Five").Play());
  movie.ShowFrame();
  movie.DoAction(Actions().Trace("four"));
  movie.ShowFrame();
  movie.Label("five");
  movie.DoAction(Actions().Trace("five").PreviousFrame());
  movie.ShowFrame();
  Player player;
  std::vector<std::string> traces;
  player.callbacks.on_trace = [&](const std::string& t) { traces.push_back(t); };
  player.Load(ReadSwf(movie.Build()));
  for (int i = 0; i < 4; ++i) {
    player.Tick();
  }
  EXPECT_EQ(traces, (std::vector<std::string>{"three", "five", "four"}));
  EXPECT_EQ(player.current_frame(), 4u);
  EXPECT_FALSE(player.playing());
}

TEST(Avm1, GetUrlReportsFsCommandsAndOtherRequestsApart) {
  SwfBuilder movie(100, 100);
  movie.DoAction(Actions()
                     .GetUrl("FSCommand:quit", "cmdClose")
                     .GetUrl("fscommand:x", "lower case prefix")
                     .GetUrl("http://example.com/", "BLANK")
                     .PushString("FSCommand:two")
                     .PushString("cmdTwo")
                     .Raw(0x9A, {0}));
  movie.ShowFrame();
  Player player;
  std::vector<std::string> log;
  player.callbacks.on_fs_command = [&](const std::string& c, const std::string& a) {
    log.push_back(c + "|" + a);
  };
  player.callbacks.on_get_url = [&](const std::string& u, const std::string& t) {
    log.push_back("url " + u + "|" + t);
  };
  player.Load(ReadSwf(movie.Build()));
  player.Tick();
  EXPECT_EQ(log, (std::vector<std::string>{"quit|cmdClose", "x|lower case prefix",
                                           "url http://example.com/|_blank", "two|cmdTwo"}));
}

}  // namespace
}  // namespace swftest

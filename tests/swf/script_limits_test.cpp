// What a broken or hostile movie's scripts cannot do: end the program by
// recursion on any path, freeze it with work that never ends, or go on with
// values the stack dropped. The dev build runs these under ASan, whose larger
// frames are what a depth limit alone does not survive.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "hostile_movies.h"
#include "swf_player.h"
#include "swf_reader.h"
#include "swf_renderer.h"

namespace swftest {
namespace {

using quellwin::swf::Player;
using quellwin::swf::ReadSwf;

struct Played {
  std::vector<std::string> traces;
  std::vector<std::string> abandoned;
  bool NextFrameRan() const {
    return std::find(traces.begin(), traces.end(), kNextFrame) != traces.end();
  }
};

Played Play(const Bytes& movie, int ticks = 3, const std::function<void(Player&)>& setup = {}) {
  Player player;
  Played out;
  player.callbacks.on_trace = [&](const std::string& t) { out.traces.push_back(t); };
  player.callbacks.on_script_abandoned = [&](const std::string& why) {
    out.abandoned.push_back(why);
  };
  if (setup) {
    setup(player);
  }
  player.Load(ReadSwf(movie));
  for (int i = 0; i < ticks; ++i) {
    player.Tick();
  }
  return out;
}

TEST(ScriptLimits, HarmInAFrameIsAbandonedOnceAndTheMoviePlaysOn) {
  const std::string deep = "went too deep";
  const std::string slow = "ran too long";
  struct Case {
    const char* name;
    Bytes movie;
    std::string why;
  };
  const Case cases[] = {
      {"ActionCall of its own frame", CallOfItsOwnFrame(), deep},
      {"recursion inside with", RecursionInsideWith(), deep},
      {"a getter reading itself", RecursionThroughAGetter(), deep},
      {"toString converting itself", RecursionThroughToString(), deep},
      {"Try blocks nested 2000 deep", NestedTries(2000), deep},
      {"t = s + s forever", GrowingStrings(16), slow},
      {"enumerating forever in a function", EnumerateInAFunction(2000), slow},
  };
  for (const Case& c : cases) {
    // Without the clock, so that the limit each case meets first is the same
    // in every build.
    Played played = Play(c.movie, 3, [](Player& player) { player.limits.max_step_ms = 3'600'000; });
    EXPECT_TRUE(played.NextFrameRan()) << c.name;
    EXPECT_EQ(played.abandoned, std::vector<std::string>{c.why}) << c.name;
  }
}

TEST(ScriptLimits, AFewNestedTriesStillRun) {
  Played played = Play(NestedTries(40));
  EXPECT_EQ(played.traces, (std::vector<std::string>{"innermost", kNextFrame}));
  EXPECT_TRUE(played.abandoned.empty());
}

TEST(ScriptLimits, StringsCountTheirBytesAgainstTheStepsWork) {
  // Counted as actions alone, the loop would run tens of thousands of times
  // (and for seconds); the bytes it makes end it far sooner.
  Played played = Play(GrowingStrings(16));
  ASSERT_EQ(played.traces.size(), 2u);
  double runs = std::stod(played.traces[0]);
  EXPECT_GT(runs, 100);
  EXPECT_LT(runs, 2000);
}

TEST(ScriptLimits, TheStackThrowsTheScriptOutInsteadOfDroppingValues) {
  // trace(1 + 2 + 3 + 4 + 5) with room for four values: no trace of a wrong sum.
  Actions sum;
  for (int i = 1; i <= 5; ++i) {
    sum.Raw(0x96, {7, static_cast<std::uint8_t>(i), 0, 0, 0});
  }
  sum.Op(0x47).Op(0x47).Op(0x47).Op(0x47).Op(0x26);
  SwfBuilder movie(100, 100);
  movie.DoAction(sum);
  movie.DoAction(Actions().Trace("the next list runs"));
  movie.ShowFrame();
  Played played = Play(movie.Build(), 1, [](Player& player) { player.limits.max_stack = 4; });
  EXPECT_EQ(played.traces, std::vector<std::string>{"the next list runs"});
  EXPECT_EQ(played.abandoned, std::vector<std::string>{"filled its stack"});

  played = Play(EndlessPushes(), 3, [](Player& player) { player.limits.max_stack = 1000; });
  EXPECT_TRUE(played.NextFrameRan());
  EXPECT_EQ(played.abandoned, std::vector<std::string>{"filled its stack"});
}

TEST(ScriptLimits, AStepOverItsTimeIsAbandoned) {
  Played played = Play(EndlessPushes(), 3, [](Player& player) {
    player.limits.max_work_per_step = std::size_t{1} << 40;
    player.limits.max_step_ms = 0;
  });
  EXPECT_TRUE(played.NextFrameRan());
  EXPECT_EQ(played.abandoned, std::vector<std::string>{"ran too long"});
}

TEST(ScriptLimits, AfterTheBudgetTheStepsOtherListsWaitForTheNextStep) {
  // Frame 1: a list that never ends, then one that traces. Every frame a clip
  // event could run too; what the spent step would still run is dropped, and
  // the next step has its whole budget again.
  Actions endless;
  endless.Raw(0x99, {0xFB, 0xFF});
  SwfBuilder movie(100, 100);
  movie.DoAction(endless);
  movie.DoAction(Actions().Trace("after the endless one"));
  movie.ShowFrame();
  movie.DoAction(Actions().Trace(kNextFrame));
  movie.DoAction(endless);
  movie.ShowFrame();
  movie.DoAction(Actions().Trace("third").Stop());
  movie.ShowFrame();
  Played played = Play(movie.Build(false, 3), 3);
  EXPECT_EQ(played.traces, (std::vector<std::string>{kNextFrame, "third"}));
  EXPECT_EQ(played.abandoned.size(), 1u);  // told once per movie
}

// The committed corpus of hostile movies: each plays a few ticks (each tick
// ends, nothing crashes under ASan) and reaches its second frame.
TEST(RegressionCorpus, EveryMovieEndsEachTickAndPlaysOn) {
  const std::filesystem::path folder = QUELLWIN_REGRESSION_DIR;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".swf") {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), RegressionMovies().size()) << "the corpus at " << folder;
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    Bytes data((std::istreambuf_iterator<char>(in)), {});
    ASSERT_TRUE(ReadSwf(data).ok()) << path;
    Player player;
    std::vector<std::string> traces;
    player.callbacks.on_trace = [&](const std::string& t) { traces.push_back(t); };
    player.Load(ReadSwf(data));
    for (int tick = 0; tick < 3; ++tick) {
      player.Tick();
      player.PointerMove(10.0 * tick, 12);
      player.PointerDown(10.0 * tick, 12);
      player.PointerUp(5, 5);
    }
    quellwin::swf::Renderer().RenderImage(player, 24, 24);
    EXPECT_NE(std::find(traces.begin(), traces.end(), kNextFrame), traces.end()) << path;
  }
}

}  // namespace
}  // namespace swftest

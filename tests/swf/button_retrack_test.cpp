// Buttons and a pointer that has not moved: after the display list changes the
// player hit-tests again at the pointer's last position.

#include <gtest/gtest.h>

#include "swf_builder.h"
#include "swf_player.h"
#include "swf_reader.h"

namespace swftest {
namespace {

using quellwin::swf::Player;
using quellwin::swf::ReadSwf;
namespace cond = quellwin::swf;

class RetrackFixture : public ::testing::Test {
 protected:
  void Load(const Bytes& swf) {
    player.callbacks.on_trace = [this](const std::string& t) { log.push_back("trace " + t); };
    player.callbacks.on_fs_command = [this](const std::string&, const std::string& a) {
      log.push_back("fs " + a);
    };
    player.Load(ReadSwf(swf));
    ASSERT_TRUE(player.has_movie()) << player.load_error();
    player.Tick();
  }
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  Player player;
  std::vector<std::string> log;
};

// A 20x20 button that sends "NAME over" on roll-over and traces "NAME out".
void NamedButton(SwfBuilder& movie, std::uint16_t id, std::uint16_t shape, const std::string& name,
                 Actions release = {}) {
  movie.RectShape(shape, 0, 0, 20, 20, {0, 128, 0});
  movie.Button(id, shape, shape, shape, shape,
               {{cond::kIdleToOverUp, Actions().FsCommand("ok", name + " over")},
                {cond::kOverUpToIdle, Actions().Trace(name + " out")},
                {cond::kOverDownToOverUp, release}});
}

// Frame 1 shows button A at (40, 40); frame 2 covers it with button B; frame 3
// removes B and frame 4 removes A. Each frame stops.
Bytes CoveringMovie() {
  SwfBuilder movie(100, 100);
  NamedButton(movie, 3, 1, "A");
  NamedButton(movie, 4, 2, "B");
  movie.Place(1, 3, 40 * 20, 40 * 20);
  movie.DoAction(Actions().Stop());
  movie.ShowFrame();
  movie.Place(2, 4, 40 * 20, 40 * 20);
  movie.DoAction(Actions().Stop());
  movie.ShowFrame();
  movie.Remove(2);
  movie.DoAction(Actions().Stop());
  movie.ShowFrame();
  movie.Remove(1);
  movie.DoAction(Actions().Stop());
  movie.ShowFrame();
  return movie.Build(false, 4);
}

// The display list changes by a frame advance (the next tick) or by a host goto.
class StationaryPointer : public RetrackFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void NextFrame() {
    if (GetParam()) {
      player.GotoFrame(static_cast<std::int32_t>(player.current_frame()));  // counts from 0
    } else {
      player.Play();
      player.Tick();
    }
  }
};

TEST_P(StationaryPointer, ButtonsAppearingAndGoingUnderItRollOverAndOut) {
  Load(CoveringMovie());
  player.PointerMove(50, 50);
  EXPECT_EQ(Take(), std::vector<std::string>{"fs A over"});
  NextFrame();  // B placed above A
  EXPECT_EQ(player.current_frame(), 2u);
  EXPECT_EQ(Take(), (std::vector<std::string>{"trace A out", "fs B over"}));
  NextFrame();  // B removed: nothing of it runs, A is under the pointer again
  EXPECT_EQ(Take(), std::vector<std::string>{"fs A over"});
  NextFrame();  // A removed
  EXPECT_EQ(player.current_frame(), 4u);
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(player.pointer_over_button());
  player.PointerMove(90, 90);
  EXPECT_TRUE(Take().empty());
}

INSTANTIATE_TEST_SUITE_P(Changes, StationaryPointer, ::testing::Values(false, true),
                         [](const auto& change) {
                           return change.param ? "HostGoto" : "FrameTick";
                         });

// Button A at (40, 40) whose release goes to frame 2, where A is gone; frame 3
// places the same button at the same depth, at (0, 0).
Bytes ReleaseLeavesMovie() {
  SwfBuilder movie(100, 100);
  NamedButton(movie, 3, 1, "A", Actions().GotoFrame(1).Stop());
  movie.Place(1, 3, 40 * 20, 40 * 20);
  movie.DoAction(Actions().Stop());
  movie.ShowFrame();
  movie.Remove(1);
  movie.ShowFrame();
  movie.Place(1, 3, 0, 0);
  movie.DoAction(Actions().Stop());
  movie.ShowFrame();
  return movie.Build(false, 3);
}

TEST_F(RetrackFixture, AfterAHostGotoAMoveInsideTheButtonRollsOver) {
  Load(ReleaseLeavesMovie());
  player.PointerMove(45, 45);
  player.PointerDown(45, 45);
  player.PointerUp(45, 45);
  EXPECT_EQ(player.current_frame(), 2u);
  EXPECT_EQ(Take(), std::vector<std::string>{"fs A over"});  // A went without rolling out
  player.GotoFrame(2);
  EXPECT_TRUE(Take().empty());
  player.PointerMove(5, 5);
  EXPECT_EQ(Take(), std::vector<std::string>{"fs A over"});
  player.PointerMove(90, 90);
  EXPECT_EQ(Take(), std::vector<std::string>{"trace A out"});
}

TEST_F(RetrackFixture, APointerNeverSeenRollsNothingOver) {
  Load(ReleaseLeavesMovie());
  player.GotoFrame(2);  // A at (0, 0), where a pointer that never came would be
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(player.pointer_over_button());
}

}  // namespace
}  // namespace swftest

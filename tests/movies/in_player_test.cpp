// Our movies in our player, driven as the program drives them: the host calls that
// Ruffle cannot make (GotoFrame, Play, TCallLabel) and the pointer.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "display_object.h"
#include "swf_player.h"

namespace {

using quellwin::swf::Player;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class MovieInPlayer {
 public:
  explicit MovieInPlayer(const std::string& file) {
    player.callbacks.on_fs_command = [this](const std::string&, const std::string& args) {
      commands.push_back(args);
    };
    loaded = player.LoadFile(std::string(QUELLWIN_PROGRAM_DIR) + "/" + file);
  }
  void Settle() {
    for (int i = 0; i < 500 && player.playing(); ++i) {
      player.Tick();
    }
  }
  // The frame as the control counts it, from 0 (the player counts from 1).
  std::uint32_t Frame() const { return player.current_frame() - 1; }
  void Click(double x, double y) {
    player.PointerMove(x, y);
    player.PointerDown(x, y);
    player.PointerUp(x, y);
  }

  Player player;
  bool loaded = false;
  std::vector<std::string> commands;
};

class PanelInPlayer : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(movie.loaded) << movie.player.load_error();
    movie.Settle();
  }
  MovieInPlayer movie{GetParam()};
  Player& player = movie.player;
};

TEST_P(PanelInPlayer, OpeningPlaysOnceAndRestsOnTheHomePage) {
  EXPECT_EQ(movie.Frame(), 70u);
  EXPECT_FALSE(player.playing());
  player.PointerMove(60, 180);  // the Settings card
  EXPECT_EQ(movie.commands, (std::vector<std::string>{"cmdSettingsStatus"}));
}

TEST_P(PanelInPlayer, MinimizedItWaitsOn59AndTheTrayOpeningPlaysToHome) {
  movie.Click(168, 200);  // Control
  ASSERT_EQ(movie.Frame(), 74u);
  player.GotoFrame(59);
  for (int i = 0; i < 30; ++i) {
    player.Tick();
  }
  EXPECT_EQ(movie.Frame(), 59u);
  player.Play();
  movie.Settle();
  EXPECT_EQ(movie.Frame(), 70u);
}

TEST_P(PanelInPlayer, AboutStaysShownAfterPlayAndItsBackLeadsToHelp) {
  player.GotoFrame(85);
  player.Play();
  movie.Settle();
  EXPECT_TRUE(movie.Frame() == 85u || movie.Frame() == 86u) << movie.Frame();
  movie.Click(225, 221);  // "Back to Help"
  EXPECT_EQ(movie.commands, (std::vector<std::string>{"cmdBackStatus", "cmdBack"}));
  EXPECT_EQ(movie.Frame(), 87u);
}

// The frame a named clip of the main timeline shows (1-based), 0 when none is shown.
std::uint32_t ShownFrame(const Player& player, const std::string& name) {
  for (const auto& [depth, child] : player.root()->children) {
    if (child->name == name && child->kind() == quellwin::swf::ObjectKind::Clip) {
      return static_cast<const quellwin::swf::MovieClip&>(*child).current_frame;
    }
  }
  return 0;
}

// The character a named clip of the main timeline shows, 0 when it shows none or
// more than one.
std::uint16_t ShownPiece(const Player& player, const std::string& name) {
  for (const auto& [depth, child] : player.root()->children) {
    if (child->name == name && child->kind() == quellwin::swf::ObjectKind::Clip) {
      const auto& shown = static_cast<const quellwin::swf::MovieClip&>(*child).children;
      return shown.size() == 1 ? shown.begin()->second->character_id : 0;
    }
  }
  return 0;
}

// A switch's badge draws the value the program set last: on the page shown, and
// on a page shown after the call.
TEST_P(PanelInPlayer, SwitchBadgesDrawTheStateTheProgramSets) {
  player.TCallLabel("/", "sound on");
  movie.Click(60, 180);  // Settings
  ASSERT_EQ(movie.Frame(), 72u);
  movie.Settle();
  player.Tick();
  const std::uint32_t on = ShownFrame(player, "sound_state");
  EXPECT_GT(on, 1u) << "a badge is drawn";
  player.TCallLabel("/", "sound off");
  player.Tick();
  const std::uint32_t off = ShownFrame(player, "sound_state");
  EXPECT_GT(off, 1u);
  EXPECT_NE(on, off);
  player.TCallLabel("/", "normalize on");
  movie.Click(349, 15);   // Back
  movie.Click(168, 200);  // Control
  ASSERT_EQ(movie.Frame(), 74u);
  player.Tick();
  EXPECT_EQ(ShownFrame(player, "normalize_state"), on) << "the same badge as Sound's on";
}

// The home page's pill draws the browser's state as the program sets it; the
// reminder's tile draws its badge and each digit of the minutes left.
TEST_P(PanelInPlayer, ThePillAndTheRemindersMinutesDrawWhatTheProgramSets) {
  player.TCallLabel("/", "browser watched");
  player.Tick();
  const std::uint32_t watched = ShownFrame(player, "home_watch");
  EXPECT_GT(watched, 1u) << "the pill has its words";
  const std::uint16_t watched_piece = ShownPiece(player, "home_watch");
  EXPECT_NE(watched_piece, 0u);
  player.TCallLabel("/", "browser stopped");
  player.Tick();
  const std::uint32_t stopped = ShownFrame(player, "home_watch");
  EXPECT_GT(stopped, 1u);
  EXPECT_NE(stopped, watched);
  EXPECT_NE(ShownPiece(player, "home_watch"), watched_piece);
  player.TCallLabel("/", "browser watched");
  player.Tick();
  EXPECT_EQ(ShownPiece(player, "home_watch"), watched_piece) << "back to the earlier value";

  movie.Click(280, 180);  // Interactive
  ASSERT_EQ(movie.Frame(), 80u);
  player.Tick();
  EXPECT_LE(ShownFrame(player, "reminder_state"), 1u) << "no badge while no cycle runs";
  for (const char* call : {"minutes2 none", "minutes1 4", "minutes0 2", "reminder on"}) {
    player.TCallLabel("/", call);
  }
  player.Tick();
  const std::uint32_t on = ShownFrame(player, "reminder_state");
  EXPECT_GT(on, 1u);
  const std::uint32_t four = ShownFrame(player, "minutes1_state");
  const std::uint32_t two = ShownFrame(player, "minutes0_state");
  EXPECT_GT(four, 1u);
  EXPECT_NE(four, two);
  EXPECT_NE(ShownFrame(player, "minutes2_state"), four) << "the hundreds are left out";
  player.TCallLabel("/", "minutes1 2");
  player.Tick();
  EXPECT_EQ(ShownFrame(player, "minutes1_state"), two) << "the same digit, the same drawing";
  player.TCallLabel("/", "reminder off");
  player.Tick();
  EXPECT_NE(ShownFrame(player, "reminder_state"), on);
}

TEST_P(PanelInPlayer, BackReturnsToThePageAbove) {
  movie.Click(168, 200);  // Control
  movie.Click(87, 54);    // Exception List
  ASSERT_EQ(movie.Frame(), 76u);
  movie.Click(349, 15);  // Back
  EXPECT_EQ(movie.Frame(), 74u);
  movie.Click(349, 15);
  EXPECT_EQ(movie.Frame(), 70u);
  EXPECT_EQ(movie.commands.back(), "cmdBack");
}

TEST_P(PanelInPlayer, GoingHomeFromAPageAsHelpTopicsDoes) {
  movie.Click(388, 200);  // Help
  ASSERT_EQ(movie.Frame(), 87u);
  movie.commands.clear();
  player.GotoFrame(70);  // the Help card comes back under the pointer and rolls over
  player.PointerMove(400, 150);
  EXPECT_EQ(movie.commands, (std::vector<std::string>{"cmdHelpStatus"}));
}

INSTANTIATE_TEST_SUITE_P(Themes, PanelInPlayer, ::testing::Values("main.swf", "slate.swf"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           const std::string file = param.param;
                           return file.substr(0, file.find('.'));
                         });

// The labels that the help files name, field 2 of each line.
std::set<std::string> HelpLabels() {
  std::set<std::string> labels;
  for (const char* file : {"keywords.txt", "questions.txt"}) {
    std::istringstream lines(ReadFile(std::string(QUELLWIN_SOURCE_DIR) + "/data/help/" + file));
    std::string line;
    while (std::getline(lines, line)) {
      const std::size_t comma = line.find(',');
      if (comma != std::string::npos) {
        const std::size_t end = line.find_first_of(",\r", comma + 1);
        labels.insert(line.substr(comma + 1, end == std::string::npos ? end : end - comma - 1));
      }
    }
  }
  return labels;
}

TEST(HelpInPlayer, CallingEachLabelShowsAPageOfItsOwn) {
  const std::set<std::string> labels = HelpLabels();
  ASSERT_FALSE(labels.empty());
  std::set<std::uint32_t> pages;
  for (const std::string& label : labels) {
    SCOPED_TRACE(label);
    MovieInPlayer help("help/tandrel_quellwin_help.swf");
    ASSERT_TRUE(help.loaded);
    help.player.SetLoop(true);
    help.Settle();
    ASSERT_EQ(help.Frame(), 0u);
    help.player.TCallLabel("/", label);
    help.Settle();
    EXPECT_NE(help.Frame(), 0u);
    EXPECT_FALSE(help.player.playing());
    pages.insert(help.Frame());
    help.Click(75, 77);   // Search
    help.Click(195, 77);  // Show Me
    help.Click(315, 77);  // Back: to the contents
    EXPECT_EQ(help.commands,
              (std::vector<std::string>{"cmdSearchHelp", "cmdShowMe", "cmdSearchBack"}));
    EXPECT_EQ(help.Frame(), 0u);
  }
  EXPECT_EQ(pages.size(), labels.size());
}

}  // namespace

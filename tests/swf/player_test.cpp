// The player's host calls and button behaviour, on movies built by the tests.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "swf_builder.h"
#include "swf_morph.h"
#include "swf_player.h"
#include "swf_reader.h"
#include "swf_text.h"

namespace swftest {
namespace {

using quellwin::swf::Player;
using quellwin::swf::ReadSwf;
namespace cond = quellwin::swf;

// Records traces and FSCommands as "trace X" / "fs command args".
class PlayerFixture : public ::testing::Test {
 protected:
  void Load(const Bytes& swf) {
    player.callbacks.on_trace = [this](const std::string& t) { log.push_back("trace " + t); };
    player.callbacks.on_fs_command = [this](const std::string& c, const std::string& a) {
      log.push_back("fs " + c + " " + a);
      if (on_fs) {
        on_fs(a);
      }
    };
    player.Load(ReadSwf(swf));
    ASSERT_TRUE(player.has_movie()) << player.load_error();
  }
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  Player player;
  std::vector<std::string> log;
  std::function<void(const std::string&)> on_fs;
};

// Frames 1..n, each tracing its number; frame `label_frame` carries a label.
Bytes CountingMovie(int frames, int label_frame = 0, const std::string& label = "") {
  SwfBuilder movie(100, 100);
  for (int f = 1; f <= frames; ++f) {
    if (f == label_frame) {
      movie.Label(label);
    }
    movie.DoAction(Actions().Trace(std::to_string(f)));
    movie.ShowFrame();
  }
  return movie.Build();
}

TEST_F(PlayerFixture, PlaysFromFrameOneAndLoopsUnlessTold) {
  Load(CountingMovie(3));
  for (int i = 0; i < 4; ++i) {
    player.Tick();
  }
  EXPECT_EQ(Take(), (std::vector<std::string>{"trace 1", "trace 2", "trace 3", "trace 1"}));

  Load(CountingMovie(3));
  player.SetLoop(false);
  for (int i = 0; i < 4; ++i) {
    player.Tick();
  }
  EXPECT_EQ(Take(), (std::vector<std::string>{"trace 1", "trace 2", "trace 3"}));
  EXPECT_EQ(player.current_frame(), 3u);
  EXPECT_FALSE(player.NeedsTick());
}

TEST_F(PlayerFixture, GotoFrameCountsFromZeroAndStops) {
  Load(CountingMovie(100));
  player.Tick();
  Take();
  player.GotoFrame(59);
  EXPECT_EQ(player.current_frame(), 60u);
  EXPECT_EQ(Take(), std::vector<std::string>{"trace 60"});
  EXPECT_FALSE(player.NeedsTick());
  player.Play();
  EXPECT_TRUE(player.NeedsTick());
  player.Tick();
  EXPECT_EQ(Take(), std::vector<std::string>{"trace 61"});
  player.GotoFrame(9);  // backwards
  EXPECT_EQ(Take(), std::vector<std::string>{"trace 10"});
  player.GotoFrame(500);  // past the end: the last frame
  EXPECT_EQ(player.current_frame(), 100u);
}

TEST_F(PlayerFixture, TCallLabelRunsTheFrameWithoutMovingThePlayhead) {
  SwfBuilder movie(100, 100);
  movie.DoAction(Actions().Stop());
  movie.ShowFrame();
  movie.ShowFrame();
  movie.Label("Topic_One");
  movie.DoAction(Actions().FsCommand("help", "cmdShowMe"));
  movie.ShowFrame();
  Load(movie.Build());
  player.Tick();
  player.TCallLabel("/", "topic_one");  // labels match in any letter case
  EXPECT_EQ(Take(), std::vector<std::string>{"fs help cmdShowMe"});
  EXPECT_EQ(player.current_frame(), 1u);
  player.TCallLabel("/", "missing");
  player.TCallLabel("/nosuchclip", "Topic_One");
  EXPECT_TRUE(Take().empty());
}

// A 20x20 button at (40, 40) with hint and action commands.
Bytes ButtonMovie(bool track_as_menu = false) {
  SwfBuilder movie(100, 100);
  movie.RectShape(1, 0, 0, 20, 20, {0, 128, 0});
  movie.RectShape(2, 0, 0, 20, 20, {0, 255, 0});
  movie.Button(3, 1, 2, 2, 1,
               {{cond::kIdleToOverUp, Actions().FsCommand("ok", "cmdTipStatus")},
                {cond::kOverUpToIdle, Actions().Trace("out")},
                {cond::kOverDownToOverUp, Actions().FsCommand("ok", "cmdTip")},
                {cond::kOverDownToOutDown | cond::kOverDownToIdle, Actions().Trace("dragOut")},
                {cond::kOutDownToOverDown | cond::kIdleToOverDown, Actions().Trace("dragOver")},
                {cond::kOutDownToIdle, Actions().Trace("releaseOutside")}},
               track_as_menu);
  movie.Place(1, 3, 40 * 20, 40 * 20);
  movie.DoAction(Actions().Stop());
  movie.ShowFrame();
  return movie.Build();
}

TEST_F(PlayerFixture, ButtonSendsItsHintOnRollOverAndItsCommandOnRelease) {
  Load(ButtonMovie());
  player.Tick();
  player.PointerMove(10, 10);
  EXPECT_TRUE(Take().empty());
  player.PointerMove(50, 50);
  EXPECT_TRUE(player.pointer_over_button());
  player.PointerMove(55, 52);  // moving within the button sends nothing more
  player.PointerDown(55, 52);
  player.PointerUp(55, 52);
  player.PointerMove(90, 90);
  EXPECT_EQ(Take(), (std::vector<std::string>{"fs ok cmdTipStatus", "fs ok cmdTip", "trace out"}));
}

TEST_F(PlayerFixture, AHeldButtonCapturesThePointer) {
  Load(ButtonMovie());
  player.Tick();
  player.PointerMove(50, 50);
  player.PointerDown(50, 50);
  player.PointerMove(90, 90);
  player.PointerMove(50, 50);
  player.PointerMove(90, 90);
  player.PointerUp(90, 90);
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"fs ok cmdTipStatus", "trace dragOut", "trace dragOver",
                                      "trace dragOut", "trace releaseOutside"}));
  // Pressed outside and released over the button: no command.
  player.PointerDown(5, 5);
  player.PointerMove(50, 50);
  player.PointerUp(50, 50);
  EXPECT_EQ(Take(), std::vector<std::string>{"fs ok cmdTipStatus"});
}

TEST_F(PlayerFixture, AMenuButtonDoesNotCapture) {
  Load(ButtonMovie(true));
  player.Tick();
  player.PointerMove(50, 50);
  player.PointerDown(50, 50);
  player.PointerMove(90, 90);
  player.PointerUp(90, 90);
  player.PointerDown(5, 5);
  player.PointerMove(50, 50);
  player.PointerUp(50, 50);
  EXPECT_EQ(Take(), (std::vector<std::string>{"fs ok cmdTipStatus", "trace dragOut",
                                              "trace dragOver", "fs ok cmdTip"}));
}

TEST_F(PlayerFixture, ACallbackMayMoveTheMovieOrReplaceIt) {
  Bytes buttons = ButtonMovie();
  Load(buttons);
  player.Tick();
  on_fs = [&](const std::string& args) {
    if (args == "cmdTipStatus") {
      player.GotoFrame(0);
    } else if (args == "cmdTip") {
      player.Load(ReadSwf(CountingMovie(2)));
    }
  };
  player.PointerMove(50, 50);
  player.PointerDown(50, 50);
  player.PointerUp(50, 50);
  EXPECT_EQ(Take(), (std::vector<std::string>{"fs ok cmdTipStatus", "fs ok cmdTip"}));
  player.Tick();
  EXPECT_EQ(Take(), std::vector<std::string>{"trace 1"});
}

TEST_F(PlayerFixture, AStoppedMovieNeedsNoTicksUnlessAClipStillPlays) {
  TagStream spinner;
  spinner.ShowFrame();
  spinner.ShowFrame();
  SwfBuilder movie(100, 100);
  movie.Sprite(1, spinner, 2);
  movie.DoAction(Actions().Stop());
  movie.ShowFrame();
  movie.ShowFrame();
  Load(movie.Build());
  EXPECT_TRUE(player.NeedsTick());
  player.Tick();
  EXPECT_FALSE(player.NeedsTick());

  SwfBuilder with_spinner(100, 100);
  with_spinner.Sprite(1, spinner, 2);
  with_spinner.Place(1, 1);
  with_spinner.DoAction(Actions().Stop());
  with_spinner.ShowFrame();
  Load(with_spinner.Build());
  player.Tick();
  EXPECT_TRUE(player.NeedsTick());
}

TEST(PlayerLoad, AnUnreadableFileLeavesAnEmptyStage) {
  Player player;
  EXPECT_FALSE(player.LoadFile("/nonexistent/movie.swf"));
  EXPECT_FALSE(player.load_error().empty());
  player.Load(ReadSwf(Bytes{'N', 'O', 'T', 'S', 'W', 'F', 0, 0, 0}));
  EXPECT_FALSE(player.has_movie());
  EXPECT_NE(player.load_error().find("signature"), std::string::npos);
  player.Tick();
  player.GotoFrame(3);
  player.PointerMove(1, 1);
  EXPECT_FALSE(player.NeedsTick());
  EXPECT_EQ(player.stage_width(), 0);
}

// What is not a regular file in a movie's place is refused at once, never read
// (a FIFO would hold the program on its first read).
TEST(PlayerLoad, WhatIsNotAFileIsRefusedWithoutWaiting) {
  char pattern[] = "/tmp/quellwin-swf-load-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path folder = pattern;
  ASSERT_EQ(::mkfifo((folder / "fifo.swf").c_str(), 0600), 0);
  std::filesystem::create_directory(folder / "folder.swf");
  for (const char* name : {"fifo.swf", "folder.swf"}) {
    Player player;
    EXPECT_FALSE(player.LoadFile((folder / name).string())) << name;
    EXPECT_NE(player.load_error().find(name), std::string::npos) << player.load_error();
  }
  std::filesystem::remove_all(folder);
}

TEST(PlayerLoad, CompressedAndUncompressedFilesPlayAlike) {
  for (bool compress : {false, true}) {
    SwfBuilder movie(320, 240, 30, 10);
    movie.DoAction(Actions().Trace("hello"));
    movie.ShowFrame();
    Player player;
    std::vector<std::string> traces;
    player.callbacks.on_trace = [&](const std::string& t) { traces.push_back(t); };
    player.Load(ReadSwf(movie.Build(compress)));
    player.Tick();
    EXPECT_EQ(traces, std::vector<std::string>{"hello"});
    EXPECT_EQ(player.stage_width(), 320);
    EXPECT_EQ(player.frame_rate(), 30);
  }
}

TEST(Morph, TheShapeAtARatioLiesBetweenStartAndEnd) {
  quellwin::swf::MorphShapeDef morph;
  quellwin::swf::FillStyle red, blue;
  red.color = {255, 0, 0, 255};
  blue.color = {0, 0, 255, 255};
  morph.start_fills = {red};
  morph.end_fills = {blue};
  quellwin::swf::Edge start{{0, 0}, {}, {100, 0}, false, 0, 1, 0};
  quellwin::swf::Edge end{{200, 400}, {}, {600, 400}, false, 0, 1, 0};
  morph.start_edges = {start};
  morph.end_edges = {end};
  auto half = morph.At(32768);
  ASSERT_EQ(half->layers.size(), 1u);
  const quellwin::swf::Edge& mid = half->layers[0].edges.at(0);
  EXPECT_EQ(mid.from, (quellwin::swf::IntPoint{100, 200}));
  EXPECT_EQ(mid.to, (quellwin::swf::IntPoint{350, 200}));
  EXPECT_EQ(half->layers[0].fills.at(0).color, (quellwin::swf::Rgba{127, 0, 128, 255}));
  EXPECT_EQ(morph.At(32768), half) << "one shape per ratio";
  // A file asking for every ratio gets a bounded number of shapes.
  std::set<const quellwin::swf::ShapeDef*> shapes;
  for (int ratio = 0; ratio < 65536; ratio += 7) {
    shapes.insert(morph.At(static_cast<std::uint16_t>(ratio)).get());
  }
  EXPECT_LE(shapes.size(), quellwin::swf::MorphShapeDef::kMaxRatios + 16);
}

TEST(TextFields, HtmlTextKeepsItsWordsAndLineBreaks) {
  using quellwin::swf::HtmlToPlain;
  const char* two_paragraphs =
      "<p align=\"left\"><font face=\"a\">Tom &amp; Jerry</font></p><p>b</p>";
  EXPECT_EQ(HtmlToPlain(two_paragraphs, true), "Tom & Jerry\rb\r");
  EXPECT_EQ(HtmlToPlain(two_paragraphs, false), "Tom & Jerryb");
  EXPECT_EQ(HtmlToPlain("one<br>two &lt;3&gt;", true), "one\rtwo <3>");
  EXPECT_EQ(HtmlToPlain("<b>cut off <i", false), "cut off ");
  // A bare attribute value ends what is read.
  EXPECT_EQ(HtmlToPlain("kept <font color=#00FF00>dropped</font>", false), "kept ");
}

TEST(TextFields, CondensedWhiteIsOneSpaceBetweenWordsAndNoneAtALineStart) {
  using quellwin::swf::HtmlToPlain;
  struct Case {
    const char* html;
    bool multiline;
    const char* plain;
  } cases[] = {
      {"\n \tasdf \t  \n", false, "asdf "},
      {"test \ntest\n\ntest\n\n\ntest", false, "test test test test"},
      {"<b> \n </b>", false, ""},
      {"<b>test</b> \n", false, "test "},
      {"\n <p>t\ne s\tt </p> \n", false, "t e s t "},
      {"\n <p>t\ne s\tt </p> \n", true, "t e s t \r"},
      {"one<br> \ntwo", true, "one\rtwo"},
      // Only space, tab, line feed and return are blanks.
      {"a \x08 \x0b \x0c \xc2\xa0 b", false, "a \x08 \x0b \x0c \xc2\xa0 b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HtmlToPlain(c.html, c.multiline, true), c.plain) << c.html;
  }
  // Without it the blanks stay as they are.
  EXPECT_EQ(HtmlToPlain(" a  b\n", false), " a  b\n");
}

}  // namespace
}  // namespace swftest

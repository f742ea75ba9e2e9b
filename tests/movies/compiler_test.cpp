// The movie compiler: source errors name their line, the timeline's rules, text
// wrapping and outlines, and what a small movie compiles to.

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cmath>

#include "bit_reader.h"
#include "font_outlines.h"
#include "movie_compiler.h"
#include "movie_source.h"
#include "source_tokens.h"
#include "text_wrap.h"
#include "timeline.h"

namespace {

using moviec::ParseMovieText;

TEST(Tokens, WordsStringsAndComments) {
  const auto tokens = moviec::Tokenize(R"(text 1 2 "a \"b\" c\n" # comment)");
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens[3].text, "a \"b\" c\n");
  EXPECT_TRUE(tokens[3].quoted);
  EXPECT_TRUE(moviec::Tokenize("# only a comment").empty());
  EXPECT_THROW(moviec::Tokenize(R"(text "open)"), moviec::SourceError);
}

TEST(Source, ErrorsNameFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"movie 10 10\nbogus 1\n", "m.movie:2: unknown statement bogus"},
      {"piece a\n  rect 1 2 3\nend\n", "m.movie:2: rect takes 4 numbers"},
      {"piece a\n  rect 0 0 1 1 fill #12345\nend\n", "m.movie:2: a colour is expected"},
      {"piece a\nend\npiece a\nend\n", "m.movie:3: a is declared twice"},
      {"scene 0 2\n  animate x 1 5\nend\n", "m.movie:2: an animation must run forward"},
      {"piece a\n", "a block is not closed"},
  };
  for (const Case& c : cases) {
    try {
      ParseMovieText(c.text, "m.movie");
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const moviec::SourceError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

constexpr const char* kPieces = "colour ink #ff0000\npiece a\n  rect 0 0 10 10 fill ink\nend\n";

TEST(Timeline, FramesBackAndCallFrames) {
  const auto movie =
      ParseMovieText(std::string(kPieces) +
                         "scene 0 1 label start\n show a\nend\n"
                         "scene 3 label page stop back start call go\n show a at 5 5\nend\n",
                     "m.movie");
  const moviec::Timeline t(movie);
  EXPECT_EQ(t.frame_count(), 5);
  EXPECT_EQ(t.FrameOfLabel("go"), 2);
  EXPECT_EQ(t.frame(2).kind, moviec::FramePlan::Kind::Call);
  EXPECT_EQ(t.frame(4).kind, moviec::FramePlan::Kind::Back);
  // A back or call frame shows what its page shows.
  EXPECT_EQ(t.DisplayAt(4).at(1).transform.x, 5);
  EXPECT_EQ(t.DisplayAt(2).at(1).transform.x, 5);
  EXPECT_THROW(t.FrameOfLabel("nowhere"), std::runtime_error);
}

TEST(Timeline, RefusesGapsOverlapsAndUnknownNames) {
  const char* cases[] = {
      "scene 0\n show a\nend\nscene 2\n show a\nend\n",         // frame 1 missing
      "scene 0 2\n show a\nend\nscene 2\n show a\nend\n",       // frame 2 twice
      "scene 0\n show b\nend\n",                                // nothing named b
      "scene 0 label x\n show a\nend\nscene 1 label x\nend\n",  // label twice
      "scene 0 back nowhere\n show a\nend\n",                   // unknown back label
  };
  for (const char* scenes : cases) {
    const auto movie = ParseMovieText(std::string(kPieces) + scenes, "m.movie");
    EXPECT_THROW(moviec::Timeline{movie}, std::runtime_error) << scenes;
  }
}

TEST(Timeline, AnimationsEaseBetweenStates) {
  const auto movie = ParseMovieText(std::string(kPieces) +
                                        "scene 0 10\n show a at 0 0 alpha 0\n"
                                        " animate a 0 10 at 100 0 alpha 1 ease linear\nend\n",
                                    "m.movie");
  const moviec::Timeline t(movie);
  EXPECT_DOUBLE_EQ(t.DisplayAt(0).at(1).transform.alpha, 0);
  EXPECT_DOUBLE_EQ(t.DisplayAt(5).at(1).transform.x, 50);
  EXPECT_DOUBLE_EQ(t.DisplayAt(10).at(1).transform.x, 100);
  EXPECT_DOUBLE_EQ(t.DisplayAt(10).at(1).transform.alpha, 1);
}

TEST(TextWrap, BreaksAtBlanksAndNewlines) {
  const auto measure = [](const std::string& s) { return static_cast<double>(s.size()); };
  EXPECT_EQ(moviec::WrapText("aa bb cc", 5, measure), (std::vector<std::string>{"aa bb", "cc"}));
  EXPECT_EQ(moviec::WrapText("a\nb", 100, measure), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(moviec::WrapText("toolongword x", 3, measure),
            (std::vector<std::string>{"toolongword", "x"}));
}

TEST(FontOutlines, TextBecomesQuadraticOutlinesOfTheRightSize) {
  const moviec::FontOutlines font(moviec::FindFontFile("DejaVuSans.ttf"));
  const moviec::Layer layer = font.TextLayer("HO", 20, {0, 0}, moviec::TextAlign::Left);
  const moviec::Bounds b = moviec::PathBounds(layer.path);
  // Capitals of DejaVu Sans stand 0.73 em above the baseline: 20 px = 400 twips.
  EXPECT_NEAR(-b.y_min, 0.73 * 400, 15);
  EXPECT_NEAR(b.y_max, 0, 15);
  EXPECT_NEAR(b.width(), font.Advance("HO", 20), 80);
  // H is one contour, O two (a hole); every O segment is a curve.
  EXPECT_EQ(layer.path.contours.size(), 3u);
  const moviec::Layer centred = font.TextLayer("HO", 20, {0, 0}, moviec::TextAlign::Center);
  EXPECT_NEAR(moviec::PathBounds(centred.path).x_min, b.x_min - font.Advance("HO", 20) / 2, 1);
  EXPECT_THROW(font.TextLayer("\xe2\x9b\xa8", 20, {0, 0}, moviec::TextAlign::Left),
               std::runtime_error);
  EXPECT_THROW(moviec::FontOutlines("/nonexistent.ttf"), std::runtime_error);
}

TEST(Compiler, ButtonsSendTheirCommandsAndFramesStop) {
  const auto movie = ParseMovieText(
      "movie 100 50\nfont sans DejaVuSans.ttf\n"
      "style s\n  up fill #000000\n  over fill #111111\n  down fill #222222\n"
      "  label font sans size 10 colour #ffffff\nend\n"
      "button b s 10 10 40 20 label \"Go\" release cmdGo hint cmdGoStatus goto two\n"
      "scene 0 label one stop\n show b\nend\nscene 1 label two stop\n show b\nend\n",
      "m.movie");
  const moviec::CompiledMovie out = moviec::CompileMovie(movie);
  const std::string text(out.swf.begin(), out.swf.end());
  EXPECT_EQ(text.substr(0, 3), "FWS");
  EXPECT_NE(text.find(std::string("FSCommand:cmdGoStatus\0cmdGoStatus\0", 35)), std::string::npos);
  EXPECT_NE(text.find(std::string("FSCommand:cmdGo\0cmdGo\0\x81\x02\0\x01\0", 27)),
            std::string::npos);
  EXPECT_NE(out.manifest_json.find("\"leads_to\": \"two\""), std::string::npos);
  EXPECT_NE(out.manifest_json.find("\"labels\": {\"one\": 0, \"two\": 1}"), std::string::npos);
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

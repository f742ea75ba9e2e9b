// The movie control as a widget: its own ticking, geometry in twips, and mouse
// events turned into FSCommands.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "swf_builder.h"
#include "swf_movie_widget.h"

namespace swftest {
namespace {

namespace cond = quellwin::swf;
using quellwin::swf::SwfMovieWidget;

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test_swf";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] const auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// A folder of this test run's own, so that parallel runs never share a file.
std::string WriteMovie(const Bytes& swf, const std::string& name) {
  static QTemporaryDir folder;
  auto path = std::filesystem::path(folder.path().toStdString()) / (name + ".swf");
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(swf.data()), static_cast<std::streamsize>(swf.size()));
  return path.string();
}

TEST(MovieWidget, TicksWhilePlayingAndStopsWhenTheMovieStops) {
  SwfBuilder movie(100, 100, 60);
  movie.ShowFrame();
  movie.ShowFrame();
  movie.DoAction(Actions().Stop());
  movie.ShowFrame();
  SwfMovieWidget widget("shkMain");
  widget.SetMovie(WriteMovie(movie.Build(), "stops"));
  EXPECT_TRUE(widget.ticking());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !widget.ticking(); }, 5000));
  EXPECT_EQ(widget.player().current_frame(), 3u);
  widget.GotoFrame(0);
  EXPECT_FALSE(widget.ticking());
  widget.Play();
  EXPECT_TRUE(widget.ticking());

  widget.SetMovie("/nonexistent/theme.swf");  // an empty stage, nothing to run
  EXPECT_FALSE(widget.ticking());
  widget.GotoFrame(70);
  widget.Play();
  EXPECT_FALSE(widget.ticking());
}

TEST(MovieWidget, AScriptThePlayerStopsIsToldOnceAndTheMoviePlaysOn) {
  SwfBuilder movie(100, 100, 60);
  movie.DoAction(Actions().Raw(0x99, {0xFB, 0xFF}));  // jumps to itself
  movie.ShowFrame();
  movie.DoAction(Actions().Raw(0x99, {0xFB, 0xFF}));
  movie.ShowFrame();
  movie.DoAction(Actions().Stop());
  movie.ShowFrame();
  SwfMovieWidget widget("shkMain");
  std::vector<std::string> stopped;
  widget.on_script_stopped = [&](const std::string& why) { stopped.push_back(why); };
  widget.SetMovie(WriteMovie(movie.Build(false, 3), "endless"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !widget.ticking(); }, 20000));
  EXPECT_EQ(widget.player().current_frame(), 3u);
  EXPECT_EQ(stopped, std::vector<std::string>{"ran too long"});
}

TEST(MovieWidget, GeometryIsInTwips) {
  SwfMovieWidget widget("shkMain");
  widget.SetGeometry({15, 45, 6750, 4410});
  EXPECT_EQ(widget.QWidget::geometry(), QRect(1, 3, 450, 294));
  EXPECT_EQ(widget.geometry(), (quellwin::Rect{15, 45, 6750, 4410}));
}

TEST(MovieWidget, ClicksBecomeFsCommandsThroughTheExactFitScale) {
  SwfBuilder movie(100, 100);
  movie.RectShape(1, 0, 0, 20, 20, {0, 128, 0});
  movie.Button(2, 1, 1, 1, 1,
               {{cond::kIdleToOverUp, Actions().FsCommand("x", "cmdTipStatus")},
                {cond::kOverDownToOverUp, Actions().FsCommand("x", "cmdTip")}});
  movie.Place(1, 2, 40 * 20, 40 * 20);  // stage pixels 40..60
  movie.DoAction(Actions().Stop());
  movie.ShowFrame();
  SwfMovieWidget widget("shkMain");
  widget.resize(200, 50);  // x doubled, y halved
  std::vector<std::string> commands;
  widget.on_fs_command = [&](const std::string&, const std::string& args) {
    commands.push_back(args);
  };
  widget.SetMovie(WriteMovie(movie.Build(), "button"));
  widget.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !widget.ticking(); }, 5000));
  QTest::mouseMove(&widget, QPoint(20, 25));   // stage (10, 50): outside
  QTest::mouseMove(&widget, QPoint(100, 25));  // stage (50, 50): on the button
  QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(100, 25));
  EXPECT_EQ(commands, (std::vector<std::string>{"cmdTipStatus", "cmdTip"}));
}

}  // namespace
}  // namespace swftest

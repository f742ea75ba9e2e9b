// The main window on Qt: borderless, on top, at its size, with every control at
// the rectangle the design tables give, the labels' font, and a picture on the
// screen where the movie and the status strip are.
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSet>
#include <QWidget>
#include <QWindow>
#include <cstdlib>

#include "desktop_test.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_toolkit.h"
#include "program/main_window.h"
#include "x11_test_windows.h"

namespace quellwin::desktop_test {
namespace {

struct MainWindowTest : DesktopTest {
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped()) {
      return;
    }
    kit = std::make_unique<qt::QtToolkit>(gate);
    main = std::make_unique<FrmMain>(*kit);
    // As the start-up sequence sizes it.
    Rect size = main->window->geometry();
    size.width = 6810;
    size.height = 5160;
    main->window->SetGeometry(size);
  }
  QWidget* Widget(const char* name) const { return window()->findChild<QWidget*>(name); }
  QWidget* window() const { return dynamic_cast<qt::QtWindow&>(*main->window).widget(); }

  EventGate gate;
  std::unique_ptr<qt::QtToolkit> kit;
  std::unique_ptr<FrmMain> main;
};

TEST_F(MainWindowTest, IsBorderlessOnTopAndSizedFromTheScreensDpi) {
  ASSERT_DOUBLE_EQ(qt::TwipsPerPixel(), 15.0) << "the test display runs at 96 DPI";
  QWidget* top = window();
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(top->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(top->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(top->size(), QSize(454, 344));
  EXPECT_EQ(main->window->geometry().width, 6810);
  EXPECT_EQ(main->window->geometry().height, 5160);
}

TEST_F(MainWindowTest, ControlsLieAtTheirTabledRectangles) {
  // Twips of the design tables over 15: pixels relative to the container.
  struct Case {
    const char* name;
    QRect pixels;
    Rect twips;
  };
  const Case cases[] = {
      {"shkMain", {1, 3, 450, 294}, {15, 45, 6750, 4410}},
      {"picStatusBar", {1, 295, 450, 44}, {15, 4425, 6750, 660}},
      {"lblStatus", {3, 4, 444, 15}, {45, 60, 6660, 225}},
      {"Line1", {3, 20, 443, 1}, {45, 300, 6645, 15}},
      {"lblSession", {4, 25, 46, 13}, {60, 375, 690, 195}},
      {"lblHistorical", {390, 25, 56, 13}, {5850, 375, 840, 195}},
      {"lstHistory", {6, 120, 441, 160}, {90, 1800, 6615, 2400}},
      {"lstException", {6, 120, 441, 160}, {90, 1800, 6615, 2400}},
      {"lstSWF", {5, 120, 441, 160}, {80, 1800, 6615, 2400}},
      {"fraOptions", {10, 151, 426, 129}, {150, 2265, 6390, 1935}},
      {"cmbReminder", {12, 116, 54, 21}, {180, 1740, 810, 315}},
  };
  for (const Case& c : cases) {
    QWidget* widget = Widget(c.name);
    ASSERT_NE(widget, nullptr) << c.name;
    EXPECT_EQ(widget->geometry(), c.pixels) << c.name;
  }
  // Read back, a rectangle is the one given, rounding or not.
  EXPECT_EQ(main->lstSWF->geometry(), (Rect{80, 1800, 6615, 2400}));
  EXPECT_EQ(main->lblStatus->geometry(), (Rect{45, 60, 6660, 225}));
  EXPECT_EQ(Widget("lblStatus")->parentWidget(), Widget("picStatusBar"));
  EXPECT_EQ(Widget("chkShow")->parentWidget(), Widget("fraOptions"));
}

TEST_F(MainWindowTest, StatusLabelsUseBoldTahomaOrItsStandIn) {
  for (const char* name : {"lblStatus", "lblSession", "lblHistorical"}) {
    const QFont font = Widget(name)->font();
    EXPECT_EQ(font.family(), qt::TahomaFamily()) << name;
    EXPECT_TRUE(font.bold()) << name;
    EXPECT_NEAR(font.pointSizeF(), 8.25, 0.01) << name;
  }
}

// How many colours a rectangle of the screen holds.
int Colours(const QImage& image, const QRect& area) {
  QSet<QRgb> seen;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      seen.insert(image.pixel(x, y));
    }
  }
  return static_cast<int>(seen.size());
}

TEST_F(MainWindowTest, TheScreenShowsTheMovieAndTheStatusStrip) {
  const QString movie = QUELLWIN_PROGRAM_DIR "/main.swf";
  ASSERT_TRUE(QFile::exists(movie)) << "the movies are built with the program folder";
  main->shkMain->SetMovie(movie.toStdString());
  main->lblStatus->SetText("Status line text");
  main->window->SetVisible(true);
  QWidget* top = window();
  ASSERT_TRUE(WaitUntil([&] { return top->isVisible() && top->windowHandle()->isExposed(); }));
  // The window manager has placed it where it was put, and the movie has run a
  // few frames. Where it is comes from the X server: Qt's idea may be stale.
  const QPoint placed = qt::ToPixels(main->window->geometry()).topLeft();
  WaitUntil([&] { return ScreenPosition(top->winId()) == placed; });
  WaitUntil([] { return false; }, 400);

  const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  const QRect on_screen(ScreenPosition(top->winId()), top->size());
  const QImage window_shot = shot.copy(on_screen);
  if (const char* folder = std::getenv("QUELLWIN_TEST_SHOTS")) {
    window_shot.save(QString(folder) + "/main_window.png");  // for a person to look at
  }
  EXPECT_GT(Colours(window_shot, {1, 3, 450, 294}), 8) << "the movie's stage is drawn";
  EXPECT_GT(Colours(window_shot, {3, 299, 444, 15}), 2) << "the status line's text is drawn";
}

}  // namespace
}  // namespace quellwin::desktop_test

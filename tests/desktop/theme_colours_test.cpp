// The controls laid over a movie take their colours from it: every text over
// its background at a contrast of at least 4.5:1, in each theme of the package
// and in the help window; a movie that names no colours leaves the desktop's.
#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QWidget>
#include <cmath>

#include "desktop_test.h"
#include "help/frm_help.h"
#include "platform/headless/headless_services.h"
#include "platform/qt/qt_toolkit.h"
#include "platform/qt/qt_window.h"
#include "program/main_window.h"

namespace quellwin::desktop_test {
namespace {

// The relative luminance and contrast ratio of the accessibility guidelines.
double Luminance(const QColor& colour) {
  auto channel = [](double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
         0.0722 * channel(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Pair {
  const char* widget;
  QPalette::ColorRole text;
  QPalette::ColorRole ground;
};

// Each control's text over what it stands on: the option frame and the status
// strip are filled with the window colour, lists and boxes with their base.
void ExpectLegible(QWidget* top, const std::vector<Pair>& pairs) {
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.widget);
    auto* widget = top->findChild<QWidget*>(pair.widget);
    ASSERT_NE(widget, nullptr);
    const QPalette palette = widget->palette();
    EXPECT_GE(Contrast(palette.color(pair.text), palette.color(pair.ground)), 4.5)
        << palette.color(pair.text).name().toStdString() << " on "
        << palette.color(pair.ground).name().toStdString();
  }
}

struct ThemeColoursTest : DesktopTest {
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped()) {
      return;
    }
    kit = std::make_unique<qt::QtToolkit>(gate);
  }
  static QWidget* Top(Window& window) { return dynamic_cast<qt::QtWindow&>(window).widget(); }

  EventGate gate;
  std::unique_ptr<qt::QtToolkit> kit;
};

TEST_F(ThemeColoursTest, ThePanelsOverlaidControlsAreLegibleInEveryTheme) {
  const std::filesystem::path folder = QUELLWIN_PROGRAM_DIR;
  for (const char* theme : {"main.swf", "slate.swf"}) {
    SCOPED_TRACE(theme);
    FrmMain main(*kit);
    main.shkMain->SetMovie((folder / theme).string());
    QWidget* top = Top(*main.window);
    EXPECT_NE(top->palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Window))
        << "the theme's colours";
    ExpectLegible(top, {{"fraOptions", QPalette::WindowText, QPalette::Window},
                        {"chkShow", QPalette::WindowText, QPalette::Window},
                        {"chkNavigate", QPalette::WindowText, QPalette::Window},
                        {"Label1", QPalette::WindowText, QPalette::Window},
                        {"lblStatus", QPalette::WindowText, QPalette::Window},
                        {"lblSession", QPalette::WindowText, QPalette::Window},
                        {"txtURL", QPalette::Text, QPalette::Base},
                        {"lstHistory", QPalette::Text, QPalette::Base},
                        {"lstHistory", QPalette::HighlightedText, QPalette::Highlight},
                        {"lstSWF", QPalette::Text, QPalette::Base},
                        {"cmbReminder", QPalette::ButtonText, QPalette::Button}});
    EXPECT_TRUE(top->findChild<QWidget*>("fraOptions")->autoFillBackground())
        << "the option frame's text stands on the window colour, not on the movie";
  }
}

TEST_F(ThemeColoursTest, TheHelpWindowsSearchPanelsAreLegible) {
  HeadlessMessageBoxes messages;
  HeadlessProgramControl program;
  FrmHelp help(
      HelpNeeds{*kit, Trap{messages, program}, std::filesystem::path(QUELLWIN_PROGRAM_DIR)});
  help.Show();
  QWidget* top = Top(*help.window);
  ExpectLegible(top, {{"picKeywords", QPalette::WindowText, QPalette::Window},
                      {"Label1", QPalette::WindowText, QPalette::Window},
                      {"lblKeywords", QPalette::WindowText, QPalette::Window},
                      {"lblQ", QPalette::WindowText, QPalette::Window},
                      {"txtSearch", QPalette::Text, QPalette::Base},
                      {"lstSearch", QPalette::Text, QPalette::Base},
                      {"lstQuestions", QPalette::HighlightedText, QPalette::Highlight}});
  EXPECT_NE(top->findChild<QWidget*>("picKeywords")->palette().color(QPalette::Window),
            QColor(0, 255, 0));
}

TEST_F(ThemeColoursTest, AMovieWithoutAPaletteLeavesTheDesktopsColours) {
  FrmMain main(*kit);
  main.shkMain->SetMovie((std::filesystem::path(QUELLWIN_PROGRAM_DIR) / "main.swf").string());
  main.shkMain->SetMovie("/nonexistent/theme.swf");
  EXPECT_EQ(Top(*main.window)->palette().color(QPalette::Window),
            QApplication::palette().color(QPalette::Window));
}

}  // namespace
}  // namespace quellwin::desktop_test

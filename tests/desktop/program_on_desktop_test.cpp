// The whole program on the desktop layers (with a scripted browser): start
// with tips on and off, the tray icon in the tray host, the tip window's OK
// bringing up the main window, Ctrl held disarming the probe through X11
// events, and the probe's timer asleep while nothing holds.
#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <filesystem>

#include "desktop_test.h"
#include "help/frm_help.h"
#include "platform/desktop/desktop_layers.h"
#include "platform/headless/scripted_browser.h"
#include "platform/ini/ini_settings_store.h"
#include "platform/qt/qt_timer.h"
#include "platform/qt/qt_tray_icon.h"
#include "platform/qt/qt_units.h"
#include "platform/qt/qt_window.h"
#include "program/application.h"
#include "tips/frm_tip.h"
#include "x11_test_windows.h"

namespace quellwin::desktop_test {
namespace {

namespace fs = std::filesystem;

struct ProgramOnDesktopTest : DesktopTest {
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped()) {
      return;
    }
    ASSERT_TRUE(Session()->StartTrayHost());
    ASSERT_TRUE(Xdotool("mousemove 5 700"));
    // A program folder of the test's own: the program writes its lists there.
    folder = fs::path(scratch.path().toStdString()) / "program";
    fs::copy(QUELLWIN_PROGRAM_DIR, folder, fs::copy_options::recursive);
    settings = std::make_unique<IniSettingsStore>(folder.parent_path() / "Quellwin.ini");
    qt::DesktopOptions options;
    options.lock_file = scratch.filePath("quellwin.lock");
    std::string why;
    layers = desktop::DesktopLayers::Open(gate, BrowserMarkers{}, &why, options);
    ASSERT_NE(layers, nullptr) << why;
    layers->qt().messages().AnswerNext(10);  // a trap's box would hold the test up
  }
  void TearDown() override {
    app.reset();
    platform.reset();
  }
  void StartProgram() {
    platform = std::make_unique<Platform>(layers->MakePlatform(*settings, browsers, folder));
    app = std::make_unique<Application>(*platform);
    ASSERT_TRUE(gate.Deliver([this] { app->Start(); }));
  }
  qt::QtWindow& QtWindowOf(Window& window) { return dynamic_cast<qt::QtWindow&>(window); }

  QTemporaryDir scratch;
  fs::path folder;
  std::unique_ptr<IniSettingsStore> settings;
  EventGate gate;
  std::unique_ptr<desktop::DesktopLayers> layers;
  ScriptedBrowser browsers;
  std::unique_ptr<Platform> platform;
  std::unique_ptr<Application> app;
};

TEST_F(ProgramOnDesktopTest, WithTipsOffOnlyTheTrayIconShows) {
  settings->Write("Options", "Tip", "0");
  StartProgram();
  ASSERT_TRUE(app->main_window_exists());
  FrmMain& main = app->MainWindow();
  auto& tray = dynamic_cast<qt::QtTrayIcon&>(*main.TrayX1);
  EXPECT_TRUE(WaitUntil([&] { return tray.embedded(); }));
  EXPECT_EQ(tray.system_icon().toolTip(), "Tandrel Quellwin ");
  EXPECT_FALSE(main.window->visible());
  EXPECT_TRUE(layers->qt().messages().shown().empty());
}

TEST_F(ProgramOnDesktopTest, WithTipsOnTheTipWindowsOkBringsUpTheMainWindow) {
  StartProgram();
  FrmTip* tip = app->tip_window();
  ASSERT_NE(tip, nullptr);
  QWidget* tip_widget = QtWindowOf(*tip->window).widget();
  ASSERT_TRUE(WaitUntil([&] { return tip_widget->isVisible(); }));
  EXPECT_EQ(tip_widget->windowTitle(), "Tandrel Quellwin - Tip of the Day");
  auto* ok = tip_widget->findChild<QAbstractButton*>("cmdOK");
  ASSERT_NE(ok, nullptr);
  QTest::mouseClick(ok, Qt::LeftButton);
  ASSERT_TRUE(app->main_window_exists());
  QWidget* main_widget = QtWindowOf(*app->MainWindow().window).widget();
  EXPECT_TRUE(WaitUntil([&] { return main_widget->isVisible(); }));
  EXPECT_EQ(main_widget->size(), QSize(454, 344));
  EXPECT_FALSE(tip_widget->isVisible());
}

TEST_F(ProgramOnDesktopTest, CtrlHeldDisarmsTheProbeWhichRunsOnFactChangesOnly) {
  settings->Write("Options", "Tip", "0");
  StartProgram();
  FrmMain& main = app->MainWindow();
  auto& probe_timer = dynamic_cast<qt::QtTimer&>(*main.tmrObject);
  EXPECT_TRUE(probe_timer.enabled());
  EXPECT_FALSE(probe_timer.running()) << "no 1 ms clock";
  app->state().gBlockArmed = true;
  WaitUntil([] { return false; }, 50);
  EXPECT_TRUE(app->state().gBlockArmed);
  const long idle_ticks = layers->probe_ticks().ticks();
  WaitUntil([] { return false; }, 100);
  EXPECT_EQ(layers->probe_ticks().ticks(), idle_ticks) << "nothing changes, nothing runs";

  ASSERT_TRUE(Xdotool("keydown ctrl"));
  EXPECT_TRUE(WaitUntil([&] { return !app->state().gBlockArmed; }));
  // An event that arms the flag again while Ctrl is held is followed by a run
  // that clears it, as the next tick of a 1 ms poll would.
  gate.Deliver([&] { app->state().gBlockArmed = true; });
  EXPECT_TRUE(WaitUntil([&] { return !app->state().gBlockArmed; }));
  ASSERT_TRUE(Xdotool("keyup ctrl"));
  ASSERT_TRUE(WaitUntil([&] { return !layers->facts().ActionableFactHolds(); }));
  gate.Deliver([&] { app->state().gBlockArmed = true; });
  WaitUntil([] { return false; }, 50);
  EXPECT_TRUE(app->state().gBlockArmed) << "Ctrl is up: no gesture";
}

TEST_F(ProgramOnDesktopTest, F1OpensTheHelpWindow) {
  settings->Write("Options", "Tip", "0");
  StartProgram();
  EXPECT_EQ(app->help_window(), nullptr);
  ASSERT_TRUE(Xdotool("keydown F1"));
  const bool opened = WaitUntil([&] {
    return app->help_window() != nullptr && app->help_window()->window &&
           app->help_window()->window->visible();
  });
  ASSERT_TRUE(Xdotool("keyup F1"));
  ASSERT_TRUE(opened);
  QWidget* help = QtWindowOf(*app->help_window()->window).widget();
  EXPECT_EQ(help->windowTitle(), "Tandrel Quellwin - Help");
  EXPECT_EQ(help->size(), QSize(507, 642));
}

// Stage pixels of the panel's buttons (movies/panel_layout.inc).
constexpr QPoint kSettingsCard{12 + 49, 88 + 88};
constexpr QPoint kSoundTile{12 + 67, 90 + 37};

TEST_F(ProgramOnDesktopTest, PointingAtAndClickingPanelButtonsWritesTheStatusLine) {
  settings->Write("Options", "Tip", "0");
  StartProgram();
  FrmMain& main = app->MainWindow();
  ASSERT_TRUE(gate.Deliver([&] { main.TrayX1->on_open_request(); }));  // as the tray's click
  QWidget* window = QtWindowOf(*main.window).widget();
  ASSERT_TRUE(
      WaitUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
  WaitUntil([] { return false; }, 800);  // the opening runs on to the home page
  // Where the stage lies on the screen, from the X server; the placement the
  // exit would store is that one too.
  const QPoint stage = ScreenPosition(window->winId()) + QPoint(1, 3);
  EXPECT_EQ(qt::ToPixels(main.window->geometry()).topLeft(), ScreenPosition(window->winId()));
  auto move_to = [&](QPoint at) {
    const QPoint p = stage + at;
    return Xdotool("mousemove " + std::to_string(p.x()) + " " + std::to_string(p.y()));
  };

  ASSERT_TRUE(move_to(kSettingsCard - QPoint(0, 30)));
  ASSERT_TRUE(move_to(kSettingsCard));
  EXPECT_TRUE(WaitUntil([&] {
    return main.lblStatus->text() ==
           "Reset the Session Counter, Enable or Disable Sound, enable a Tip on start-up.";
  })) << main.lblStatus->text();
  ASSERT_TRUE(Xdotool("click 1"));
  WaitUntil([] { return false; }, 300);  // the settings page comes up

  ASSERT_TRUE(move_to(kSoundTile));
  EXPECT_TRUE(WaitUntil([&] {
    return main.lblStatus->text() ==
           "Click 'Sound' to turn off the animated tray icon and enable the sound.";
  })) << main.lblStatus->text();
  ASSERT_TRUE(Xdotool("click 1"));
  EXPECT_TRUE(WaitUntil([&] { return app->state().gSoundOn; }));
  EXPECT_EQ(settings->Read("Sound", "Boolean").value_or(""), "T");
}

}  // namespace
}  // namespace quellwin::desktop_test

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
#include "platform/desktop/desktop_layers.h"
#include "platform/headless/scripted_browser.h"
#include "platform/ini/ini_settings_store.h"
#include "platform/qt/qt_timer.h"
#include "platform/qt/qt_tray_icon.h"
#include "platform/qt/qt_window.h"
#include "program/application.h"
#include "tips/frm_tip.h"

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

TEST_F(ProgramOnDesktopTest, CtrlHeldDisarmsTheProbeWhoseTimerSleepsOtherwise) {
  settings->Write("Options", "Tip", "0");
  StartProgram();
  FrmMain& main = app->MainWindow();
  auto& probe_timer = dynamic_cast<qt::QtTimer&>(*main.tmrObject);
  EXPECT_TRUE(probe_timer.enabled());
  EXPECT_FALSE(probe_timer.running()) << "nothing the probe can act on holds";
  app->state().gBlockArmed = true;
  WaitUntil([] { return false; }, 50);
  EXPECT_TRUE(app->state().gBlockArmed);

  ASSERT_TRUE(Xdotool("keydown ctrl"));
  EXPECT_TRUE(WaitUntil([&] { return !app->state().gBlockArmed; }));
  EXPECT_TRUE(probe_timer.running());
  ASSERT_TRUE(Xdotool("keyup ctrl"));
  EXPECT_TRUE(WaitUntil([&] { return !probe_timer.running(); }));
}

}  // namespace
}  // namespace quellwin::desktop_test

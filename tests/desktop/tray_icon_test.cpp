// The tray icon in a real tray host: it embeds, its frames are the icons the
// program draws, a right click asks for the menu, which opens at the pointer
// with the tray menu's items, and a tray host that comes late still gets it.
#include <QAction>
#include <QApplication>
#include <QMenu>

#include "desktop_test.h"
#include "platform/qt/qt_icon_images.h"
#include "platform/qt/qt_toolkit.h"
#include "platform/qt/qt_tray_icon.h"
#include "program/main_window.h"
#include "tray/icon_frames.h"
#include "x11_test_windows.h"

namespace quellwin::desktop_test {
namespace {

struct TrayIconTest : DesktopTest {
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped()) {
      return;
    }
    ASSERT_TRUE(Session()->StartTrayHost());
    kit = std::make_unique<qt::QtToolkit>(gate);
    main = std::make_unique<FrmMain>(*kit);
  }
  qt::QtTrayIcon& tray() { return dynamic_cast<qt::QtTrayIcon&>(*main->TrayX1); }
  // Clicks the icon where the tray host shows it. Qt's own idea of the place
  // goes stale once the host has taken the icon in, so the X server is asked.
  bool Click(int button) {
    QWidget* icon = nullptr;
    for (QWidget* widget : QApplication::allWidgets()) {
      if (qstrcmp(widget->metaObject()->className(), "QSystemTrayIconSys") == 0) {
        icon = widget;
      }
    }
    if (icon == nullptr) {
      return false;
    }
    const QPoint centre =
        ScreenPosition(icon->winId()) + QPoint(icon->width() / 2, icon->height() / 2);
    return Xdotool("mousemove " + std::to_string(centre.x()) + " " + std::to_string(centre.y()) +
                   " click " + std::to_string(button));
  }

  EventGate gate;
  std::unique_ptr<qt::QtToolkit> kit;
  std::unique_ptr<FrmMain> main;
};

TEST_F(TrayIconTest, EmbedsAndItsMenuOpensAtThePointerWithTheTrayItems) {
  main->TrayX1->SetToolTip("Tandrel Quellwin ");
  main->TrayX1->SetShowIcon(true);
  ASSERT_TRUE(WaitUntil([&] { return tray().embedded(); }));
  EXPECT_EQ(tray().system_icon().toolTip(), "Tandrel Quellwin ");

  QStringList captions;
  QString bold;
  bool sound_checkable = false;
  int menus = 0;
  kit->menus().on_shown = [&](QMenu& menu) {
    for (QAction* action : menu.actions()) {
      if (action->isSeparator() || !action->isVisible()) {
        continue;
      }
      captions << action->text();
      if (action->font().bold()) {
        bold = action->text();
      }
      if (action->text() == "Sound") {
        sound_checkable = action->isCheckable();
      }
    }
    menu.close();
  };
  int chosen = 0;
  main->TrayX1->on_menu_request = [&] {
    ++menus;
    chosen = kit->ShowPopupMenu(*main->window, main->mPop, 0);
  };
  // The host may still be settling the icon into its place: click until it answers.
  for (int attempt = 0; attempt < 5 && menus == 0; ++attempt) {
    ASSERT_TRUE(Click(3));
    WaitUntil([&] { return menus > 0; }, 600);
  }
  ASSERT_TRUE(WaitUntil([&] { return menus == 1 && !captions.isEmpty(); }));
  EXPECT_EQ(captions, (QStringList{"Open Tandrel Quellwin", "Add to Exception List",
                                   "Reset Session Counter", "Sound", "Help...",
                                   "About Tandrel Quellwin...", "Exit", "Close this popup menu"}));
  EXPECT_EQ(bold, "Open Tandrel Quellwin");
  EXPECT_TRUE(sound_checkable);
  EXPECT_EQ(chosen, -1) << "closed without a choice";

  int opened = 0;
  main->TrayX1->on_open_request = [&] { ++opened; };
  ASSERT_TRUE(Click(1));
  EXPECT_TRUE(WaitUntil([&] { return opened >= 1; }));
}

TEST_F(TrayIconTest, FramesAreThirtyTwoPixelsInSixteenColours) {
  for (int frame = 0; frame < kIconFrameCount; ++frame) {
    const QImage image = qt::IconFrameQImage(frame);
    EXPECT_EQ(image.size(), QSize(32, 32)) << frame;
    EXPECT_EQ(image.colorCount(), 16) << frame;
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0)) << "black ground, frame " << frame;
  }
  EXPECT_EQ(qt::IconFrameQImage(kMainIcon), qt::IconFrameQImage(6));
  EXPECT_NE(qt::IconFrameQImage(0), qt::IconFrameQImage(8));
  main->TrayX1->SetIcon(8);
  EXPECT_EQ(main->TrayX1->icon(), 8);
}

TEST_F(TrayIconTest, ATrayHostThatComesLateStillGetsTheIcon) {
  Session()->StopTrayHost();
  main->TrayX1->SetShowIcon(true);
  WaitUntil([] { return false; }, 200);
  EXPECT_FALSE(tray().embedded());
  EXPECT_TRUE(main->TrayX1->show_icon()) << "the program goes on without a tray";
  ASSERT_TRUE(Session()->StartTrayHost());
  EXPECT_TRUE(WaitUntil([&] { return tray().embedded(); }, 5000));
}

}  // namespace
}  // namespace quellwin::desktop_test

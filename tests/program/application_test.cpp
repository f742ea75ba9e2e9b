#include "program/application.h"

#include <gtest/gtest.h>

#include "core/core_test.h"

namespace quellwin::testing {
namespace {

class ApplicationTest : public CoreTest {
 protected:
  ApplicationTest() {
    folder().Write("help/questions.txt", "How?,blocking\r\n");
    folder().Write("help/keywords.txt", "Blocking,blocking\r\n");
  }
};

TEST_F(ApplicationTest, TipsOffStartsInTheTrayWithTheWindowHidden) {
  Set("Options", "Tip", "0");
  ASSERT_TRUE(Start());
  ASSERT_TRUE(app().main_window_exists());
  EXPECT_FALSE(main().window->visible());
  EXPECT_TRUE(tray().show_icon());
  EXPECT_EQ(tray().tool_tip(), "Tandrel Quellwin ");
}

TEST_F(ApplicationTest, TipsOnLeaveTheMainWindowUntilItIsAskedFor) {
  ASSERT_TRUE(Start());
  EXPECT_NE(app().tip_window(), nullptr);
  EXPECT_FALSE(app().main_window_exists());
  ASSERT_TRUE(Run([&] { app().ShowMainWindow(); }));
  EXPECT_TRUE(main().window->visible());
  ASSERT_TRUE(Run([&] { app().HideMainWindow(); }));
  EXPECT_FALSE(main().window->visible());
  EXPECT_EQ(main().lblSession->text(), "Session: 0");
}

TEST_F(ApplicationTest, HelpWindowIsCreatedOnce) {
  ASSERT_TRUE(OpenMain());
  ASSERT_TRUE(Run([&] { app().ShowHelpWindow(); }));
  FrmHelp* help = app().help_window();
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(Run([&] { app().ShowHelpWindow(); }));
  EXPECT_EQ(app().help_window(), help);
}

// Each event of the main window reaches the handler of the part that owns it.
TEST_F(ApplicationTest, MainWindowEventsReachTheirHandlers) {
  ASSERT_TRUE(OpenMain());
  FrmMain& form = main();
  auto tick = [&](Timer& timer) { return Run([&] { timer.on_tick(); }); };

  form.tmrIcon->SetEnabled(true);
  ASSERT_TRUE(tick(*form.tmrIcon));
  EXPECT_EQ(tray().icon(), 0);
  EXPECT_EQ(state().gAnimFrame, 1);

  ASSERT_TRUE(tick(*form.tmrHeart));
  EXPECT_EQ(form.mHeartTicks, 1);

  form.tmrReminder->SetEnabled(true);  // "0" minutes chosen: the first tick stops it
  ASSERT_TRUE(tick(*form.tmrReminder));
  EXPECT_FALSE(form.tmrReminder->enabled());

  ASSERT_TRUE(Command("cmdHistoryStatus"));
  EXPECT_EQ(status(), "Click 'History' to view the URL of popup windows.");

  form.lstSWF->AddItem("dark.swf");
  ASSERT_TRUE(Run([&] { list("lstSWF").UserSelect(0); }));
  EXPECT_EQ(setting("Theme", "SWF"), "dark.swf");

  ASSERT_TRUE(tray().RaisePointerActivity());
  EXPECT_EQ(tray().tool_tip(), "Tandrel Quellwin - 0 Popups removed.");
  ASSERT_TRUE(tray().RaiseOpenRequest());
  EXPECT_TRUE(form.window->visible());
  EXPECT_EQ(movie().frame(), 59);
  ASSERT_TRUE(tray().RaiseMenuRequest());  // the menu is dismissed
  EXPECT_EQ(status(), "Status...");

  AddItemToList(app().lists(), *form.lstHistory, "http://x/");
  AddItemToList(app().lists(), *form.lstHistory, "http://y/");
  ASSERT_TRUE(Run([&] { History().UserSelect(1); }));
  EXPECT_EQ(state().gSelectedIndex, 1);

  // The F1 poll runs on every tick of tmrObject, after the intent probe.
  headless().desktop().SetKeyDown(kVkF1, true);
  ASSERT_TRUE(tick(*form.tmrObject));
  EXPECT_EQ(movie().frame(), 70);
  EXPECT_FALSE(form.window->visible());
  EXPECT_NE(app().help_window(), nullptr);
}

// A theme whose script the player stopped says so in the status line (which
// --log shows), and Quellwin goes on as before.
TEST_F(ApplicationTest, AStoppedThemeScriptShowsInTheStatusLine) {
  ASSERT_TRUE(OpenMain());
  ASSERT_TRUE(Run([&] { main().shkMain->on_script_stopped("ran too long"); }));
  EXPECT_EQ(status(), "A script of the panel movie was stopped: it ran too long.");
  EXPECT_TRUE(main().lblStatus->visible());
  ASSERT_TRUE(Command("cmdHistoryStatus"));
  EXPECT_EQ(status(), "Click 'History' to view the URL of popup windows.");
}

}  // namespace
}  // namespace quellwin::testing

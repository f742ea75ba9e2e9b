#include "core/application.h"

#include <gtest/gtest.h>

#include "core_fixture.h"

namespace quellwin::fakes {
namespace {

class ApplicationTest : public CoreTest {
 protected:
  ApplicationTest() {
    std::filesystem::create_directories(folder_ / "help");
    WriteFile("help/questions.txt", "How?,blocking\r\n");
    WriteFile("help/keywords.txt", "Blocking,blocking\r\n");
  }
};

TEST_F(ApplicationTest, TipsOffStartsInTheTrayWithTheWindowHidden) {
  Set("Options", "Tip", "0");
  app().Start();
  ASSERT_TRUE(app().main_window_exists());
  EXPECT_FALSE(Main().window->visible());
  EXPECT_TRUE(fakes_.toolkit.tray->show_icon());
  EXPECT_EQ(fakes_.toolkit.tray->tool_tip(), "Tandrel Quellwin ");
}

TEST_F(ApplicationTest, TipsOnLeaveTheMainWindowUntilItIsAskedFor) {
  app().Start();
  EXPECT_NE(app().tip_window(), nullptr);
  EXPECT_FALSE(app().main_window_exists());
  app().ShowMainWindow();
  EXPECT_TRUE(Main().window->visible());
  app().HideMainWindow();
  EXPECT_FALSE(Main().window->visible());
  EXPECT_EQ(Main().lblSession->text(), "Session: 0");
}

TEST_F(ApplicationTest, HelpWindowIsCreatedOnce) {
  Main();
  app().ShowHelpWindow();
  FrmHelp* help = app().help_window();
  ASSERT_NE(help, nullptr);
  app().ShowHelpWindow();
  EXPECT_EQ(app().help_window(), help);
}

// Each event of the main window reaches the handler of the part that owns it.
TEST_F(ApplicationTest, MainWindowEventsReachTheirHandlers) {
  FrmMain& form = Main();
  auto& timers = fakes_.toolkit.timers;
  auto& movie = fakes_.toolkit.Get<FakeMovie>("shkMain");

  form.tmrIcon->SetEnabled(true);
  timers.at("tmrIcon")->on_tick();
  EXPECT_EQ(fakes_.toolkit.tray->icon(), 0);
  EXPECT_EQ(app().state().gAnimFrame, 1);

  timers.at("tmrHeart")->on_tick();
  EXPECT_EQ(form.mHeartTicks, 1);

  form.tmrReminder->SetEnabled(true);  // "0" minutes chosen: the first tick stops it
  timers.at("tmrReminder")->on_tick();
  EXPECT_FALSE(form.tmrReminder->enabled());

  form.shkMain->on_fs_command("", "cmdHistoryStatus");
  EXPECT_EQ(Status(), "Click 'History' to view the URL of popup windows.");

  form.lstSWF->AddItem("dark.swf");
  fakes_.toolkit.Get<FakeListBox>("lstSWF").Click(0);
  EXPECT_EQ(Stored("Theme", "SWF"), "dark.swf");

  form.TrayX1->on_pointer_activity();
  EXPECT_EQ(fakes_.toolkit.tray->tool_tip(), "Tandrel Quellwin - 0 Popups removed.");
  form.TrayX1->on_open_request();
  EXPECT_TRUE(form.window->visible());
  EXPECT_EQ(movie.frames.back(), 59);
  form.TrayX1->on_menu_request();  // the menu is dismissed
  EXPECT_EQ(Status(), "Status...");

  AddItemToList(app(), *form.lstHistory, "http://x/");
  AddItemToList(app(), *form.lstHistory, "http://y/");
  History().Click(1);
  EXPECT_EQ(app().state().gSelectedIndex, 1);

  // The F1 poll runs on every tick of tmrObject, after the intent probe.
  fakes_.desktop.keys_down = {kVkF1};
  timers.at("tmrObject")->on_tick();
  EXPECT_EQ(movie.frames.back(), 70);
  EXPECT_FALSE(form.window->visible());
  EXPECT_NE(app().help_window(), nullptr);
}

}  // namespace
}  // namespace quellwin::fakes

#include <gtest/gtest.h>

#include "core/errors.h"
#include "platform/headless/headless_toolkit.h"
#include "platform/headless/text_metrics.h"

namespace quellwin {
namespace {

class ToolkitTest : public ::testing::Test {
 protected:
  HeadlessToolkit toolkit;
  std::unique_ptr<Window> window = toolkit.CreateWindow(WindowKind::Main, "frmMain", "Quellwin");
};

TEST_F(ToolkitTest, ControlsAreFoundByWindowAndNameWhileTheyLive) {
  auto label =
      toolkit.CreateLabel(*window, "picStatusBar", "lblStatus", {45, 60, 6660, 225}, "Status...");
  auto& found = toolkit.Get<HeadlessLabel>("frmMain", "lblStatus");
  EXPECT_EQ(&found, label.get());
  EXPECT_EQ(found.parent_name(), "picStatusBar");
  EXPECT_EQ(found.text(), "Status...");
  EXPECT_EQ(toolkit.Find<HeadlessListBox>("frmMain", "lblStatus"), nullptr);
  EXPECT_EQ(toolkit.FindWindow("frmMain")->handle(), window->handle());
  label.reset();
  EXPECT_EQ(toolkit.FindNode("frmMain", "lblStatus"), nullptr);
  EXPECT_THROW(toolkit.Get<HeadlessLabel>("frmMain", "lblStatus"), std::out_of_range);
}

TEST_F(ToolkitTest, ListBoxKeepsSelectionInStepWithRemovals) {
  auto list = toolkit.CreateListBox(*window, "", "lstHistory", {});
  for (const char* item : {"a", "b", "c"}) {
    list->AddItem(item);
  }
  list->SetListIndex(2);
  list->RemoveItem(0);
  EXPECT_EQ(list->list_index(), 1);
  list->RemoveItem(1);
  EXPECT_EQ(list->list_index(), -1);
  EXPECT_EQ(list->item(5), "");
  EXPECT_THROW(list->RemoveItem(5), RuntimeError);
  EXPECT_THROW(list->SetListIndex(1), RuntimeError);
  list->SetHorizontalExtent(120);
  list->Clear();
  EXPECT_EQ(list->count(), 0);
  EXPECT_EQ(list->horizontal_extent(), 120);
}

TEST_F(ToolkitTest, ListBoxMeasuresWithTheFixedTable) {
  auto list = toolkit.CreateListBox(*window, "", "lstException", {});
  EXPECT_EQ(list->MeasureTextWidth(""), 0);
  EXPECT_EQ(list->MeasureTextWidth("il"), 6);
  EXPECT_EQ(list->MeasureTextWidth("WWW"), 30);
  EXPECT_EQ(list->MeasureTextWidth("\xE9"), 7);
  EXPECT_EQ(list->VerticalScrollBarWidth(), 17);
}

TEST_F(ToolkitTest, ChangesRaiseTheirEventsOnlyWhenSomethingChanges) {
  auto box = toolkit.CreateTextBox(*window, "fraOptions", "txtURL", {});
  auto check = toolkit.CreateCheckBox(*window, "fraOptions", "chkShow", {}, "Show");
  int changes = 0;
  int clicks = 0;
  box->on_change = [&] { ++changes; };
  check->on_click = [&] { ++clicks; };
  box->SetText("x");
  box->SetText("x");
  check->SetChecked(true);
  check->SetChecked(true);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ToolkitTest, FocusMovesBetweenTextBoxesOfOneWindow) {
  auto search = toolkit.CreateTextBox(*window, "", "txtSearch", {});
  auto list = toolkit.CreateListBox(*window, "", "lstSearch", {});
  std::string events;
  search->on_got_focus = [&] { events += "got "; };
  search->on_lost_focus = [&] { events += "lost "; };
  search->SetFocus();
  search->SetFocus();
  list->SetFocus();
  EXPECT_EQ(events, "got lost ");
  EXPECT_TRUE(toolkit.Get<HeadlessListBox>("frmMain", "lstSearch").has_focus());
}

TEST_F(ToolkitTest, WindowCloseRunsBothNotificationsOnce) {
  std::string events;
  window->on_query_close = [&] { events += "query "; };
  window->on_unload = [&] { events += "unload "; };
  window->Close();
  window->Close();
  EXPECT_EQ(events, "query unload ");
  EXPECT_TRUE(toolkit.OpenWindows().empty());
}

TEST_F(ToolkitTest, PopupMenuAnswersInOrderAndRecordsWhatWasShown) {
  std::vector<MenuItem> items = {{"Open"}, {"-"}, {"Add x to Exception List", false}, {"Exit"}};
  toolkit.AnswerNextMenu({-1, "Exit"});
  toolkit.AnswerNextMenu({2, ""});
  toolkit.AnswerNextMenu({1, ""});
  EXPECT_EQ(toolkit.ShowPopupMenu(*window, items, 0), 3);
  EXPECT_EQ(toolkit.ShowPopupMenu(*window, items, 0), -1);  // hidden item
  EXPECT_EQ(toolkit.ShowPopupMenu(*window, items, 0), -1);  // separator
  EXPECT_EQ(toolkit.ShowPopupMenu(*window, items, 0), -1);  // no answer left
  ASSERT_EQ(toolkit.shown_menus().size(), 4u);
  EXPECT_EQ(toolkit.shown_menus()[0].chosen, 3);
  EXPECT_EQ(toolkit.shown_menus()[0].items[2].caption, "Add x to Exception List");
}

TEST_F(ToolkitTest, MovieRecordsCallsAndSendsCommandsThroughTheGate) {
  auto movie = toolkit.CreateMovie(*window, "shkMain", {15, 45, 6750, 4410});
  std::string heard;
  movie->on_fs_command = [&](const std::string&, const std::string& args) { heard = args; };
  movie->SetMovie("/p/main.swf");
  movie->GotoFrame(70);
  auto& headless = toolkit.Get<HeadlessMovie>("frmMain", "shkMain");
  EXPECT_EQ(headless.calls(), (std::vector<std::string>{"SetMovie /p/main.swf", "GotoFrame 70"}));
  EXPECT_TRUE(headless.SendFSCommand("", "cmdClose"));
  EXPECT_EQ(heard, "cmdClose");
  movie->on_fs_command = [](const std::string&, const std::string&) { throw ProgramEnded(0); };
  EXPECT_FALSE(headless.SendFSCommand("", "cmdClose"));
  EXPECT_TRUE(toolkit.gate().ended());
  movie->on_fs_command = [&](const std::string&, const std::string& args) { heard = args; };
  EXPECT_FALSE(headless.SendFSCommand("", "cmdLater"));
  EXPECT_EQ(heard, "cmdClose");
}

TEST_F(ToolkitTest, TrayIconRecordsFramesAndRaisesRequests) {
  auto tray = toolkit.CreateTrayIcon(*window, "TrayX1");
  int menus = 0;
  tray->on_menu_request = [&] { ++menus; };
  tray->SetIcon(3);
  tray->SetIcon(kMainIcon);
  auto& headless = toolkit.Get<HeadlessTrayIcon>("frmMain", "TrayX1");
  EXPECT_EQ(headless.icon_history(), (std::vector<int>{3, kMainIcon}));
  EXPECT_TRUE(headless.RaiseMenuRequest());
  EXPECT_TRUE(headless.RaiseOpenRequest());  // no handler: nothing happens
  EXPECT_EQ(menus, 1);
}

}  // namespace
}  // namespace quellwin

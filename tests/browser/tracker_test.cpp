// The window tracker: one sink per shell window, rebuilt on every opening and
// closing, and the windows it cannot attach.

#include "browser/window_sink.h"
#include "browser_fixture.h"

namespace quellwin::browser_test {
namespace {

using Keys = std::vector<std::string>;

class TrackerTest : public BrowserTest {};

TEST_F(TrackerTest, StartsEmptyAndHearsTheFirstWindow) {
  ASSERT_TRUE(OpenMain());
  EXPECT_EQ(Tracker().size(), 0u);
  EXPECT_EQ(Browser().shell_sinks(), 1u);
  ScriptedWindow& window = Open("www.example.com");
  EXPECT_EQ(Tracker().keys(), Keys{std::to_string(window.hwnd())});
  EXPECT_EQ(window.event_sinks(), 1u);
  EXPECT_EQ(window.document_sinks(), 1u);
}

TEST_F(TrackerTest, AttachesToWindowsOpenAtStartAndKeysThemInSignedDecimal) {
  ScriptedWindowSpec negative = WindowAt("a.example");
  negative.hwnd = -65536;
  ScriptedWindowSpec positive = WindowAt("b.example");
  positive.hwnd = 2147483647;
  Browser().OpenWindow(negative);
  Browser().OpenWindow(positive);
  ASSERT_TRUE(OpenMain());
  EXPECT_EQ(Tracker().keys(), (Keys{"-65536", "2147483647"}));
}

TEST_F(TrackerTest, EveryOpeningAndClosingRebuildsEverySink) {
  ASSERT_TRUE(OpenMain());
  ScriptedWindow& first = Open("first.example");
  ScriptedWindow& second = Open("second.example");
  // Attached once when it opened and once more when the second one did.
  EXPECT_EQ(first.calls(BrowserCall::HWND), 2);
  EXPECT_EQ(second.calls(BrowserCall::HWND), 1);
  EXPECT_EQ(first.event_sinks(), 1u);
  EXPECT_EQ(Browser().shell_sinks(), 1u);
  EXPECT_TRUE(first.RequestNewWindow());
  EXPECT_EQ(state().gSessionCount, 1);

  Browser().CloseWindow(second);
  EXPECT_EQ(Tracker().keys(), Keys{std::to_string(first.hwnd())});
  EXPECT_EQ(first.calls(BrowserCall::HWND), 3);
  EXPECT_EQ(second.event_sinks(), 0u);
  EXPECT_EQ(Browser().shell_sinks(), 1u);
}

TEST_F(TrackerTest, EventsOfAClosedWindowAreNotHandled) {
  ASSERT_TRUE(OpenMain());
  ScriptedWindow& window = Open("www.example.com");
  Browser().CloseWindow(window);
  state().gBlockArmed = true;
  EXPECT_FALSE(window.RequestNewWindow());
  window.MouseDown();
  window.LoadPage(Page("later.example"));
  EXPECT_EQ(state().gSessionCount, 0);
  EXPECT_TRUE(state().gBlockArmed);
  EXPECT_EQ(state().gCurrentDomain, "");
  EXPECT_TRUE(window.status_texts().empty());
}

TEST_F(TrackerTest, AWindowWithALaterPageGoesForwardAndStopsAtEveryRebuild) {
  ASSERT_TRUE(OpenMain());
  ScriptedWindowSpec with_history = WindowAt("back.example");
  with_history.forward = {Page("next.example"), Page("last.example")};
  ScriptedWindow& window = Browser().OpenWindow(with_history);
  ScriptedWindow& plain = Open("plain.example");
  const std::vector<BrowserWrite> twice = {
      {"GoForward", ""}, {"ExecWB", "30,2"}, {"GoForward", ""}, {"ExecWB", "30,2"}};
  EXPECT_EQ(window.writes(), twice);
  EXPECT_EQ(window.page().domain, "last.example");
  // Without a later page: tried, failed, nothing stopped.
  EXPECT_EQ(plain.calls(BrowserCall::GoForward), 1);
  EXPECT_TRUE(plain.writes().empty());
  EXPECT_EQ(plain.calls(BrowserCall::ExecWB), 0);
}

TEST_F(TrackerTest, WindowsThatCannotBeAttachedStayUntracked) {
  ScriptedWindowSpec broken = WindowAt("broken.example");
  broken.fail_every_call = true;
  ScriptedWindowSpec twin = WindowAt("twin.example");
  ScriptedWindow& good = Open("good.example");
  twin.hwnd = good.hwnd();
  ScriptedWindow& failing = Browser().OpenWindow(broken);
  ScriptedWindow& duplicate = Browser().OpenWindow(twin);
  Browser().SetNonBrowserItems(2);
  ASSERT_TRUE(OpenMain());
  EXPECT_EQ(Tracker().keys(), Keys{std::to_string(good.hwnd())});
  EXPECT_EQ(failing.event_sinks(), 0u);
  EXPECT_EQ(duplicate.event_sinks(), 0u);
  EXPECT_FALSE(duplicate.RequestNewWindow());
  EXPECT_TRUE(good.RequestNewWindow());
}

TEST_F(TrackerTest, AnUnreadableHandleLeavesOnlyThatWindowOut) {
  ASSERT_TRUE(OpenMain());
  ScriptedWindow& first = Open("first.example");
  first.SetFailing(BrowserCall::HWND, true);
  ScriptedWindow& second = Open("second.example");
  EXPECT_EQ(Tracker().keys(), Keys{std::to_string(second.hwnd())});
  first.SetFailing(BrowserCall::HWND, false);
  Tracker().RefreshWindows();
  EXPECT_EQ(Tracker().size(), 2u);
}

TEST_F(TrackerTest, ANonHtmlDocumentIsTrackedWithoutDocumentEvents) {
  ASSERT_TRUE(OpenMain());
  ScriptedWindowSpec folder;
  folder.page = {"file:///C:/", std::nullopt, {}};
  ScriptedWindow& window = Browser().OpenWindow(folder);
  EXPECT_EQ(Tracker().size(), 1u);
  EXPECT_EQ(window.document_sinks(), 0u);
  EXPECT_TRUE(window.RequestNewWindow());
}

TEST_F(TrackerTest, AFailedNewListKeepsTheOldOneListening) {
  ASSERT_TRUE(OpenMain());
  ScriptedWindow& window = Open("www.example.com");
  Browser().SetFailCreate(true);
  Open("other.example");
  EXPECT_EQ(Tracker().size(), 0u);
  EXPECT_EQ(Browser().shell_sinks(), 1u);
  Browser().SetFailCreate(false);
  Browser().CloseWindow(window);
  EXPECT_EQ(Tracker().size(), 1u);
}

TEST_F(TrackerTest, ReleasingTheTrackerDetachesEverything) {
  ASSERT_TRUE(OpenMain());
  ScriptedWindow& window = Open("www.example.com");
  main().IEWin.reset();
  EXPECT_EQ(window.event_sinks(), 0u);
  EXPECT_EQ(window.document_sinks(), 0u);
  EXPECT_EQ(Browser().shell_sinks(), 0u);
}

TEST_F(TrackerTest, AddBrowserRefusesATakenKey) {
  ASSERT_TRUE(OpenMain());
  ScriptedWindow& window = Open("www.example.com");
  auto shared = window.shared_from_this();
  EXPECT_ANY_THROW(Tracker().AddBrowser(shared));
  EXPECT_EQ(Tracker().size(), 1u);
  EXPECT_EQ(window.event_sinks(), 1u);
}

}  // namespace
}  // namespace quellwin::browser_test

// The verdict on new-window requests: gestures, Ctrl, the Exception List, and
// what a removal counts, shows and records.

#include <cstdint>
#include <limits>

#include "browser/verdict.h"
#include "browser_fixture.h"

namespace quellwin::browser_test {
namespace {

using browser_test::PrintTo;

class VerdictTest : public OnePageTest {
 protected:
  VerdictTest() : OnePageTest("www.example.com") {}
};

TEST_F(VerdictTest, CtrlHeldLetsTheWindowOpenAndLeavesTheFlagArmed) {
  Desktop().SetKeyDown(kVkControl, true);
  EXPECT_FALSE(page().RequestNewWindow());
  EXPECT_TRUE(state().gBlockArmed);
  EXPECT_EQ(state().gSessionCount, 0);
  EXPECT_TRUE(History().empty());
  // The next timer tick, Ctrl still down, disarms again.
  main().tmrObject->on_tick();
  EXPECT_FALSE(state().gBlockArmed);
}

TEST_F(VerdictTest, ClickLetsOneWindowThroughAndTheNextIsCancelled) {
  page().MouseDown();
  EXPECT_FALSE(page().RequestNewWindow());
  EXPECT_TRUE(state().gBlockArmed);
  EXPECT_TRUE(page().RequestNewWindow());
  EXPECT_EQ(state().gSessionCount, 1);
  EXPECT_EQ(page().requests(), (std::vector<bool>{false, true}));
}

// A window the browser saw no gesture for was not asked for by the click before
// it: the click opened its own window, and the page it opened asks on load.
TEST_F(VerdictTest, AClickDoesNotLetThroughAWindowTheBrowserSawNoGestureFor) {
  page().MouseDown();
  EXPECT_TRUE(page().RequestNewWindowWithoutGesture());
  EXPECT_EQ(state().gSessionCount, 1);
  EXPECT_EQ(History(), std::vector<std::string>{"http://www.example.com/index.html"});
  // The click still asks for the one window it made.
  EXPECT_FALSE(page().RequestNewWindow());
  EXPECT_TRUE(state().gBlockArmed);

  // Even with the button held over the page of the active browser.
  Desktop().AddWindow({700, "Internet Explorer_Server", 600, "", 0, 0, 800, 600});
  Desktop().AddWindow({600, "IEFrame", 0, "Example - Microsoft Internet Explorer", 0, 0, 1, 1});
  Desktop().SetForeground(600);
  Desktop().PointAt(700);
  Desktop().SetKeyDown(kVkLeftButton, true);
  EXPECT_TRUE(page().RequestNewWindowWithoutGesture());
  Desktop().SetKeyDown(kVkLeftButton, false);

  // Ctrl held and the Exception List still let it through.
  Desktop().SetKeyDown(kVkControl, true);
  EXPECT_FALSE(page().RequestNewWindowWithoutGesture());
  EXPECT_TRUE(state().gBlockArmed);
  Desktop().SetKeyDown(kVkControl, false);
  state().gExceptionList = {"example"};
  EXPECT_FALSE(page().RequestNewWindowWithoutGesture());
  EXPECT_EQ(state().gSessionCount, 2);
}

// The page last completed may be another window's (or none, while a page that
// arrived in a tab of its own is still loading): the requesting window's own
// page counts too.
TEST_F(VerdictTest, TheRequestingWindowsOwnDomainMatchesTheExceptionList) {
  state().gExceptionList = {"", "other.org", "EXAMPLE"};
  for (const char* current : {"", "ads.other.net"}) {
    SCOPED_TRACE(current);
    state().gCurrentDomain = current;
    EXPECT_FALSE(page().RequestNewWindowWithoutGesture());
    EXPECT_EQ(page().status_texts().back(),
              "Popup Window URL contains 'EXAMPLE' found in your Exception List.");
  }
  // The page last completed is tried first: its entry is the one named.
  state().gCurrentDomain = "www.other.org";
  EXPECT_FALSE(page().RequestNewWindow());
  EXPECT_EQ(page().status_texts().back(),
            "Popup Window URL contains 'other.org' found in your Exception List.");
  EXPECT_EQ(state().gSessionCount, 0);

  // A window without a readable document has no domain of its own.
  page().SetFailing(BrowserCall::Document, true);
  state().gCurrentDomain = "";
  EXPECT_TRUE(page().RequestNewWindow());
  EXPECT_EQ(state().gSessionCount, 1);
}

struct RemovalCase {
  const char* name;
  bool sound_on;
  int beeps;
  bool animation;
};

class RemovalTest : public VerdictTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalTest, PopupOnLoadIsCancelledCountedAndListedOnce) {
  state().gSoundOn = GetParam().sound_on;
  state().gHistoricalCount = 41;
  EXPECT_TRUE(page().RequestNewWindow());
  EXPECT_TRUE(page().RequestNewWindow());
  EXPECT_EQ(state().gSessionCount, 2);
  EXPECT_EQ(state().gHistoricalCount, 43);
  EXPECT_EQ(main().lblSession->text(), "Session: 2");
  EXPECT_EQ(main().lblHistorical->text(), "Historical: 43");
  EXPECT_EQ(History(), std::vector<std::string>{"http://www.example.com/index.html"});
  EXPECT_EQ(Beeps(), GetParam().beeps);
  EXPECT_EQ(main().tmrIcon->enabled(), GetParam().animation);
  EXPECT_TRUE(state().gBlockArmed);
}

INSTANTIATE_TEST_SUITE_P(Sound, RemovalTest,
                         ::testing::Values(RemovalCase{"SoundOnBeeps", true, 2, false},
                                           RemovalCase{"SoundOffAnimates", false, 0, true}),
                         CaseName());

struct ExceptionCase {
  const char* name;
  std::string domain;
  std::vector<std::string> entries;
  // The entry the status text names; empty when the window is cancelled.
  std::string named;
};

// The requesting page's own domain matches none of the entries: the page last
// completed decides.
class ExceptionTest : public OnePageTest, public ::testing::WithParamInterface<ExceptionCase> {
 protected:
  ExceptionTest() : OnePageTest("unlisted.test") {}
};

TEST_P(ExceptionTest, DomainContainingAnEntryLetsTheWindowOpen) {
  const ExceptionCase& c = GetParam();
  state().gCurrentDomain = c.domain;
  state().gExceptionList = c.entries;
  const bool cancelled = page().RequestNewWindow();
  if (c.named.empty()) {
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(state().gSessionCount, 1);
    EXPECT_TRUE(page().status_texts().empty());
  } else {
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(state().gSessionCount, 0);
    EXPECT_TRUE(History().empty());
    EXPECT_EQ(page().status_texts(),
              std::vector<std::string>{"Popup Window URL contains '" + c.named +
                                       "' found in your Exception List."});
  }
  EXPECT_TRUE(state().gBlockArmed);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ExceptionTest,
    ::testing::Values(
        ExceptionCase{
            "LowerEntryEndsCapitalDomain", "WWW.EXAMPLE.COM", {"example.com"}, "example.com"},
        ExceptionCase{"InnerPieceInAnyCase", "www.example.com", {"", "xAmPl"}, "xAmPl"},
        ExceptionCase{
            "FirstMatchIsNamed", "ads.example.com", {"other.org", "ads", "example"}, "ads"},
        ExceptionCase{"EntryLongerThanDomain", "example.com", {"www.example.com"}, ""},
        ExceptionCase{"EmptyDomainMatchesNothing", "", {"example.com"}, ""},
        ExceptionCase{"EmptyListCancels", "www.example.com", {""}, ""},
        ExceptionCase{"NoListAtAllCancels", "www.example.com", {}, ""}),
    CaseName());

TEST_F(VerdictTest, CountersStopAtTheirMaximum) {
  state().gSessionCount = std::numeric_limits<std::int16_t>::max();
  state().gHistoricalCount = 100;
  EXPECT_TRUE(page().RequestNewWindow());
  EXPECT_EQ(state().gSessionCount, 32767);
  EXPECT_EQ(state().gHistoricalCount, 101);
  EXPECT_EQ(main().lblSession->text(), "Session: 32767");

  state().gHistoricalCount = std::numeric_limits<std::int32_t>::max();
  EXPECT_TRUE(page().RequestNewWindow());
  EXPECT_EQ(state().gHistoricalCount, 2147483647);
  EXPECT_EQ(main().lblHistorical->text(), "Historical: 2147483647");
}

TEST_F(VerdictTest, AGestureInProgressAtTheRequestCounts) {
  // The left button held on the page's own window of the active browser.
  Desktop().AddWindow({700, "Internet Explorer_Server", 600, "", 0, 0, 800, 600});
  Desktop().AddWindow({600, "IEFrame", 0, "Example - Microsoft Internet Explorer", 0, 0, 1, 1});
  Desktop().SetForeground(600);
  Desktop().PointAt(700);
  Desktop().SetKeyDown(kVkLeftButton, true);
  EXPECT_FALSE(page().RequestNewWindow());
  EXPECT_EQ(state().gSessionCount, 0);
}

TEST_F(VerdictTest, AnUnreadableAddressIsNotListedButStillCounted) {
  page().SetFailing(BrowserCall::LocationURL, true);
  EXPECT_TRUE(page().RequestNewWindow());
  EXPECT_EQ(state().gSessionCount, 1);
  EXPECT_TRUE(History().empty());
}

TEST_F(VerdictTest, AWindowLetThroughIsWatchedInTurn) {
  page().MouseDown();
  ASSERT_FALSE(page().RequestNewWindow(WindowAt("popup.example.net")));
  ScriptedWindow& opened = *page().last_opened();
  EXPECT_EQ(Tracker().size(), 2u);
  EXPECT_TRUE(opened.RequestNewWindow());
  EXPECT_EQ(History(), std::vector<std::string>{"http://popup.example.net/index.html"});
}

}  // namespace
}  // namespace quellwin::browser_test

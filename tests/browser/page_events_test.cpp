// Page events: the current domain, the Ctrl hint, re-arming, Normalize, and a
// browser object that fails on every call.

#include "browser/page_events.h"
#include "browser/skip_step.h"
#include "browser_fixture.h"

namespace quellwin::browser_test {
namespace {

using browser_test::PrintTo;

class PageEventsTest : public BrowserTest {
 protected:
  PageEventsTest() {
    Start();
    window_ = &Open("start.example");
  }
  ScriptedWindow& window() { return *window_; }
  ScriptedWindow* window_ = nullptr;
};

TEST_F(PageEventsTest, AFinishedPageSetsTheDomainAndTheHintOnce) {
  window().LoadPage(Page("www.example.com"));
  EXPECT_EQ(State().gCurrentDomain, "www.example.com");
  EXPECT_EQ(window().status_texts(),
            std::vector<std::string>{"Press and hold the Ctrl key to disable Quellwin."});
  // The last window to finish a page sets the domain for all.
  ScriptedWindow& other = Open("x.example");
  other.LoadPage(Page("news.example.org"));
  EXPECT_EQ(State().gCurrentDomain, "news.example.org");
  EXPECT_EQ(window().status_texts().size(), 1u);
}

TEST_F(PageEventsTest, FramesLeaveTheTopPagesDomain) {
  window().LoadPage(Page("top.example", {"ads.example.net", "frame.example.org"}));
  EXPECT_EQ(State().gCurrentDomain, "top.example");
  EXPECT_EQ(window().status_texts().size(), 1u);
  // A frame of the next page finishing first still finds the previous document.
  window().Navigate(Page("next.example", {"inner.example"}));
  window().FireDocumentComplete(0);
  EXPECT_EQ(State().gCurrentDomain, "top.example");
  window().FireDocumentComplete();
  EXPECT_EQ(State().gCurrentDomain, "next.example");
  window().FireDocumentComplete(0);
  EXPECT_EQ(State().gCurrentDomain, "next.example");
}

TEST_F(PageEventsTest, ANonHtmlDocumentKeepsThePreviousDomain) {
  window().LoadPage(Page("www.example.com"));
  window().LoadPage({"file:///C:/Documents/", std::nullopt, {}});
  EXPECT_EQ(State().gCurrentDomain, "www.example.com");
  EXPECT_EQ(window().status_texts().size(), 2u);
  // Without a document there are no mouse events either.
  EXPECT_EQ(window().document_sinks(), 0u);
}

TEST_F(PageEventsTest, AnUnreadableDomainKeepsThePreviousOne) {
  window().LoadPage(Page("www.example.com"));
  window().SetFailing(BrowserCall::DocumentDomain, true);
  window().LoadPage(Page("other.example"));
  EXPECT_EQ(State().gCurrentDomain, "www.example.com");
}

TEST_F(PageEventsTest, MouseEventsOfTheNewPageCountOnceItHasFinished) {
  window().LoadPage(Page("www.example.com"));
  window().MouseDown();
  EXPECT_FALSE(State().gBlockArmed);
  window().MouseMove();
  EXPECT_TRUE(State().gBlockArmed);
  // Navigations re-arm, top page or frame.
  window().MouseDown();
  window().FireNavigateComplete();
  EXPECT_TRUE(State().gBlockArmed);
  window().LoadPage(Page("frames.example", {"inner.example"}));
  window().MouseDown();
  window().FireNavigateComplete(0);
  EXPECT_TRUE(State().gBlockArmed);
}

struct NormalizeCase {
  const char* name;
  bool normalize;
  ScriptedWindowSpec window;
  std::vector<BrowserWrite> writes;
};

ScriptedWindowSpec Kiosk() {
  ScriptedWindowSpec spec = WindowAt("kiosk.example");
  spec.full_screen = true;
  spec.menu_bar = false;
  spec.tool_bar = 0;
  spec.status_bar = false;
  spec.resizable = false;
  return spec;
}

ScriptedWindowSpec NoStatusBar() {
  ScriptedWindowSpec spec = WindowAt("bare.example");
  spec.status_bar = false;
  return spec;
}

class NormalizeTest : public BrowserTest, public ::testing::WithParamInterface<NormalizeCase> {};

TEST_P(NormalizeTest, ADownloadWritesOnlyWhatDiffers) {
  Start();
  State().gNormalize = GetParam().normalize;
  ScriptedWindow& window = Browser().OpenWindow(GetParam().window);
  window.FireDownloadBegin();
  EXPECT_EQ(window.writes(), GetParam().writes);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, NormalizeTest,
    ::testing::Values(NormalizeCase{"FullScreenWithoutBars",
                                    true,
                                    Kiosk(),
                                    {{"FullScreen", "False"},
                                     {"MenuBar", "True"},
                                     {"ToolBar", "1"},
                                     {"StatusBar", "True"},
                                     {"Resizable", "True"}}},
                      NormalizeCase{
                          "OnlyTheMissingBar", true, NoStatusBar(), {{"StatusBar", "True"}}},
                      NormalizeCase{"NormalWindowUntouched", true, WindowAt("plain.example"), {}},
                      NormalizeCase{"NormalizeOff", false, Kiosk(), {}}),
    CaseName());

TEST_F(PageEventsTest, AFailingPropertyIsSkipped) {
  ScriptedWindow& kiosk = Browser().OpenWindow(Kiosk());
  State().gNormalize = true;
  kiosk.SetFailing(BrowserCall::MenuBar, true);
  kiosk.SetFailing(BrowserCall::SetToolBar, true);
  kiosk.FireDownloadBegin();
  EXPECT_EQ(kiosk.writes(),
            (std::vector<BrowserWrite>{
                {"FullScreen", "False"}, {"StatusBar", "True"}, {"Resizable", "True"}}));
}

TEST_F(PageEventsTest, AWindowFailingEveryCallChangesNothingButTheVerdict) {
  window().LoadPage(Page("www.example.com"));
  State().gNormalize = true;
  window().SetFailEveryCall(true);
  window().LoadPage(Page("other.example"));
  window().FireDownloadBegin();
  EXPECT_EQ(State().gCurrentDomain, "www.example.com");
  EXPECT_EQ(window().status_texts().size(), 1u);
  EXPECT_TRUE(window().RequestNewWindow());
  EXPECT_EQ(State().gSessionCount, 1);
  EXPECT_TRUE(History().empty());
}

TEST(SkipFailing, SkipsFailuresButNotTheProgramsEnd) {
  EXPECT_TRUE(SkipFailing([] {}));
  EXPECT_FALSE(SkipFailing([] { throw BrowserError("closed"); }));
  EXPECT_FALSE(SkipFailing([] { throw 42; }));
  EXPECT_THROW(SkipFailing([] { throw ProgramEnded(1); }), ProgramEnded);
}

}  // namespace
}  // namespace quellwin::browser_test

// Page events: the current domain, the Ctrl hint, re-arming, Normalize, and a
// browser object that fails on every call.

#include "browser/page_events.h"
#include "browser/skip_step.h"
#include "browser_fixture.h"

namespace quellwin::browser_test {
namespace {

using browser_test::PrintTo;

class PageEventsTest : public OnePageTest {
 protected:
  PageEventsTest() : OnePageTest("start.example") {}
};

TEST_F(PageEventsTest, AFinishedPageSetsTheDomainAndTheHintOnce) {
  page().LoadPage(Page("www.example.com"));
  EXPECT_EQ(state().gCurrentDomain, "www.example.com");
  EXPECT_EQ(page().status_texts(),
            std::vector<std::string>{"Press and hold the Ctrl key to disable Quellwin."});
  // The last window to finish a page sets the domain for all.
  ScriptedWindow& other = Open("x.example");
  other.LoadPage(Page("news.example.org"));
  EXPECT_EQ(state().gCurrentDomain, "news.example.org");
  EXPECT_EQ(page().status_texts().size(), 1u);
}

TEST_F(PageEventsTest, FramesLeaveTheTopPagesDomain) {
  page().LoadPage(Page("top.example", {"ads.example.net", "frame.example.org"}));
  EXPECT_EQ(state().gCurrentDomain, "top.example");
  EXPECT_EQ(page().status_texts().size(), 1u);
  // A frame of the next page finishing first still finds the previous document.
  page().Navigate(Page("next.example", {"inner.example"}));
  page().FireDocumentComplete(0);
  EXPECT_EQ(state().gCurrentDomain, "top.example");
  page().FireDocumentComplete();
  EXPECT_EQ(state().gCurrentDomain, "next.example");
  page().FireDocumentComplete(0);
  EXPECT_EQ(state().gCurrentDomain, "next.example");
}

TEST_F(PageEventsTest, ANonHtmlDocumentKeepsThePreviousDomain) {
  page().LoadPage(Page("www.example.com"));
  page().LoadPage({"file:///C:/Documents/", std::nullopt, {}});
  EXPECT_EQ(state().gCurrentDomain, "www.example.com");
  EXPECT_EQ(page().status_texts().size(), 2u);
  // Without a document there are no mouse events either.
  EXPECT_EQ(page().document_sinks(), 0u);
}

TEST_F(PageEventsTest, AnUnreadableDomainKeepsThePreviousOne) {
  page().LoadPage(Page("www.example.com"));
  page().SetFailing(BrowserCall::DocumentDomain, true);
  page().LoadPage(Page("other.example"));
  EXPECT_EQ(state().gCurrentDomain, "www.example.com");
}

TEST_F(PageEventsTest, MouseEventsOfTheNewPageCountOnceItHasFinished) {
  page().LoadPage(Page("www.example.com"));
  page().MouseDown();
  EXPECT_FALSE(state().gBlockArmed);
  page().MouseMove();
  EXPECT_TRUE(state().gBlockArmed);
  // Navigations re-arm, top page or frame.
  page().MouseDown();
  page().FireNavigateComplete();
  EXPECT_TRUE(state().gBlockArmed);
  page().LoadPage(Page("frames.example", {"inner.example"}));
  page().MouseDown();
  page().FireNavigateComplete(0);
  EXPECT_TRUE(state().gBlockArmed);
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
  ASSERT_TRUE(OpenMain());
  state().gNormalize = GetParam().normalize;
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
  state().gNormalize = true;
  kiosk.SetFailing(BrowserCall::MenuBar, true);
  kiosk.SetFailing(BrowserCall::SetToolBar, true);
  kiosk.FireDownloadBegin();
  EXPECT_EQ(kiosk.writes(),
            (std::vector<BrowserWrite>{
                {"FullScreen", "False"}, {"StatusBar", "True"}, {"Resizable", "True"}}));
}

TEST_F(PageEventsTest, AWindowFailingEveryCallChangesNothingButTheVerdict) {
  page().LoadPage(Page("www.example.com"));
  state().gNormalize = true;
  page().SetFailEveryCall(true);
  page().LoadPage(Page("other.example"));
  page().FireDownloadBegin();
  EXPECT_EQ(state().gCurrentDomain, "www.example.com");
  EXPECT_EQ(page().status_texts().size(), 1u);
  EXPECT_TRUE(page().RequestNewWindow());
  EXPECT_EQ(state().gSessionCount, 1);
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

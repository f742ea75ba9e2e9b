// The browser layer against a real headless Chromium: every new window with an
// opener is held and ruled on; cancelled ones never load nor run.
#include <QJsonArray>
#include <QJsonDocument>

#include <ostream>

#include "layer_fixture.h"

namespace quellwin::chromium::testing {
namespace {

// The popup's page reports that its script ran.
const QByteArray kPopupPage =
    "<html><body>popup<script>new Image().src = '/beacon?ran=' + location.search.slice(1);"
    "</script></body></html>";

QByteArray Script(const QString& js) {
  return ("<html><body style='margin:0'><div id=box style='width:400px;height:300px'>page</div>"
          "<script>" +
          js + "</script></body></html>")
      .toUtf8();
}

class PopupCase : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    server_.AddPage("/popup.html", kPopupPage);
  }
  QString PopupUrl(const char* key) const { return Site("b.test") + "/popup.html?" + key; }
  void ExpectNothingEscaped(const char* key) {
    Pump(400);
    EXPECT_EQ(server_.CountRequests(QString("/popup.html?") + key), 0);
    EXPECT_EQ(server_.CountRequests(QString("ran=") + key), 0);
    EXPECT_EQ(cdp_->CountPages(), static_cast<int>(watcher_->size()));
  }
};

TEST_F(PopupCase, OnLoadIsCancelledBeforeItLoadsAndTheOpenerGoesOn) {
  server_.AddPage("/onload.html", Script("var w = window.open('" + PopupUrl("onload") +
                                         "'); document.title = 'after ' + (w === null);"));
  const auto tab = OpenTab("/onload.html");
  ASSERT_TRUE(WaitUntil([&] { return watcher_->record.cancelled == 1; }));
  ExpectNothingEscaped("onload");
  ASSERT_EQ(watcher_->record.cancelled_openers.size(), 1u);
  EXPECT_EQ(watcher_->record.cancelled_openers[0], (Site("a.test") + "/onload.html").toStdString());
  const auto session = cdp_->Attach(tab);
  EXPECT_TRUE(WaitUntil([&] {
    return cdp_->Evaluate(session, "document.title").value("value").toString().startsWith("after");
  })) << "the opener stayed frozen";
  ASSERT_EQ(decisions_.size(), 1u);
  EXPECT_EQ(decisions_[0].url, PopupUrl("onload"));
}

struct HeldCase {
  const char* name;
  const char* key;
  int popups;
  const char* script;  // %1 is the popup's address
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const HeldCase& c, std::ostream* out) {
  *out << c.name;
}

class EveryKindIsHeld : public PopupCase, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(EveryKindIsHeld, AndCancelledWithoutARequest) {
  const auto& c = GetParam();
  server_.AddPage("/inner.html", Script("window.open('" + PopupUrl("iframe") + "');"));
  auto script = QString(c.script).replace("%IFRAME", Site("c.test") + "/inner.html");
  server_.AddPage("/opener.html", Script(script.replace("%1", PopupUrl(c.key))));
  OpenTab("/opener.html");
  ASSERT_TRUE(WaitUntil([&] { return watcher_->record.cancelled >= c.popups; }, 30000))
      << watcher_->record.cancelled << " of " << c.popups;
  ExpectNothingEscaped(c.key);
  EXPECT_EQ(watcher_->record.cancelled, c.popups);
  EXPECT_EQ(protocol_->held_popups(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EveryKindIsHeld,
    ::testing::Values(
        HeldCase{"noopener", "noopener", 1, "window.open('%1', '_blank', 'noopener');"},
        HeldCase{"blank_link", "link", 1,
                 "var a = document.createElement('a'); a.href = '%1'; a.target = '_blank';"
                 "document.body.appendChild(a); a.click();"},
        HeldCase{"opener_link", "rel", 1,
                 "var a = document.createElement('a'); a.href = '%1'; a.target = '_blank';"
                 "a.rel = 'opener'; document.body.appendChild(a); a.click();"},
        HeldCase{"cross_site_iframe", "iframe", 1,
                 "var f = document.createElement('iframe'); f.src = '%IFRAME';"
                 "document.body.appendChild(f);"},
        HeldCase{"hundred_in_a_loop", "loop", 100,
                 "for (var i = 0; i < 100; ++i) window.open('%1' + i);"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(PopupCase, AClickLetsItThroughAndItBecomesAWindow) {
  server_.AddPage("/click.html", Script("document.getElementById('box').onclick = function () {"
                                        " window.open('" +
                                        PopupUrl("click") + "'); };"));
  const auto tab = OpenTab("/click.html");
  ASSERT_TRUE(WaitLoaded(tab, "/click.html"));
  const auto session = cdp_->Attach(tab);
  cdp_->Call("Input.dispatchMouseEvent", {{"type", "mouseMoved"}, {"x", 20}, {"y", 20}}, session);
  cdp_->Click(session, 50, 50);
  ASSERT_TRUE(WaitUntil([&] { return server_.CountRequests("ran=click") == 1; }));
  EXPECT_EQ(watcher_->record.cancelled, 0);
  EXPECT_GE(watcher_->record.mouse_downs, 1);
  EXPECT_GE(watcher_->record.mouse_moves, 1);
  EXPECT_TRUE(WaitUntil([&] { return watcher_->size() == 3; }));
}

TEST_F(PopupCase, AChainIsJudgedAtEveryStep) {
  server_.AddPage("/chain2.html", Script("window.open('" + PopupUrl("chain") + "');"));
  server_.AddPage("/chain1.html", Script("document.getElementById('box').onclick = function () {"
                                         " window.open('" +
                                         Site("b.test") + "/chain2.html'); };"));
  const auto tab = OpenTab("/chain1.html");
  ASSERT_TRUE(WaitLoaded(tab, "/chain1.html"));
  cdp_->Click(cdp_->Attach(tab), 50, 50);
  ASSERT_TRUE(WaitUntil([&] { return watcher_->record.cancelled == 1; }));
  ExpectNothingEscaped("chain");
  EXPECT_EQ(server_.CountRequests("/chain2.html"), 1);
  EXPECT_EQ(watcher_->record.cancelled_openers.back(),
            (Site("b.test") + "/chain2.html").toStdString());
}

TEST_F(LayerTest, AFramesetEndsWithTheTopPagesDomain) {
  server_.AddPage("/frame.html", "<html><body>frame</body></html>");
  server_.AddPage("/frames.html",
                  ("<html><frameset cols='50%,50%'><frame src='" + Site("b.test") +
                   "/frame.html'><frame src='" + Site("c.test") + "/frame.html'></frameset></html>")
                      .toUtf8());
  OpenTab("/frames.html");
  ASSERT_TRUE(WaitUntil([&] {
    return watcher_->record.last_domain == "a.test" && watcher_->record.frame_documents >= 2;
  }));
  Pump(300);
  EXPECT_EQ(watcher_->record.last_domain, "a.test");
  EXPECT_GE(watcher_->record.navigations, 3);
}

TEST_F(LayerTest, StatusTextIsABubbleThePageCannotRead) {
  watcher_->status_on_complete = "Press and hold the Ctrl key to disable Quellwin.";
  server_.AddPage("/plain.html", Script(""));
  const auto tab = OpenTab("/plain.html");
  const auto session = cdp_->Attach(tab);
  ASSERT_TRUE(WaitUntil([&] {
    const auto tree = cdp_->Call("DOM.getDocument", {{"depth", -1}, {"pierce", true}}, session);
    return QJsonDocument(tree).toJson().contains("Press and hold the Ctrl key");
  }));
  EXPECT_EQ(cdp_->Evaluate(session,
                           "document.documentElement.innerHTML.includes('Ctrl') ||"
                           " [...document.querySelectorAll('*')].some(e => e.shadowRoot)")
                .value("value")
                .toBool(),
            false);
}

TEST_F(LayerTest, NormalizeLeavesAFullScreenThePageEntered) {
  watcher_->normalize = true;
  server_.AddPage("/next.html", Script(""));
  server_.AddPage(
      "/full.html",
      Script("document.getElementById('box').onclick = function () {"
             " document.documentElement.requestFullscreen().then(function () {"
             " setTimeout(function () { location.href = '/next.html'; }, 300); }); };"));
  const auto tab = OpenTab("/full.html");
  ASSERT_TRUE(WaitLoaded(tab, "/full.html"));
  cdp_->Click(cdp_->Attach(tab), 50, 50);
  ASSERT_TRUE(WaitUntil([&] { return cdp_->WindowState(tab) == "fullscreen"; }));
  ASSERT_TRUE(WaitUntil([&] { return server_.CountRequests("/next.html") == 1; }));
  EXPECT_TRUE(WaitUntil([&] { return cdp_->WindowState(tab) == "normal"; }));
}

TEST_F(LayerTest, GoForwardFollowsTheHistoryAndFailsAtItsEnd) {
  server_.AddPage("/one.html", Script(""));
  server_.AddPage("/two.html", Script(""));
  const auto tab = OpenTab("/one.html");
  const auto session = cdp_->Attach(tab);
  ASSERT_TRUE(WaitLoaded(tab, "/one.html"));
  cdp_->Evaluate(session, "location.href = '/two.html'");
  ASSERT_TRUE(WaitLoaded(tab, "/two.html"));
  cdp_->Evaluate(session, "history.back()");
  ASSERT_TRUE(WaitLoaded(tab, "/one.html"));
  Pump(300);
  std::shared_ptr<PageMirror> window;
  for (auto& w : protocol_->Windows()) {
    if (w->target_id() == tab) {
      window = w;
    }
  }
  ASSERT_TRUE(window);
  window->GoForward();
  ASSERT_TRUE(WaitUntil([&] { return window->LocationURL().ends_with("/two.html"); }));
  Pump(200);
  EXPECT_THROW(window->GoForward(), BrowserError);
}

TEST_F(PopupCase, TheBrowserKilledAndStartedAgainIsWatchedAgain) {
  server_.AddPage("/before.html", Script("window.open('" + PopupUrl("before") + "');"));
  server_.AddPage("/onload.html", Script("window.open('" + PopupUrl("again") + "');"));
  OpenTab("/before.html");
  ASSERT_TRUE(WaitUntil([&] { return watcher_->record.cancelled == 1; }));
  cdp_.reset();
  chromium_.Kill();
  ASSERT_TRUE(WaitUntil([&] { return watcher_->size() == 0 && !protocol_->connected(); }));
  Pump(500);  // the layer keeps trying meanwhile
  chromium_.Start();
  ASSERT_FALSE(HasFatalFailure());
  cdp_ = std::make_unique<TestCdpClient>(chromium_.endpoint());
  ASSERT_TRUE(WaitUntil([&] { return protocol_->connected() && watcher_->size() >= 1; }));
  OpenTab("/onload.html");
  ASSERT_TRUE(WaitUntil([&] { return watcher_->record.cancelled == 2; }));
  ExpectNothingEscaped("again");
  EXPECT_EQ(watcher_->record.cancelled, 2);
}

TEST_F(PopupCase, AReconnectFindsTheOpenWindowsAgain) {
  OpenTab("/popup.html?first");
  ASSERT_TRUE(WaitUntil([&] { return watcher_->size() == 2; }));
  const auto handles = [&] {
    std::vector<std::int32_t> all;
    for (auto& w : protocol_->Windows()) {
      all.push_back(w->HWND());
    }
    return all;
  };
  const auto before = handles();
  client_->Stop();
  ASSERT_TRUE(WaitUntil([&] { return watcher_->size() == 0; }));
  client_->Start();
  ASSERT_TRUE(WaitUntil([&] { return watcher_->size() == 2; }));
  auto after = handles();
  std::sort(after.begin(), after.end());
  auto sorted_before = before;
  std::sort(sorted_before.begin(), sorted_before.end());
  EXPECT_EQ(after, sorted_before) << "a window's handle stays the same";
}

}  // namespace
}  // namespace quellwin::chromium::testing

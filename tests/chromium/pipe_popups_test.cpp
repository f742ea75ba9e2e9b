// Every kind of popup with the browser's own blocker on: the ones it stops reach
// the verdict through Page.windowOpen, the ones with a gesture are held at birth;
// each gives the verdict's outcome and nothing cancelled loads or runs.
#include <ostream>

#include "pipe_fixture.h"
#include "x_map_watch.h"

namespace quellwin::chromium::testing {
namespace {

const QByteArray kPopupPage =
    "<html><body>popup<script>new Image().src = '/beacon?ran=' + location.search.slice(1) +"
    " '&opener=' + (window.opener !== null);</script></body></html>";

QByteArray Page(const QString& js) {
  return ("<html><body style='margin:0'><div id=box style='width:400px;height:300px'>page</div>"
          "<script>" +
          js + "</script></body></html>")
      .toUtf8();
}

struct KindCase {
  const char* name;
  const char* script;  // %1: the popup's address; %IFRAME, %CHAIN: pages of other sites
  bool click = false;
  bool ctrl = false;
  const char* exception = "";
  int asked = 1;  // new-window requests the verdict sees
  int cancelled = 1;
  int loaded = 0;  // popups whose page ran
};

void PrintTo(const KindCase& c, std::ostream* out) {
  *out << c.name;
}

class EveryKind : public PipeLayerTest, public ::testing::WithParamInterface<KindCase> {};

// The opener asks once its page has loaded, so that the verdict knows its domain.
constexpr const char* kAfterLoad =
    "onload = function () { setTimeout(function () { window.open('%1'); }, 300); };";

TEST_P(EveryKind, GivesTheVerdictsOutcome) {
  const auto& c = GetParam();
  const auto popup = Site("b.test") + "/popup.html?" + c.name;
  server_.AddPage("/popup.html", kPopupPage);
  server_.AddPage("/inner.html", Page("window.open('" + popup + "');"));
  server_.AddPage("/chain2.html", Page("window.open('" + popup + "');"));
  auto script = QString(c.script)
                    .replace("%AFTERLOAD", kAfterLoad)
                    .replace("%IFRAME", Site("c.test") + "/inner.html")
                    .replace("%CHAIN", Site("b.test") + "/chain2.html")
                    .replace("%1", popup);
  server_.AddPage("/opener.html", Page(script));
  StartBrowser({});
  auto* screen = HeadfulMapWatch();
  if (screen) {
    screen->Start();
  }
  watcher_->ctrl_held = c.ctrl;
  if (*c.exception) {
    watcher_->exceptions = {c.exception};
  }
  protocol_->OpenAddress(Site("a.test") + "/opener.html", false);
  if (c.click) {
    ASSERT_TRUE(WaitLoaded("/opener.html"));
    auto opener = WindowAt("/opener.html");
    Call("Input.dispatchMouseEvent", {{"type", "mouseMoved"}, {"x", 20}, {"y", 20}},
         opener->session_id());
    Click(opener, 50, 50);
  }
  ASSERT_TRUE(WaitUntil([&] { return watcher_->record.new_window_requests >= c.asked; }, 20000))
      << watcher_->record.new_window_requests << " of " << c.asked << " requests";
  WaitUntil([&] { return server_.CountRequests(QString("ran=") + c.name) >= c.loaded; });
  Pump(600);
  EXPECT_EQ(watcher_->record.new_window_requests, c.asked);
  EXPECT_EQ(watcher_->record.cancelled, c.cancelled);
  EXPECT_EQ(server_.CountRequests(QString("ran=") + c.name), c.loaded);
  EXPECT_EQ(server_.CountRequests("/popup.html?"), c.loaded) << "a cancelled popup was requested";
  EXPECT_EQ(protocol_->held_popups(), 0u);
  EXPECT_EQ(CountPages(), static_cast<int>(watcher_->size()));
  const bool let_through_window = c.ctrl || *c.exception;
  if (let_through_window) {
    EXPECT_EQ(server_.CountRequests("opener=false"), 1) << "let through without its opener";
  }
  if (screen) {
    // The opener's window, and the new one of a window let through; popups in
    // tabs add none.
    screen->Drain();
    RecordProperty("mapped_windows", screen->maps());
    EXPECT_EQ(screen->maps(), let_through_window ? 2 : 1) << "a cancelled popup was mapped";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EveryKind,
    ::testing::Values(
        KindCase{"non_gesture", "window.open('%1');"},
        KindCase{"click",
                 "document.getElementById('box').onclick = function () { window.open('%1'); };",
                 true, false, "", 1, 0, 1},
        KindCase{"ctrl", "window.open('%1');", false, true, "", 1, 0, 1},
        KindCase{"exception_domain", "%AFTERLOAD", false, false, "a.te", 1, 0, 1},
        KindCase{"cross_site_iframe",
                 "var f = document.createElement('iframe'); f.src = '%IFRAME';"
                 "document.body.appendChild(f);"},
        KindCase{"noopener", "window.open('%1', '_blank', 'noopener');"},
        KindCase{"blank_link_by_script",
                 "var a = document.createElement('a'); a.href = '%1'; a.target = '_blank';"
                 "document.body.appendChild(a); a.click();"},
        KindCase{"form_to_blank",
                 "var f = document.createElement('form'); f.action = '%1'; f.target = '_blank';"
                 "f.method = 'get'; document.body.appendChild(f); f.submit();"},
        KindCase{"burst_of_20", "for (var i = 0; i < 20; ++i) window.open('%1&n=' + i);", false,
                 false, "", 20, 20, 0},
        KindCase{"chain",
                 "document.getElementById('box').onclick = function () { window.open('%CHAIN'); };",
                 true, false, "", 2, 1, 0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace quellwin::chromium::testing

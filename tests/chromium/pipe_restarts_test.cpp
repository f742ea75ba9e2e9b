// The browser killed and started again many times in one run, at every moment
// around its pages' window.open: each popup asked for is counted at most once
// (only one the browser died holding goes uncounted), none escapes, and no
// opener is left frozen.
#include <signal.h>

#include <QDir>
#include <QUrlQuery>
#include <cstdio>
#include <map>
#include <set>

#include "pipe_fixture.h"

namespace quellwin::chromium::testing {
namespace {

int Runs() {
  const int runs = qEnvironmentVariableIntValue("QUELLWIN_KILL_RUNS");
  return runs > 0 ? runs : 100;
}

class Restarts : public PipeLayerTest {
 protected:
  // Every window answers script and its timer is still running.
  void ExpectNoOpenerFrozen() {
    for (const auto& window : protocol_->Windows()) {
      if (!QString::fromStdString(window->LocationURL()).contains("/ticking.html")) {
        continue;
      }
      const auto before = Evaluate(window, "ticks").value("value").toInt(-1);
      Pump(200);
      const auto after = Evaluate(window, "ticks").value("value").toInt(-1);
      EXPECT_GE(before, 0) << "an opener does not answer script";
      EXPECT_GT(after, before) << "an opener's timers stopped";
    }
  }
};

TEST_F(Restarts, EveryPopupIsCountedOnceNoneEscapesAndNoOpenerIsLeftFrozen) {
  options_.crash_restart_gap_ms = 0;
  server_.AddPage("/popup.html", "<html><body><script>new Image().src = '/ran';</script></body>");
  // The page tells the server before it asks, so that every ask is known.
  server_.AddPage("/ticking.html",
                  "<html><body><script>var ticks = 0; setInterval(function () { ++ticks; }, 20);"
                  "onload = function () { var id = Date.now() + '-' + Math.random();"
                  " var x = new XMLHttpRequest(); x.open('GET', '/asked?id=' + id, false);"
                  " x.send(); window.open('/popup.html?id=' + id); };</script></body></html>");
  const auto page = Site("a.test") + "/ticking.html";
  StartBrowser({page});
  std::multiset<QString> counted;
  protocol_->on_popup_decided = [&](const PopupDecision& d) {
    EXPECT_TRUE(d.cancelled);
    counted.insert(QUrlQuery(QUrl(d.url).query()).queryItemValue("id"));
  };
  const int runs = Runs();
  for (int run = 0; run < runs; ++run) {
    // Kill at every moment from the start to well after the load.
    ASSERT_TRUE(WaitUntil([&] { return browser_->running(); }));
    Pump((run * 137) % 1500);
    ::kill(browser_->pid(), SIGKILL);
    ASSERT_TRUE(WaitUntil([&] { return ends_.size() == static_cast<std::size_t>(run + 1); }))
        << "run " << run << ": the crash was not reported";
    if (run % 10 == 9) {
      // Now and then a session to restore that has not grown with every restart.
      QDir(options_.launch.profile_folder + "/Default/Sessions").removeRecursively();
    }
    ASSERT_FALSE(browser_->Open(page));
  }
  ASSERT_TRUE(WaitUntil([&] { return WindowAt("/ticking.html") != nullptr; }, 20000));
  Pump(1500);
  ExpectNoOpenerFrozen();

  std::set<QString> asked;
  for (const auto& request : server_.requests()) {
    if (request.contains("/asked?")) {
      asked.insert(QUrlQuery(request.section('?', 1)).queryItemValue("id"));
    }
  }
  int missing = 0;
  for (const auto& id : asked) {
    EXPECT_LE(counted.count(id), 1u) << "counted twice: " << id.toStdString();
    missing += counted.contains(id) ? 0 : 1;
  }
  for (const auto& id : counted) {
    EXPECT_TRUE(asked.contains(id)) << "counted but never asked: " << id.toStdString();
  }
  EXPECT_LE(missing, runs) << "more popups uncounted than kills";
  EXPECT_GT(asked.size(), static_cast<std::size_t>(runs / 4)) << "the kills came too early to test";
  EXPECT_EQ(server_.CountRequests("/popup.html"), 0);
  EXPECT_EQ(server_.CountRequests("/ran"), 0);
  std::printf("%d kills: %zu popups asked for, %zu counted, %d lost with a killed browser\n", runs,
              asked.size(), counted.size(), missing);
}

}  // namespace
}  // namespace quellwin::chromium::testing

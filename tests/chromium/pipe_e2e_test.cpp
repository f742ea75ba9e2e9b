// The browser started by the layer over the pipe: watched from its first page,
// no port anywhere, its session brought back held, gone when the pipe is.
#include <unistd.h>

#include "pipe_fixture.h"

namespace quellwin::chromium::testing {
namespace {

const QByteArray kPopupPage =
    "<html><body>popup<script>new Image().src = '/beacon?ran=' + location.search.slice(1);"
    "</script></body></html>";

QByteArray OnLoadOpener(const QString& popup) {
  return ("<html><body><script>var w = window.open('" + popup +
          "'); document.title = 'after ' + (w === null);</script></body></html>")
      .toUtf8();
}

class StartedOverThePipe : public PipeLayerTest {
 protected:
  void SetUp() override {
    PipeLayerTest::SetUp();
    server_.AddPage("/popup.html", kPopupPage);
  }
  QString PopupUrl(const char* key) const { return Site("b.test") + "/popup.html?" + key; }
};

TEST_F(StartedOverThePipe, AStartPagesOnLoadPopupIsCancelledAndCountedWithoutARequest) {
  server_.AddPage("/start.html", OnLoadOpener(PopupUrl("start")));
  StartBrowser({Site("a.test") + "/start.html"});
  ASSERT_TRUE(WaitUntil([&] { return watcher_->record.cancelled == 1; }, 20000));
  ASSERT_TRUE(WaitLoaded("/start.html"));
  Pump(300);
  EXPECT_EQ(watcher_->record.cancelled, 1);
  EXPECT_EQ(server_.CountRequests("/popup.html"), 0);
  EXPECT_EQ(server_.CountRequests("ran="), 0);
  ASSERT_EQ(decisions_.size(), 1u);
  EXPECT_EQ(decisions_[0].url, PopupUrl("start"));
  EXPECT_EQ(Evaluate(WindowAt("/start.html"), "document.title").value("value").toString(),
            "after true")
      << "the opener goes on";
  EXPECT_EQ(CountPages(), 1);
}

TEST_F(StartedOverThePipe, NoProcessOfTheBrowserListensOnAnySocket) {
  server_.AddPage("/plain.html", "<html><body>plain</body></html>");
  StartBrowser({Site("a.test") + "/plain.html"});
  ASSERT_TRUE(WaitLoaded("/plain.html"));
  const auto tree = ProcessTree(browser_->pid());
  EXPECT_GE(tree.size(), 2u) << "a browser and its renderer at least";
  ASSERT_FALSE(ListeningSocketsOf({::getpid()}).empty()) << "the check sees our own server";
  const auto listening = ListeningSocketsOf(tree);
  EXPECT_TRUE(listening.empty()) << listening.front();
  EXPECT_FALSE(QFile::exists(options_.launch.profile_folder + "/DevToolsActivePort"));
}

TEST_F(StartedOverThePipe, ItsTabsComeBackHeldAfterTheNextStart) {
  server_.AddPage("/again.html", OnLoadOpener(PopupUrl("again")));
  StartBrowser({Site("a.test") + "/again.html"});
  ASSERT_TRUE(WaitUntil([&] { return watcher_->record.cancelled == 1; }, 20000));
  ASSERT_TRUE(WaitLoaded("/again.html"));
  Pump(500);  // the session is saved a moment after the load
  StopBrowser();
  ASSERT_TRUE(HasSavedSession(options_.launch.profile_folder));

  StartBrowser({});
  ASSERT_TRUE(WaitUntil([&] { return watcher_->record.cancelled == 1; }, 20000))
      << "the restored tab's popup was not judged";
  ASSERT_TRUE(WaitLoaded("/again.html"));
  Pump(300);
  EXPECT_EQ(server_.CountRequests("/popup.html"), 0);
  EXPECT_EQ(server_.CountRequests("/again.html"), 2);
  EXPECT_EQ(CountPages(), 1);
}

}  // namespace
}  // namespace quellwin::chromium::testing

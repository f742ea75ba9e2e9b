// The protocol class on recorded message sequences: what it sends back for each
// thing the browser reports, without sockets or a browser.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include "platform/chromium/chromium_browser_system.h"
#include "devtools_endpoint.h"
#include "platform/chromium/devtools_protocol.h"

namespace quellwin::chromium {
namespace {

struct Sink final : BrowserEvents, ShellWindowsEvents {
  bool cancel = true;
  int requests = 0;
  std::vector<std::string> events;
  void NewWindow2(bool& c) override {
    ++requests;
    c = cancel;
  }
  void NavigateComplete2(DispatchId id, const std::string&) override {
    events.push_back("nav " + std::to_string(id));
  }
  void DocumentComplete(DispatchId id, const std::string&) override {
    events.push_back("doc " + std::to_string(id));
  }
  void DownloadBegin() override { events.push_back("download"); }
  void WindowRegistered(std::int32_t) override {
    events.push_back("registered");
    if (on_registered) {
      on_registered();
    }
  }
  std::function<void()> on_registered;
  void WindowRevoked(std::int32_t) override { events.push_back("revoked"); }
};

QJsonObject Info(const char* target, const char* opener = nullptr, bool scriptable = true) {
  QJsonObject info{{"targetId", target},
                   {"type", "page"},
                   {"url", "http://a.test/"},
                   {"canAccessOpener", scriptable}};
  if (opener) {
    info.insert("openerId", opener);
  }
  return info;
}

class ProtocolTest : public ::testing::Test {
 protected:
  ProtocolTest() : protocol_([this](const QJsonObject& m) { sent_.push_back(m); }) {
    protocol_.OnConnected();
    shell_connection_ = protocol_.ConnectShell(sink_);
  }
  void Event(const char* method, const QJsonObject& params, const QString& session = {}) {
    QJsonObject message{{"method", method}, {"params", params}};
    if (!session.isEmpty()) {
      message.insert("sessionId", session);
    }
    protocol_.OnMessage(message);
  }
  void Attach(const char* session, const QJsonObject& info, bool waiting,
              const QString& parent = {}) {
    Event("Target.attachedToTarget",
          {{"sessionId", session}, {"targetInfo", info}, {"waitingForDebugger", waiting}}, parent);
  }
  // Answers every command sent so far that is still waiting, with result.
  void ReplyTo(const char* method, const QJsonObject& result) {
    for (const auto& m : sent_) {
      if (m.value("method").toString() == method && !answered_.contains(m.value("id").toInt())) {
        answered_.insert(m.value("id").toInt());
        protocol_.OnMessage({{"id", m.value("id")}, {"result", result}});
      }
    }
  }
  // "method@session" of each command sent since mark.
  std::vector<std::string> SentSince(std::size_t mark) const {
    std::vector<std::string> out;
    for (std::size_t i = mark; i < sent_.size(); ++i) {
      out.push_back(
          (sent_[i].value("method").toString() + "@" + sent_[i].value("sessionId").toString())
              .toStdString());
    }
    return out;
  }
  // A user's tab "opener" in session "S1", connected to sink_.
  std::shared_ptr<PageMirror> OpenerWindow() {
    Attach("S1", Info("opener"), true);
    auto window = protocol_.Windows().at(0);
    window_connection_ = window->Connect(sink_);
    return window;
  }

  std::vector<QJsonObject> sent_;
  std::set<int> answered_;
  DevToolsProtocol protocol_;
  Sink sink_;
  std::unique_ptr<Connection> shell_connection_;
  std::unique_ptr<Connection> window_connection_;
};

TEST_F(ProtocolTest, AUsersTabRunsAtOnceAndRegistersWithoutWaiting) {
  const auto mark = sent_.size();
  Attach("S1", Info("tab"), true);
  auto sent = SentSince(mark);
  EXPECT_NE(std::find(sent.begin(), sent.end(), "Runtime.runIfWaitingForDebugger@S1"), sent.end());
  EXPECT_EQ(sink_.events, std::vector<std::string>{"registered"});
  ASSERT_EQ(protocol_.Windows().size(), 1u);
  EXPECT_EQ(protocol_.Windows()[0]->LocationURL(), "http://a.test/");
}

struct CancelCase {
  bool scriptable;
  std::vector<std::string> commands;
};

void PrintTo(const CancelCase& c, std::ostream* out) {
  *out << (c.scriptable ? "scriptable" : "not scriptable");
}

class CancelSequence : public ProtocolTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelSequence, IsSentBackToBackAndAwaitsNothing) {
  OpenerWindow();
  sink_.events.clear();
  const auto mark = sent_.size();
  Attach("P1", Info("popup", "opener", GetParam().scriptable), true);
  EXPECT_EQ(sink_.requests, 1);
  EXPECT_EQ(SentSince(mark), GetParam().commands);
  EXPECT_TRUE(sink_.events.empty()) << "a cancelled popup never registers";
  EXPECT_EQ(protocol_.Windows().size(), 1u);
  EXPECT_EQ(protocol_.held_popups(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Popups, CancelSequence,
                         ::testing::Values(CancelCase{true,
                                                      {"Fetch.enable@", "Runtime.evaluate@P1",
                                                       "Emulation.setScriptExecutionDisabled@P1",
                                                       "Target.closeTarget@",
                                                       "Runtime.runIfWaitingForDebugger@P1"}},
                                           CancelCase{false, {"Target.closeTarget@"}}));

TEST_F(ProtocolTest, RequestsOfAPopupBeingClosedFailOthersGoOn) {
  OpenerWindow();
  Attach("P1", Info("popup", "opener"), true);
  auto paused = [&](const char* frame) {
    const auto mark = sent_.size();
    Event("Fetch.requestPaused", {{"requestId", "R"}, {"frameId", frame}});
    return SentSince(mark);
  };
  EXPECT_EQ(paused("popup"), std::vector<std::string>{"Fetch.failRequest@"});
  EXPECT_EQ(paused("opener"), std::vector<std::string>{"Fetch.continueRequest@"});
  const auto mark = sent_.size();
  Event("Target.targetDestroyed", {{"targetId", "popup"}});
  EXPECT_EQ(SentSince(mark), std::vector<std::string>{"Fetch.disable@"});
}

TEST_F(ProtocolTest, AnAllowedPopupRunsAndRegisters) {
  OpenerWindow();
  sink_.cancel = false;
  sink_.events.clear();
  const auto mark = sent_.size();
  Attach("P1", Info("popup", "opener"), true);
  auto sent = SentSince(mark);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "Target.closeTarget@"), 0);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "Runtime.runIfWaitingForDebugger@P1"), 1);
  EXPECT_EQ(sink_.events, std::vector<std::string>{"registered"});
  EXPECT_EQ(protocol_.Windows().size(), 2u);
}

TEST_F(ProtocolTest, WindowOpenRequestsMatchTheirPopupsFirstInFirstOut) {
  OpenerWindow();
  std::vector<QString> urls;
  protocol_.on_popup_decided = [&](const PopupDecision& d) { urls.push_back(d.url); };
  Event("Page.windowOpen", {{"url", "http://b.test/1"}}, "S1");
  Event("Page.windowOpen", {{"url", "http://b.test/2"}}, "S1");
  Attach("P1", Info("p1", "opener"), true);
  Attach("P2", Info("p2", "opener"), true);
  EXPECT_EQ(urls, (std::vector<QString>{"http://b.test/1", "http://b.test/2"}));
}

TEST_F(ProtocolTest, AWindowOpenBeforeUsRegistersOnceItsHistoryIsKnown) {
  Attach("S1", Info("old"), false);
  EXPECT_TRUE(sink_.events.empty());
  ReplyTo("Page.getNavigationHistory",
          {{"currentIndex", 0},
           {"entries", QJsonArray{QJsonObject{{"id", 7}, {"url", "http://a.test/"}},
                                  QJsonObject{{"id", 9}, {"url", "http://a.test/next"}}}}});
  EXPECT_EQ(sink_.events, std::vector<std::string>{"registered"});
  auto window = protocol_.Windows().at(0);
  const auto mark = sent_.size();
  window->GoForward();
  ASSERT_EQ(SentSince(mark), std::vector<std::string>{"Page.navigateToHistoryEntry@S1"});
  EXPECT_EQ(sent_.back().value("params").toObject().value("entryId").toInt(), 9);
  EXPECT_THROW(window->GoForward(), BrowserError);
}

TEST_F(ProtocolTest, TopDocumentCompleteWaitsForItsDomainAndFramesGetOtherIds) {
  auto window = OpenerWindow();
  sink_.events.clear();
  Event("Page.lifecycleEvent", {{"name", "load"}, {"frameId", "frame-1"}, {"loaderId", "L1"}},
        "S1");
  Event("Page.lifecycleEvent", {{"name", "load"}, {"frameId", "opener"}, {"loaderId", "L2"}}, "S1");
  Event("Page.lifecycleEvent", {{"name", "load"}, {"frameId", "frame-2"}, {"loaderId", "L3"}},
        "S1");
  ASSERT_EQ(sink_.events.size(), 1u) << "the top document's event waits; the later frame too";
  ReplyTo(
      "Runtime.evaluate",
      {{"result", QJsonObject{{"value", QJsonArray{"a.test", "text/html", true, true, true}}}}});
  const auto own = "doc " + std::to_string(window->dispatch_id());
  ASSERT_EQ(sink_.events.size(), 3u);
  EXPECT_NE(sink_.events[0], own);
  EXPECT_EQ(sink_.events[1], own);
  EXPECT_NE(sink_.events[2], own);
  EXPECT_NE(sink_.events[0], sink_.events[2]);
  EXPECT_EQ(window->Document()->domain(), "a.test");
}

TEST_F(ProtocolTest, AWindowShowingNoHtmlHasNoDocument) {
  auto window = OpenerWindow();
  Event("Page.lifecycleEvent", {{"name", "load"}, {"frameId", "opener"}, {"loaderId", "L1"}}, "S1");
  ReplyTo("Runtime.evaluate",
          {{"result", QJsonObject{{"value", QJsonArray{"", "image/png", true, true, true}}}}});
  EXPECT_EQ(window->Document(), nullptr);
  Event("Page.frameNavigated",
        {{"frame", QJsonObject{{"id", "opener"}, {"loaderId", "L2"}, {"url", "http://a.test/"}}}},
        "S1");
  EXPECT_NE(window->Document(), nullptr) << "the next page is HTML until told otherwise";
}

TEST_F(ProtocolTest, NavigationsAreReportedOncePerCommit) {
  OpenerWindow();
  sink_.events.clear();
  Event("Page.lifecycleEvent", {{"name", "commit"}, {"frameId", "opener"}, {"loaderId", "L1"}},
        "S1");
  Event("Page.frameNavigated",
        {{"frame", QJsonObject{{"id", "opener"}, {"loaderId", "L1"}, {"url", "http://a.test/x"}}}},
        "S1");
  EXPECT_EQ(sink_.events.size(), 1u);
  EXPECT_EQ(protocol_.Windows()[0]->LocationURL(), "http://a.test/x");
}

TEST_F(ProtocolTest, ANewWindowsFirstDocumentIsReportedFromTheFrameTreeWhenMissed) {
  OpenerWindow();
  sink_.events.clear();
  ReplyTo("Page.getFrameTree",
          {{"frameTree", QJsonObject{{"frame", QJsonObject{{"id", "opener"},
                                                           {"loaderId", "L0"},
                                                           {"url", "http://a.test/"}}}}}});
  EXPECT_EQ(sink_.events.size(), 1u) << "its commit came before the page events were on";
  Event("Page.lifecycleEvent", {{"name", "commit"}, {"frameId", "opener"}, {"loaderId", "L0"}},
        "S1");
  Event("Page.frameNavigated",
        {{"frame", QJsonObject{{"id", "opener"}, {"loaderId", "L0"}, {"url", "http://a.test/"}}}},
        "S1");
  EXPECT_EQ(sink_.events.size(), 1u) << "reported once";
  Event("Page.frameNavigated",
        {{"frame", QJsonObject{{"id", "opener"}, {"loaderId", "L1"}, {"url", "http://a.test/y"}}}},
        "S1");
  EXPECT_EQ(sink_.events.size(), 2u);
}

TEST_F(ProtocolTest, ADroppedConnectionRevokesEveryWindowAndCancelsAgainOnReturn) {
  OpenerWindow();
  Attach("P1", Info("popup", "opener"), true);
  ASSERT_EQ(sink_.requests, 1);
  sink_.events.clear();
  protocol_.OnDisconnected();
  EXPECT_EQ(sink_.events, std::vector<std::string>{"revoked"});
  EXPECT_TRUE(protocol_.Windows().empty());

  // Back again: the popup whose close may not have landed is re-attached, not
  // waiting, and is closed again with the sequence that frees its opener.
  protocol_.OnConnected();
  const auto mark = sent_.size();
  Attach("P2", Info("popup", "opener"), false);
  EXPECT_EQ(SentSince(mark), (std::vector<std::string>{
                                 "Fetch.enable@", "Emulation.setScriptExecutionDisabled@P2",
                                 "Target.closeTarget@", "Runtime.runIfWaitingForDebugger@P2"}));
  EXPECT_EQ(sink_.requests, 1) << "it was counted once";
}

TEST_F(ProtocolTest, APopupHeldUndecidedAtADropIsJudgedWhenItsOpenerReturns) {
  Attach("S1", Info("opener"), false);  // open before us: registers after its history
  Attach("P1", Info("popup", "opener"), true);
  EXPECT_EQ(protocol_.held_popups(), 1u);
  protocol_.OnDisconnected();
  protocol_.OnConnected();
  // The program connects to each window as it registers, as its tracker does.
  sink_.on_registered = [this] { window_connection_ = protocol_.Windows().at(0)->Connect(sink_); };
  Attach("S2", Info("opener"), false);
  Attach("P2", Info("popup", "opener"), false);
  EXPECT_EQ(sink_.requests, 0) << "the verdict waits until the opener is a window";
  const auto mark = sent_.size();
  ReplyTo("Page.getNavigationHistory", {{"currentIndex", 0}, {"entries", QJsonArray{}}});
  EXPECT_EQ(sink_.requests, 1);
  auto sent = SentSince(mark);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "Target.closeTarget@"), 1);
  EXPECT_EQ(protocol_.held_popups(), 0u);
}

TEST(Endpoint, OnlyLoopbackAddressesAreUsed) {
  for (const char* url : {"ws://127.0.0.1:9222/devtools/browser/x", "ws://localhost:1/x",
                          "ws://[::1]:9222/x", "ws://127.1.2.3:9/x"}) {
    EXPECT_TRUE(IsLoopbackEndpoint(QUrl(url))) << url;
  }
  for (const char* url : {"ws://10.0.0.1:9222/x", "ws://example.org:9222/x", "wss://127.0.0.1:9/x",
                          "ws://127.0.0.1/x", "ws://192.168.1.2:9222/x"}) {
    EXPECT_FALSE(IsLoopbackEndpoint(QUrl(url))) << url;
  }
  EXPECT_FALSE(
      ParseVersionAnswer(R"({"webSocketDebuggerUrl":"ws://10.1.1.1:9222/devtools/browser/a"})"));
  EXPECT_EQ(
      ParseVersionAnswer(R"({"webSocketDebuggerUrl":"ws://127.0.0.1:9222/devtools/browser/a"})")
          ->port(),
      9222);
}

TEST(Endpoint, TheProfilesPortFileGivesALoopbackAddress) {
  QTemporaryDir dir;
  QFile file(dir.path() + "/DevToolsActivePort");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("41234\n/devtools/browser/abc-def\n");
  file.close();
  auto url = ReadDevToolsActivePort(file.fileName());
  ASSERT_TRUE(url);
  EXPECT_EQ(url->toString(), "ws://127.0.0.1:41234/devtools/browser/abc-def");
  EXPECT_FALSE(ReadDevToolsActivePort(dir.path() + "/missing"));
}

}  // namespace
}  // namespace quellwin::chromium

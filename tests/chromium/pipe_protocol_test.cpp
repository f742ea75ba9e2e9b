// The pipe's framing, the browser's switches, and the protocol's handling of
// windows the browser's blocker stopped and of the addresses we open, on
// recorded message sequences.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <algorithm>

#include "platform/chromium/chromium_launcher.h"
#include "platform/chromium/devtools_protocol.h"
#include "platform/chromium/pipe_framing.h"

namespace quellwin::chromium {
namespace {

TEST(PipeFraming, MessagesAreCutAtNulWhereverTheReadsEnd) {
  PipeFrameReader reader;
  const auto bytes = FrameMessage({{"id", 1}}) + FrameMessage({{"id", 2}}) + "not json" +
                     QByteArray(1, '\0') + FrameMessage({{"id", 3}});
  std::vector<int> ids;
  for (qsizetype i = 0; i < bytes.size(); i += 5) {  // reads that end mid-message
    for (const auto& message : reader.Feed(bytes.mid(i, 5))) {
      ids.push_back(message.value("id").toInt());
    }
  }
  EXPECT_EQ(ids, (std::vector{1, 2, 3})) << "the frame that is no object is dropped";
  EXPECT_EQ(reader.pending(), 0);
  EXPECT_TRUE(reader.Feed("{\"id\":4").empty());
  EXPECT_GT(reader.pending(), 0);
}

TEST(ChromiumSwitches, FollowTheEnvironmentAndNeverOpenAPortOrTurnTheBlockerOff) {
  struct Case {
    LaunchEnvironment environment;
    std::vector<const char*> present;
    std::vector<const char*> absent;
  };
  const Case cases[] = {
      {{false, false, false},
       {"--remote-debugging-pipe", "--no-startup-window"},
       {"--no-sandbox", "--ozone-platform=x11", "--restore-last-session"}},
      {{true, false, false}, {"--no-sandbox"}, {}},
      {{false, true, false}, {"--ozone-platform=x11"}, {}},
      // Together the two restore nothing, so a saved session comes with a window.
      {{false, false, true}, {"--restore-last-session"}, {"--no-startup-window"}},
      // Handed over to the browser that holds the profile, a restore would open
      // a second window of the user's tabs there.
      {{false, false, true, true}, {"--no-startup-window"}, {"--restore-last-session"}},
  };
  LaunchOptions options;
  options.profile_folder = "/home/u/.config/Quellwin/browser";
  for (const auto& c : cases) {
    const auto args = ChromiumArguments(options, c.environment);
    EXPECT_TRUE(args.contains("--user-data-dir=/home/u/.config/Quellwin/browser"));
    for (const char* p : c.present) {
      EXPECT_TRUE(args.contains(p)) << p;
    }
    for (const char* a : c.absent) {
      EXPECT_FALSE(args.contains(a)) << a;
    }
    for (const auto& arg : args) {
      EXPECT_FALSE(arg.startsWith("--remote-debugging-port") ||
                   arg.startsWith("--remote-debugging-address") ||
                   arg == "--disable-popup-blocking")
          << arg.toStdString();
    }
  }
}

TEST(ChromiumSwitches, TheUsersOwnProfileIsTheBrowsersDefaultFolder) {
  LaunchOptions options;
  const auto args = ChromiumArguments(options, {});
  EXPECT_TRUE(std::none_of(args.begin(), args.end(), [](const QString& arg) {
    return arg.startsWith("--user-data-dir");
  })) << args.join(' ').toStdString();
  EXPECT_TRUE(args.contains("--remote-debugging-pipe"));

  const QByteArray config = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", "/home/u/.config");
  qunsetenv("CHROME_CONFIG_HOME");
  const struct {
    const char* program;
    const char* folder;
  } cases[] = {
      {"/usr/bin/chromium", "/home/u/.config/chromium"},
      {"chromium-browser", "/home/u/.config/chromium"},
      {"/opt/google/chrome/google-chrome", "/home/u/.config/google-chrome"},
      {"/usr/bin/brave-browser", "/home/u/.config/BraveSoftware/Brave-Browser"},
      {"/usr/local/bin/my-browser", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DefaultProfileFolder(c.program), c.folder) << c.program;
  }
  options.profile_folder = "/elsewhere";
  EXPECT_EQ(ProfileFolderOf(options), "/elsewhere");
  if (config.isNull()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", config);
  }
}

// Chromium's lock names "host-pid": only a live process of this machine holds it.
TEST(ChromiumProfileLock, OnlyALiveProcessOfThisMachineHoldsTheProfile) {
  QTemporaryDir folder;
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  const QString lock = folder.path() + "/SingletonLock";
  EXPECT_EQ(ProfileHolder(folder.path()), -1) << "no lock";
  pid_t gone = ::fork();
  if (gone == 0) {
    ::_exit(0);
  }
  ::waitpid(gone, nullptr, 0);
  const struct {
    QString target;
    pid_t holder;
  } cases[] = {
      {QString("%1-%2").arg(host).arg(::getpid()), ::getpid()},
      {QString("%1-%2").arg(host).arg(gone), -1},
      {QString("another-host.example-%1").arg(::getpid()), -1},
      {"garbage", -1},
  };
  for (const auto& c : cases) {
    QFile::remove(lock);
    ASSERT_EQ(::symlink(c.target.toLocal8Bit().constData(), lock.toLocal8Bit().constData()), 0);
    EXPECT_EQ(ProfileHolder(folder.path()), c.holder) << c.target.toStdString();
  }
}

struct Opener final : BrowserEvents {
  bool cancel = true;
  int requests = 0;
  void NewWindow2(bool& c) override {
    ++requests;
    c = cancel;
  }
  void NavigateComplete2(DispatchId, const std::string&) override {}
  void DocumentComplete(DispatchId, const std::string&) override {}
  void DownloadBegin() override {}
};

class BlockedAndOpened : public ::testing::Test {
 protected:
  BlockedAndOpened() : protocol_([this](const QJsonObject& m) { sent_.push_back(m); }) {
    protocol_.SetBrowserBlocksPopups(true);
    protocol_.OnConnected();
    protocol_.on_popup_decided = [this](const PopupDecision& d) { decisions_.push_back(d); };
  }
  void Event(const char* method, const QJsonObject& params, const QString& session = {}) {
    QJsonObject message{{"method", method}, {"params", params}};
    if (!session.isEmpty()) {
      message.insert("sessionId", session);
    }
    protocol_.OnMessage(message);
  }
  void Attach(const char* session, const char* target, const char* opener = nullptr,
              const char* url = "http://a.test/") {
    QJsonObject info{{"targetId", target}, {"type", "page"}, {"url", url}};
    if (opener) {
      info.insert("openerId", opener);
      info.insert("canAccessOpener", true);
    }
    Event("Target.attachedToTarget",
          {{"sessionId", session}, {"targetInfo", info}, {"waitingForDebugger", true}});
  }
  void WindowOpen(const char* url, bool gesture) {
    Event("Page.windowOpen", {{"url", url}, {"userGesture", gesture}}, "S1");
  }
  void OpenerPage() {
    Attach("S1", "opener");
    connection_ = protocol_.Windows().at(0)->Connect(opener_);
  }
  // The last command of that method; an empty object when there is none.
  QJsonObject Last(const char* method) const {
    for (auto it = sent_.rbegin(); it != sent_.rend(); ++it) {
      if (it->value("method").toString() == method) {
        return *it;
      }
    }
    return {};
  }
  void Reply(const QJsonObject& command, const QJsonObject& result) {
    protocol_.OnMessage({{"id", command.value("id")}, {"result", result}});
  }
  // "method@session" of each command from mark on.
  std::vector<std::string> SentSince(std::size_t mark) const {
    std::vector<std::string> out;
    for (std::size_t i = mark; i < sent_.size(); ++i) {
      out.push_back(
          (sent_[i].value("method").toString() + "@" + sent_[i].value("sessionId").toString())
              .toStdString());
    }
    return out;
  }
  static std::ptrdiff_t Index(const std::vector<std::string>& sent, const char* entry) {
    const auto it = std::find(sent.begin(), sent.end(), entry);
    return it == sent.end() ? -1 : it - sent.begin();
  }

  std::vector<QJsonObject> sent_;
  DevToolsProtocol protocol_;
  Opener opener_;
  std::unique_ptr<Connection> connection_;
  std::vector<PopupDecision> decisions_;
};

TEST_F(BlockedAndOpened, AWindowTheBlockerStoppedIsJudgedOnceAndStaysStoppedWhenCancelled) {
  OpenerPage();
  const auto mark = sent_.size();
  WindowOpen("http://ads.test/", false);
  EXPECT_EQ(opener_.requests, 1);
  ASSERT_EQ(decisions_.size(), 1u);
  EXPECT_TRUE(decisions_[0].cancelled);
  EXPECT_EQ(decisions_[0].url, "http://ads.test/");
  EXPECT_EQ(Index(SentSince(mark), "Target.createTarget@"), -1);
  // Its site was allowed popups in the browser after all: it comes, and goes.
  Attach("P1", "popup", "opener", "");
  EXPECT_EQ(opener_.requests, 1) << "asked twice";
  EXPECT_EQ(Last("Target.closeTarget").value("params").toObject().value("targetId"), "popup");
}

TEST_F(BlockedAndOpened, AWindowWithAGestureWaitsForItsTargetToBeJudged) {
  OpenerPage();
  WindowOpen("http://b.test/", true);
  EXPECT_EQ(opener_.requests, 0);
  Attach("P1", "popup", "opener", "");
  EXPECT_EQ(opener_.requests, 1);
}

// Our own target may attach before or after createTarget answers; either way
// its session is set up, then navigated, then resumed. Attached first, it is
// known as ours by the blank address it was created with, without the answer.
TEST_F(BlockedAndOpened, ALetThroughWindowOpensAsAFreshTargetNavigatedBeforeItsResume) {
  for (const bool attach_first : {true, false}) {
    SCOPED_TRACE(attach_first ? "attached first" : "answered first");
    sent_.clear();
    decisions_.clear();
    opener_.requests = 0;
    connection_.reset();
    protocol_.OnDisconnected();
    protocol_.OnConnected();
    OpenerPage();
    opener_.cancel = false;
    WindowOpen("http://ads.test/let", false);
    const auto create = Last("Target.createTarget");
    ASSERT_FALSE(create.isEmpty());
    const auto blank = create.value("params").toObject().value("url").toString().toStdString();
    EXPECT_TRUE(blank.starts_with("about:blank#")) << blank;
    EXPECT_EQ(create.value("params").toObject().value("newWindow"), true);
    const auto mark = sent_.size();
    if (attach_first) {
      Attach("N1", "ours", nullptr, blank.c_str());
      EXPECT_GE(Index(SentSince(mark), "Runtime.runIfWaitingForDebugger@N1"), 0)
          << "waited for the answer";
      Reply(create, {{"targetId", "ours"}});
    } else {
      Reply(create, {{"targetId", "ours"}});
      Attach("N1", "ours", nullptr, blank.c_str());
    }
    const auto sent = SentSince(mark);
    const auto auto_attach = Index(sent, "Target.setAutoAttach@N1");
    const auto navigate = Index(sent, "Page.navigate@N1");
    const auto resume = Index(sent, "Runtime.runIfWaitingForDebugger@N1");
    ASSERT_GE(auto_attach, 0);
    EXPECT_LT(auto_attach, navigate);
    EXPECT_LT(navigate, resume);
    EXPECT_EQ(Last("Page.navigate").value("params").toObject().value("url"), "http://ads.test/let");
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "Page.navigate@N1"), 1)
        << "navigated once, whichever came first";
    EXPECT_EQ(protocol_.Windows().size(), 2u);
    EXPECT_EQ(protocol_.Windows().back()->LocationURL(), "about:blank");
  }
}

TEST_F(BlockedAndOpened, ABlankTabThatIsNotOursRunsOnceTheAnswerSaysSo) {
  OpenerPage();
  protocol_.OpenAddress("http://a.test/next", false);
  const auto create = Last("Target.createTarget");
  const auto mark = sent_.size();
  Attach("U1", "users", nullptr, "about:blank");
  Reply(create, {{"targetId", "ours"}});
  const auto sent = SentSince(mark);
  EXPECT_GE(Index(sent, "Runtime.runIfWaitingForDebugger@U1"), 0);
  EXPECT_EQ(Index(sent, "Page.navigate@U1"), -1);
}

}  // namespace
}  // namespace quellwin::chromium

#include "pipe_fixture.h"

#include <signal.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTextStream>

namespace quellwin::chromium::testing {

QStringList TestBrowserSwitches() {
  QStringList switches{"--disable-gpu", "--disable-background-networking",
                       "--disable-component-update", "--disable-sync",
                       "--host-resolver-rules=MAP a.test 127.0.0.1, MAP b.test 127.0.0.1, "
                       "MAP c.test 127.0.0.1, MAP ads.test 127.0.0.1"};
  if (!qEnvironmentVariableIsSet("QUELLWIN_TEST_HEADFUL") || qgetenv("DISPLAY").isEmpty()) {
    switches.prepend("--headless=new");
  }
  return switches;
}

bool ChromiumMissing() {
  if (!FindChromiumProgram().isEmpty()) {
    return false;
  }
  if (qEnvironmentVariableIsSet("CI")) {
    ADD_FAILURE() << "Chromium is not installed (scripts/deps.sh installs it)";
  }
  return true;
}

std::set<pid_t> ProcessTree(pid_t root) {
  std::set<pid_t> tree{root};
  bool grew = true;
  while (grew) {
    grew = false;
    for (const auto& entry : QDir("/proc").entryList(QDir::Dirs)) {
      bool ok = false;
      const pid_t pid = entry.toInt(&ok);
      if (!ok || tree.contains(pid)) {
        continue;
      }
      QFile stat("/proc/" + entry + "/stat");
      if (!stat.open(QIODevice::ReadOnly)) {
        continue;
      }
      // pid (comm) state ppid ...; comm may hold spaces, so read after the last ')'.
      const auto text = QString::fromLocal8Bit(stat.readAll());
      const auto fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
      if (fields.size() > 1 && tree.contains(fields[1].toInt())) {
        tree.insert(pid);
        grew = true;
      }
    }
  }
  return tree;
}

bool ProcessGone(pid_t pid) {
  QFile stat(QString("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) {
    return true;
  }
  const auto text = QString::fromLocal8Bit(stat.readAll());
  return text.mid(text.lastIndexOf(')') + 2).startsWith('Z');  // a zombie waits for its reaper
}

std::vector<std::string> ListeningSocketsOf(const std::set<pid_t>& pids) {
  QProcess ss;
  ss.start("ss", {"-ltunpH"});
  ss.waitForFinished(5000);
  std::vector<std::string> lines;
  for (const auto& line : QString::fromLocal8Bit(ss.readAllStandardOutput()).split('\n')) {
    for (const auto pid : pids) {
      if (line.contains(QString("pid=%1,").arg(pid))) {
        lines.push_back(line.toStdString());
      }
    }
  }
  return lines;
}

void PipeLayerTest::SetUp() {
  if (ChromiumMissing()) {
    GTEST_SKIP() << "Chromium is not installed: the browser tests are skipped";
  }
  options_.launch.profile_folder = profile_.path() + "/browser";
  options_.launch.extra_arguments = TestBrowserSwitches();
}

void PipeLayerTest::TearDown() {
  if (browser_) {
    StopBrowser();
  }
  // Chromium leaves some files read-only; make the profile removable.
  QProcess::execute("chmod", {"-R", "u+w", profile_.path()});
}

void PipeLayerTest::StartBrowser(const QStringList& addresses) {
  browser_.reset();
  watcher_.reset();
  browsers_.reset();
  protocol_ = std::make_unique<DevToolsProtocol>();
  protocol_->SetBrowserBlocksPopups(true);
  protocol_->on_popup_decided = [this](const PopupDecision& d) { decisions_.push_back(d); };
  browsers_ = std::make_unique<ChromiumBrowserSystem>(*protocol_);
  watcher_ = std::make_unique<Watcher>(*browsers_);
  browser_ = std::make_unique<OwnedBrowser>(*protocol_, options_);
  browser_->on_ended = [this](OwnedBrowser::End end, const QString&) { ends_.push_back(end); };
  browser_->on_failed = [this](const LaunchError& error) { failures_.push_back(error); };
  browser_->on_restart_delayed = [this](int ms) { delays_.push_back(ms); };
  auto error = browser_->Start(addresses);
  ASSERT_FALSE(error) << error->message.toStdString() << " " << error->detail.toStdString();
}

void PipeLayerTest::StopBrowser() {
  const auto pid = browser_->pid();
  browser_->Stop();
  EXPECT_TRUE(WaitUntil([&] { return browser_->pid() < 0; }, 10000)) << "the browser stayed";
  if (pid > 0) {
    EXPECT_TRUE(ProcessGone(pid));
  }
}

QString PipeLayerTest::Site(const char* host) const {
  return QString("http://%1:%2").arg(host).arg(server_.port());
}

std::shared_ptr<PageMirror> PipeLayerTest::WindowAt(const QString& path) {
  for (auto& window : protocol_->Windows()) {
    if (QString::fromStdString(window->LocationURL()).endsWith(path)) {
      return window;
    }
  }
  return nullptr;
}

::testing::AssertionResult PipeLayerTest::WaitLoaded(const QString& path) {
  const bool loaded = WaitUntil([&] {
    auto window = WindowAt(path);
    return window && window->current_document() && !window->current_document()->domain().empty() &&
           Evaluate(window, "document.readyState").value("value").toString() == "complete";
  });
  Pump(100);
  return loaded ? ::testing::AssertionSuccess()
                : ::testing::AssertionFailure() << path.toStdString() << " did not load";
}

QJsonObject Call(DevToolsProtocol& protocol, const QString& method, const QJsonObject& params,
                 const QString& session) {
  auto reply = std::make_shared<std::optional<QJsonObject>>();
  protocol.Send(method, params, session, [reply](const QJsonObject& m) { *reply = m; });
  WaitUntil([&] { return reply->has_value(); });
  return reply->has_value() ? (*reply)->value("result").toObject() : QJsonObject{};
}

QJsonObject Evaluate(DevToolsProtocol& protocol, const std::shared_ptr<PageMirror>& page,
                     const QString& expression) {
  return Call(protocol, "Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}},
              page->session_id())
      .value("result")
      .toObject();
}

void Click(DevToolsProtocol& protocol, const std::shared_ptr<PageMirror>& page, int x, int y,
           int modifiers) {
  for (const char* type : {"mousePressed", "mouseReleased"}) {
    Call(protocol, "Input.dispatchMouseEvent",
         {{"type", type},
          {"x", x},
          {"y", y},
          {"button", "left"},
          {"clickCount", 1},
          {"modifiers", modifiers}},
         page->session_id());
  }
}

int PipeLayerTest::CountPages() {
  int pages = 0;
  for (const auto& info : Call("Target.getTargets").value("targetInfos").toArray()) {
    pages += info.toObject().value("type").toString() == "page" ? 1 : 0;
  }
  return pages;
}

}  // namespace quellwin::chromium::testing

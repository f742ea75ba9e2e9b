#include "layer_fixture.h"

namespace quellwin::chromium::testing {

struct Watcher::Sink final : BrowserEvents, DocumentEvents {
  Sink(Watcher& owner, std::shared_ptr<BrowserObject> window) : w(owner), ie(std::move(window)) {
    connection = ie->Connect(*this);
    BindDocument();
  }
  void BindDocument() {
    document_connection.reset();
    document = ie->Document();
    if (document) {
      document_connection = document->Connect(*this);
    }
  }
  void NewWindow2(bool& cancel) override {
    ++w.record.new_window_requests;
    if (!w.armed || w.ctrl_held) {
      w.armed = true;
      return;
    }
    for (const auto& entry : w.exceptions) {
      if (!entry.empty() && w.record.last_domain.find(entry) != std::string::npos) {
        return;
      }
    }
    cancel = true;
    ++w.record.cancelled;
    w.record.cancelled_openers.push_back(ie->LocationURL());
  }
  void NavigateComplete2(DispatchId, const std::string&) override {
    ++w.record.navigations;
    w.armed = true;
  }
  void DocumentComplete(DispatchId pdisp, const std::string&) override {
    if (pdisp == ie->dispatch_id()) {
      ++w.record.top_documents;
      BindDocument();
      if (!w.status_on_complete.empty()) {
        ie->SetStatusText(w.status_on_complete);
      }
    } else {
      ++w.record.frame_documents;
    }
    if (document) {
      w.record.last_domain = document->domain();
    }
  }
  void DownloadBegin() override {
    ++w.record.download_begins;
    if (!w.normalize) {
      return;
    }
    try {
      if (ie->FullScreen()) {
        ie->SetFullScreen(false);
      }
    } catch (const BrowserError&) {
    }
  }
  void OnMouseDown() override {
    ++w.record.mouse_downs;
    if (w.ignore_mouse) {
      return;
    }
    w.armed = false;
  }
  void OnMouseMove() override {
    ++w.record.mouse_moves;
    w.armed = true;
  }

  Watcher& w;
  std::shared_ptr<BrowserObject> ie;
  std::shared_ptr<HtmlDocument> document;
  std::unique_ptr<Connection> connection;
  std::unique_ptr<Connection> document_connection;
};

Watcher::Watcher(BrowserSystem& browsers) : browsers_(browsers) {
  Refresh();
}

Watcher::~Watcher() = default;

void Watcher::Refresh() {
  sinks_.clear();
  auto shell = browsers_.CreateShellWindows();
  for (auto& item : shell->Items()) {
    if (item) {
      sinks_.push_back(std::make_unique<Sink>(*this, item));
    }
  }
  shell_connection_ = shell->Connect(*this);
  shell_ = std::move(shell);
}

void LayerTest::SetUp() {
  chromium_.Start();
  ASSERT_FALSE(HasFatalFailure());
  StartLayer();
  cdp_ = std::make_unique<TestCdpClient>(chromium_.endpoint());
  ASSERT_TRUE(WaitUntil([this] { return protocol_->connected() && watcher_->size() >= 1; }))
      << "the layer did not see the browser's first tab";
}

void LayerTest::StartLayer() {
  protocol_ = std::make_unique<DevToolsProtocol>();
  browsers_ = std::make_unique<ChromiumBrowserSystem>(*protocol_);
  ClientOptions options;
  options.profile_folders = {chromium_.profile()};
  options.conventional_port = 0;
  client_ = std::make_unique<DevToolsClient>(*protocol_, options);
  protocol_->on_popup_decided = [this](const PopupDecision& d) { decisions_.push_back(d); };
  watcher_ = std::make_unique<Watcher>(*browsers_);
  client_->Start();
}

void LayerTest::StopLayer() {
  client_->Stop();
  watcher_.reset();
  client_.reset();
  browsers_.reset();
  protocol_.reset();
}

void LayerTest::TearDown() {
  cdp_.reset();
  if (client_) {
    StopLayer();
  }
  chromium_.Kill();
}

QString LayerTest::Site(const char* host) const {
  return QString("http://%1:%2").arg(host).arg(server_.port());
}

::testing::AssertionResult LayerTest::WaitLoaded(const QString& tab, const QString& path) {
  const auto session = cdp_->Attach(tab);
  const bool loaded = WaitUntil([&] {
    return cdp_->Evaluate(session, "document.readyState + ' ' + location.pathname")
               .value("value")
               .toString() == "complete " + path;
  });
  if (!loaded) {
    return ::testing::AssertionFailure() << path.toStdString() << " did not load";
  }
  std::shared_ptr<PageMirror> window;
  const bool seen = WaitUntil([&] {
    for (auto& w : protocol_->Windows()) {
      if (w->target_id() == tab && w->current_document() &&
          !w->current_document()->domain().empty()) {
        return true;
      }
    }
    return false;
  });
  Pump(100);
  return seen ? ::testing::AssertionSuccess()
              : ::testing::AssertionFailure() << "the layer did not see " << path.toStdString();
}

QString LayerTest::OpenTab(const QString& path) {
  return cdp_->OpenTab(Site("a.test") + path);
}

}  // namespace quellwin::chromium::testing

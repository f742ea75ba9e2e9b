#include "platform/chromium/page_mirror.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include "platform/chromium/page_scripts.h"

namespace quellwin::chromium {

namespace {
constexpr std::int32_t kStopDownload = 30;
constexpr std::int32_t kDontPromptUser = 2;
}  // namespace

std::string MirrorDocument::domain() {
  auto window = window_.lock();
  if (!window || window->closed()) {
    throw BrowserError("the window is closed");
  }
  return domain_read_ ? domain_ : window->UrlHost();
}

void MirrorDocument::RaiseMouseDown() {
  sinks_.ForEach([](DocumentEvents& sink) { sink.OnMouseDown(); });
}

void MirrorDocument::RaiseMouseMove() {
  sinks_.ForEach([](DocumentEvents& sink) { sink.OnMouseMove(); });
}

PageMirror::PageMirror(QString target_id, QString session_id, std::int32_t handle,
                       DispatchId dispatch_id, std::weak_ptr<CdpChannel> channel)
    : target_id_(std::move(target_id)),
      session_id_(std::move(session_id)),
      handle_(handle),
      dispatch_id_(dispatch_id),
      channel_(std::move(channel)) {}

void PageMirror::ThrowIfClosed() const {
  if (closed_) {
    throw BrowserError("the window is closed");
  }
}

void PageMirror::Close() {
  closed_ = true;
  queue_.clear();
  sinks_.Clear();
}

std::int32_t PageMirror::HWND() {
  ThrowIfClosed();
  return handle_;
}

std::shared_ptr<HtmlDocument> PageMirror::Document() {
  ThrowIfClosed();
  if (!is_html_ || !document_) {
    return nullptr;
  }
  return document_;
}

std::string PageMirror::UrlHost() const {
  return QUrl(url_).host().toLower().toStdString();
}

std::string PageMirror::LocationURL() {
  ThrowIfClosed();
  return url_.toStdString();
}

std::shared_ptr<MirrorDocument> PageMirror::NewDocument() {
  document_ = std::make_shared<MirrorDocument>(weak_from_this());
  is_html_ = true;
  return document_;
}

void PageMirror::SetDocumentInfo(const QJsonObject& reply) {
  const auto value = reply.value("result").toObject().value("result").toObject().value("value");
  if (!value.isArray() || !document_) {
    return;
  }
  const auto info = value.toArray();
  document_->SetDomain(info.at(0).toString().toStdString());
  const auto type = info.at(1).toString();
  is_html_ = type == "text/html" || type == "application/xhtml+xml";
  menu_bar_ = info.at(2).toBool(true);
  tool_bar_ = info.at(3).toBool(true);
  status_bar_ = info.at(4).toBool(true);
}

QString WithoutOwnMark(const QString& url) {
  return url.startsWith(QLatin1String(kOwnBlankPrefix)) ? QStringLiteral("about:blank") : url;
}

void PageMirror::SetHistory(const QJsonObject& reply) {
  const auto result = reply.value("result").toObject();
  if (!result.contains("entries")) {
    return;
  }
  history_.clear();
  for (const auto& entry : result.value("entries").toArray()) {
    const auto object = entry.toObject();
    history_.push_back(
        {object.value("id").toInt(), WithoutOwnMark(object.value("url").toString())});
  }
  history_index_ = result.value("currentIndex").toInt(-1);
}

void PageMirror::SetWindow(const QJsonObject& reply) {
  const auto result = reply.value("result").toObject();
  if (!result.contains("windowId")) {
    return;
  }
  window_id_ = result.value("windowId").toInt();
  window_state_ = result.value("bounds").toObject().value("windowState").toString("normal");
}

void PageMirror::SetPlace(const QString& report) {
  const auto values = QJsonDocument::fromJson(report.section(' ', 1).toUtf8()).array();
  if (values.size() < 9) {
    return;
  }
  if (!values.at(8).toBool()) {
    place_.reset();
    return;
  }
  const auto at = [&](int i) { return static_cast<int>(values.at(i).toDouble()); };
  place_ = PagePlace{{at(0), at(1), at(2), at(3)}, {at(4), at(5), at(6), at(7)}};
}

bool PageMirror::FirstReport(const QString& frame_id, const QString& loader_id,
                             CommitReport report) {
  auto it = last_commit_.find(frame_id);
  if (it != last_commit_.end() && it->second.first == loader_id && it->second.second != report) {
    last_commit_.erase(it);  // the second half of a pair
    return false;
  }
  last_commit_[frame_id] = {loader_id, report};
  if (reported_loaders_.size() > 512) {
    reported_loaders_.clear();
  }
  reported_loaders_.insert(loader_id);
  return tree_loaders_.erase(loader_id) == 0;  // not reported from the frame tree already
}

bool PageMirror::FirstSighting(const QString& loader_id) {
  if (reported_loaders_.contains(loader_id)) {
    return false;
  }
  return tree_loaders_.insert(loader_id).second;
}

DispatchId PageMirror::FrameDispatchId(const QString& frame_id, DispatchId (*allocate)()) {
  if (frame_id == target_id_) {
    return dispatch_id_;
  }
  auto it = frame_ids_.find(frame_id);
  if (it == frame_ids_.end()) {
    it = frame_ids_.emplace(frame_id, allocate()).first;
  }
  return it->second;
}

bool PageMirror::FullScreen() {
  ThrowIfClosed();
  return window_state_ == "fullscreen";
}

void PageMirror::SetFullScreen(bool value) {
  ThrowIfClosed();
  if (window_id_ == 0) {
    throw BrowserError("the window is not known yet");
  }
  window_state_ = value ? "fullscreen" : "normal";
  SendToBrowser(
      "Browser.setWindowBounds",
      {{"windowId", window_id_}, {"bounds", QJsonObject{{"windowState", window_state_}}}});
}

// Chromium has no call that shows or hides the bars of a window or makes it
// resizable: they are read as the page sees them and cannot be written.
bool PageMirror::MenuBar() {
  ThrowIfClosed();
  return menu_bar_;
}

void PageMirror::SetMenuBar(bool) {
  ThrowIfClosed();
  throw BrowserError("the browser cannot show or hide the menu bar");
}

std::int32_t PageMirror::ToolBar() {
  ThrowIfClosed();
  return tool_bar_ ? 1 : 0;
}

void PageMirror::SetToolBar(std::int32_t) {
  ThrowIfClosed();
  throw BrowserError("the browser cannot show or hide the toolbar");
}

bool PageMirror::StatusBar() {
  ThrowIfClosed();
  return status_bar_;
}

void PageMirror::SetStatusBar(bool) {
  ThrowIfClosed();
  throw BrowserError("the browser cannot show or hide the status bar");
}

// Every Chromium window can be resized by the user.
bool PageMirror::Resizable() {
  ThrowIfClosed();
  return true;
}

void PageMirror::SetResizable(bool value) {
  ThrowIfClosed();
  if (!value) {
    throw BrowserError("the browser cannot make a window fixed in size");
  }
}

void PageMirror::SetStatusText(const std::string& text) {
  ThrowIfClosed();
  last_status_text_ = text;
  ++status_writes_;
  QJsonObject params{{"expression", StatusTextExpression(QString::fromStdString(text))},
                     {"returnByValue", true}};
  if (isolated_context_ == 0) {
    return;  // no document to show it in yet
  }
  params.insert("contextId", isolated_context_);
  SendToPage("Runtime.evaluate", params);
}

void PageMirror::GoForward() {
  ThrowIfClosed();
  if (history_index_ < 0 || history_index_ + 1 >= static_cast<int>(history_.size())) {
    throw BrowserError("the history holds no later page");
  }
  ++history_index_;
  SendToPage("Page.navigateToHistoryEntry", {{"entryId", history_[history_index_].id}});
}

void PageMirror::ExecWB(std::int32_t command, std::int32_t option) {
  ThrowIfClosed();
  if (command != kStopDownload || option != kDontPromptUser) {
    throw BrowserError("command not supported");
  }
  SendToPage("Page.stopLoading", {});
}

void PageMirror::SendToPage(const QString& method, const QJsonObject& params,
                            CdpChannel::ReplyHandler on_reply) {
  if (auto channel = channel_.lock()) {
    channel->Send(method, params, session_id_, std::move(on_reply));
  }
}

void PageMirror::SendToBrowser(const QString& method, const QJsonObject& params,
                               CdpChannel::ReplyHandler on_reply) {
  if (auto channel = channel_.lock()) {
    channel->Send(method, params, {}, std::move(on_reply));
  }
}

void PageMirror::Post(std::function<void()> fn) {
  queue_.push_back(std::make_shared<std::function<void()>>(std::move(fn)));
  Flush();
}

PageMirror::Slot PageMirror::Reserve() {
  auto slot = std::make_shared<std::function<void()>>();
  queue_.push_back(slot);
  return slot;
}

void PageMirror::Complete(const Slot& slot, std::function<void()> fn) {
  *slot = fn ? std::move(fn) : [] {};
  Flush();
}

void PageMirror::Flush() {
  if (flushing_) {
    return;
  }
  flushing_ = true;
  auto self = shared_from_this();  // a handler may drop the last other reference
  while (!closed_ && !queue_.empty() && *queue_.front()) {
    auto slot = queue_.front();
    queue_.pop_front();
    try {
      (*slot)();
    } catch (...) {
      flushing_ = false;
      throw;
    }
  }
  flushing_ = false;
}

}  // namespace quellwin::chromium

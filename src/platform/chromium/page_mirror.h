#pragma once
// The local mirror of one page target: every read answers at once from what the
// protocol last reported; every write goes out as a command. Events reach the
// connected sinks in the order the browser reported them, even when one of them
// waits for a reply first.

#include <QJsonObject>
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "browser/browser_api.h"
#include "platform/chromium/cdp_channel.h"
#include "platform/chromium/sink_list.h"

namespace quellwin::chromium {

class PageMirror;

// The blank page our own new windows start on, numbered so that each is known
// as ours when it attaches; it reads as about:blank everywhere.
inline constexpr char kOwnBlankPrefix[] = "about:blank#quellwin-";
// about:blank for our numbered blank pages, the address as it is for any other.
QString WithoutOwnMark(const QString& url);

// The top-level document of one navigation.
class MirrorDocument final : public HtmlDocument {
 public:
  explicit MirrorDocument(std::weak_ptr<PageMirror> window) : window_(std::move(window)) {}
  std::string domain() override;
  std::unique_ptr<Connection> Connect(DocumentEvents& sink) override { return sinks_.Add(sink); }

  void SetDomain(std::string domain) {
    domain_ = std::move(domain);
    domain_read_ = true;
  }
  void RaiseMouseDown();
  void RaiseMouseMove();

 private:
  std::weak_ptr<PageMirror> window_;
  std::string domain_;
  // Until the page is asked, its address's host stands in: a page's script
  // can ask for a window before its domain has been read.
  bool domain_read_ = false;
  SinkList<DocumentEvents> sinks_;
};

// A rectangle on the screen, in pixels.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool Contains(int px, int py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
};

// Where a shown page lies on the screen: its viewport and its whole window
// (the viewport, the toolbar and the tab strip).
struct PagePlace {
  ScreenRect viewport;
  ScreenRect window;
};

struct HistoryEntry {
  int id = 0;
  QString url;
};

class PageMirror final : public BrowserObject, public std::enable_shared_from_this<PageMirror> {
 public:
  PageMirror(QString target_id, QString session_id, std::int32_t handle, DispatchId dispatch_id,
             std::weak_ptr<CdpChannel> channel);

  // BrowserObject
  DispatchId dispatch_id() const override { return dispatch_id_; }
  std::int32_t HWND() override;
  std::shared_ptr<HtmlDocument> Document() override;
  std::string LocationURL() override;
  bool FullScreen() override;
  void SetFullScreen(bool value) override;
  bool MenuBar() override;
  void SetMenuBar(bool value) override;
  std::int32_t ToolBar() override;
  void SetToolBar(std::int32_t value) override;
  bool StatusBar() override;
  void SetStatusBar(bool value) override;
  bool Resizable() override;
  void SetResizable(bool value) override;
  void SetStatusText(const std::string& text) override;
  void GoForward() override;
  void ExecWB(std::int32_t command, std::int32_t option) override;
  std::unique_ptr<Connection> Connect(BrowserEvents& sink) override { return sinks_.Add(sink); }

  const QString& target_id() const { return target_id_; }
  const QString& session_id() const { return session_id_; }
  bool closed() const { return closed_; }
  void Close();

  // State the protocol keeps up to date.
  void SetUrl(const QString& url) { url_ = WithoutOwnMark(url); }
  // The host of the current address, lower case; empty for about:blank.
  std::string UrlHost() const;
  // A window we opened for an address shows a blank page first; until the
  // address commits, that page's load is no completed page.
  void SetAwaitingAddress(bool awaiting) { awaiting_address_ = awaiting; }
  bool awaiting_address() const { return awaiting_address_; }
  std::shared_ptr<MirrorDocument> NewDocument();
  std::shared_ptr<MirrorDocument> current_document() const { return document_; }
  void SetDocumentInfo(const QJsonObject& evaluate_reply);
  void SetHistory(const QJsonObject& history_reply);
  void SetWindow(const QJsonObject& window_reply);
  // The page's report of its place ("viewport [...]"); a hidden tab has none.
  void SetPlace(const QString& report);
  const std::optional<PagePlace>& place() const { return place_; }
  void SetIsolatedContext(int context_id) { isolated_context_ = context_id; }
  int isolated_context() const { return isolated_context_; }
  DispatchId FrameDispatchId(const QString& frame_id, DispatchId (*allocate)());
  const std::string& last_status_text() const { return last_status_text_; }
  int status_writes() const { return status_writes_; }
  // A commit is reported as frameNavigated and as a lifecycle event (only the
  // latter for the first document of a new window); true for the first of the pair.
  enum class CommitReport { Navigated, Lifecycle };
  bool FirstReport(const QString& frame_id, const QString& loader_id, CommitReport report);
  // For a commit learnt from the frame tree: true unless it was reported already.
  bool FirstSighting(const QString& loader_id);

  // Ordered delivery: Post runs fn in turn; Reserve keeps a place for an event
  // whose data is still awaited, and Complete fills it.
  using Slot = std::shared_ptr<std::function<void()>>;
  void Post(std::function<void()> fn);
  Slot Reserve();
  void Complete(const Slot& slot, std::function<void()> fn);
  void ForEachSink(const std::function<void(BrowserEvents&)>& fn) const { sinks_.ForEach(fn); }
  bool has_sinks() const { return !sinks_.empty(); }

  // Sends a command for this page's session; nothing when the connection is gone.
  void SendToPage(const QString& method, const QJsonObject& params,
                  CdpChannel::ReplyHandler on_reply = {});
  void SendToBrowser(const QString& method, const QJsonObject& params,
                     CdpChannel::ReplyHandler on_reply = {});

 private:
  void ThrowIfClosed() const;
  void Flush();

  QString target_id_;
  QString session_id_;
  std::int32_t handle_;
  DispatchId dispatch_id_;
  std::weak_ptr<CdpChannel> channel_;
  bool closed_ = false;

  QString url_;
  bool awaiting_address_ = false;
  std::optional<PagePlace> place_;
  std::shared_ptr<MirrorDocument> document_;
  bool is_html_ = true;
  std::vector<HistoryEntry> history_;
  int history_index_ = -1;
  int window_id_ = 0;
  QString window_state_ = "normal";
  bool menu_bar_ = true;
  bool tool_bar_ = true;
  bool status_bar_ = true;
  int isolated_context_ = 0;
  std::string last_status_text_;
  int status_writes_ = 0;
  std::map<QString, DispatchId> frame_ids_;
  std::map<QString, std::pair<QString, CommitReport>> last_commit_;
  std::set<QString> reported_loaders_;
  std::set<QString> tree_loaders_;

  SinkList<BrowserEvents> sinks_;
  std::deque<Slot> queue_;
  bool flushing_ = false;
};

}  // namespace quellwin::chromium

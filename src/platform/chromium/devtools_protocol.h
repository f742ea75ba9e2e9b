#pragma once
// The browser watch over the DevTools protocol, without sockets: it takes the
// browser's messages and sends commands through a callback. It keeps the window
// list (one window per page target), a mirror of each page, and holds every new
// window that has an opener until the opener's sinks have ruled on NewWindow2.

#include <QJsonObject>
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "browser/browser_api.h"
#include "platform/chromium/cdp_channel.h"
#include "platform/chromium/page_mirror.h"
#include "platform/chromium/sink_list.h"

namespace quellwin::chromium {

struct PopupDecision {
  QString target_id;  // empty for a window the browser's own blocker stopped
  QString opener_id;
  QString url;  // as the opener asked for it, when known
  bool cancelled = false;
};

class DevToolsProtocol {
 public:
  explicit DevToolsProtocol(CdpChannel::Sender sender = {});
  ~DevToolsProtocol();
  DevToolsProtocol(const DevToolsProtocol&) = delete;
  DevToolsProtocol& operator=(const DevToolsProtocol&) = delete;

  // The browser-level connection is open / a message arrived / it is gone.
  void SetSender(CdpChannel::Sender sender) { channel_->SetSender(std::move(sender)); }
  void OnConnected();
  void OnMessage(const QJsonObject& message);
  void OnDisconnected();

  // The registered windows, in the order they registered.
  std::vector<std::shared_ptr<PageMirror>> Windows() const;
  std::unique_ptr<Connection> ConnectShell(ShellWindowsEvents& sink) { return shell_.Add(sink); }
  std::shared_ptr<PageMirror> FindWindow(std::int32_t handle) const;
  bool connected() const { return connected_; }
  std::size_t held_popups() const { return held_.size(); }

  // What a point of the screen shows, as the pages last reported their places:
  // a page's viewport, or the toolbar and tab strip around one; Unknown when
  // no shown page's window covers it.
  enum class Place { Unknown, Page, BrowserParts };
  Place PlaceAt(int x, int y) const;

  // The browser's own popup blocker is on: a window asked for without a user
  // gesture never becomes a target, and only Page.windowOpen tells of it.
  void SetBrowserBlocksPopups(bool on) { browser_blocks_popups_ = on; }
  // Opens url in a new tab (or window) of its own, without an opener: an
  // about:blank target, its session set up, then the navigation, then the resume.
  void OpenAddress(const QString& url, bool new_window);
  // Sends a command as the layer does (for tools that drive the browser beside it).
  int Send(const QString& method, const QJsonObject& params = {}, const QString& session = {},
           CdpChannel::ReplyHandler on_reply = {}) {
    return channel_->Send(method, params, session, std::move(on_reply));
  }

  std::function<void(const PopupDecision&)> on_popup_decided;
  std::function<void(const QString& target_id)> on_target_destroyed;
  // The browser's own help tab (F1 in its toolbar) was closed; the browser
  // brought its window to the front for it.
  std::function<void()> on_browsers_help_closed;

 private:
  enum class Decision { Cancel, Allow };
  enum class SessionKind { Page, Frame, Popup, Other };
  struct Session {
    SessionKind kind = SessionKind::Other;
    QString target_id;  // the page target whose events these are
  };
  struct WindowOpen {
    QString url;
  };
  struct HeldPopup {
    QString target_id;
    QString opener_id;
    QString url;
    bool can_access_opener = true;
    std::vector<QString> sessions;
    QJsonObject target_info;
  };

  void OnAttached(const QString& parent_session, const QJsonObject& params);
  void OnDetached(const QJsonObject& params);
  void OnTargetDestroyed(const QString& target_id);
  void OnSessionEvent(const Session& session, const QString& method, const QJsonObject& params);
  // Closes the tab of the browser's own help (F1 in its toolbar); true when it was one.
  bool CloseIfBrowsersOwnHelp(const QJsonObject& target_info);

  void HoldPopup(const QString& session, const QJsonObject& info);
  void DecidePopup(const QString& target_id);
  // True when the opener's sinks cancel the new window it asks for;
  // without_gesture when the browser saw no user activation for it.
  bool AskOpener(const QString& opener_id, bool without_gesture = false);
  void DecideBlockedPopup(const QString& opener_id, const QString& url);
  void OnCreated(const QJsonObject& reply, const QString& url, bool new_window,
                 const QString& blank);
  void Apply(HeldPopup& popup, Decision decision);
  void InterceptWhileClosing(const QString& target_id);
  void OnRequestPaused(const QJsonObject& params);
  void ApplyToLateSession(const HeldPopup& popup, const QString& session, Decision decision);
  std::shared_ptr<PageMirror> CreateWindow(const QString& session, const QJsonObject& info,
                                           bool waiting, bool fresh,
                                           const QString& navigate_to = {});
  void SetUpPageSession(const std::shared_ptr<PageMirror>& page, bool fresh);
  void SetUpFrameSession(const QString& session);
  void Register(const std::shared_ptr<PageMirror>& page);
  void Revoke(const QString& target_id);
  void RefreshDocumentInfo(const std::shared_ptr<PageMirror>& page, PageMirror::Slot slot);
  void RefreshHistory(const std::shared_ptr<PageMirror>& page);
  std::int32_t HandleFor(const QString& target_id);

  std::shared_ptr<CdpChannel> channel_;
  bool connected_ = false;
  std::map<QString, Session> sessions_;
  std::map<QString, std::shared_ptr<PageMirror>> pages_;
  std::vector<QString> registered_;  // target ids, in order of registration
  std::map<QString, HeldPopup> held_;
  static constexpr std::size_t kMaxPendingWindowOpens = 256;
  std::map<QString, std::deque<WindowOpen>> window_opens_;  // per opener target
  // Outlive a dropped connection: decisions already taken, and popups that were
  // held undecided, so that they are dealt with when they attach again.
  std::map<QString, Decision> decided_;
  std::set<QString> held_at_drop_;
  // Cancelled popups whose close has not landed; browser requests are
  // intercepted while there are any.
  std::set<QString> closing_;
  std::set<QString> closing_help_;
  bool browser_blocks_popups_ = false;
  // Decisions on windows the blocker stopped, per opener: should one attach after
  // all (its site is allowed popups in the browser), it is not asked about twice.
  std::map<QString, std::deque<Decision>> blocked_decided_;
  // Our own about:blank targets: created and not yet answered; attached before
  // the answer came; answered before they attached (with their address).
  int creates_in_flight_ = 0;
  std::map<QString, std::pair<QString, QJsonObject>> unclaimed_;
  std::map<QString, QString> navigate_on_attach_;
  // Our blank targets by the address they are created with, until they attach
  // or are answered: the address each is to open.
  std::map<QString, QString> own_blanks_;
  int own_blank_serial_ = 0;
  std::map<QString, std::int32_t> handles_;
  std::int32_t next_handle_ = 1000;
  SinkList<ShellWindowsEvents> shell_;
};

}  // namespace quellwin::chromium

#include "platform/chromium/devtools_protocol.h"

#include <QJsonArray>
#include <QUrl>
#include <QUrlQuery>
#include <exception>

#include "platform/chromium/dispatch_ids.h"
#include "platform/chromium/page_scripts.h"

namespace quellwin::chromium {

namespace {

QJsonObject AutoAttachParams() {
  return {{"autoAttach", true},
          {"waitForDebuggerOnStart", true},
          {"flatten", true},
          {"filter", QJsonArray{QJsonObject{{"type", "page"}}, QJsonObject{{"type", "iframe"}}}}};
}

// The page the browser opens for its own help when F1 is pressed in its
// toolbar ("https://support.google.com/chromium/?p=help&ctx=keyboard").
bool IsBrowsersOwnHelp(const QString& address) {
  const QUrl url(address);
  const QUrlQuery query(url);
  return url.host() == "support.google.com" && query.queryItemValue("p") == "help" &&
         query.queryItemValue("ctx") == "keyboard";
}

}  // namespace

DevToolsProtocol::DevToolsProtocol(CdpChannel::Sender sender)
    : channel_(std::make_shared<CdpChannel>(std::move(sender))) {}

DevToolsProtocol::~DevToolsProtocol() {
  for (auto& [id, page] : pages_) {
    page->Close();
  }
}

void DevToolsProtocol::OnConnected() {
  connected_ = true;
  channel_->Send("Target.setDiscoverTargets",
                 {{"discover", true}, {"filter", QJsonArray{QJsonObject{{"type", "page"}}}}});
  channel_->Send("Target.setAutoAttach", AutoAttachParams());
  channel_->Send("Browser.setDownloadBehavior", {{"behavior", "default"}, {"eventsEnabled", true}});
  // Forget decisions about targets that no longer exist.
  channel_->Send("Target.getTargets", {}, {}, [this](const QJsonObject& reply) {
    std::set<QString> alive;
    for (const auto& info : reply.value("result").toObject().value("targetInfos").toArray()) {
      alive.insert(info.toObject().value("targetId").toString());
    }
    std::erase_if(decided_, [&](const auto& item) { return !alive.contains(item.first); });
    std::erase_if(held_at_drop_, [&](const auto& id) { return !alive.contains(id); });
  });
}

void DevToolsProtocol::OnDisconnected() {
  connected_ = false;
  channel_->Reset();
  for (const auto& [id, popup] : held_) {
    if (!decided_.contains(id)) {
      held_at_drop_.insert(id);
    }
  }
  held_.clear();
  closing_.clear();
  closing_help_.clear();
  sessions_.clear();
  window_opens_.clear();
  blocked_decided_.clear();
  creates_in_flight_ = 0;
  unclaimed_.clear();
  navigate_on_attach_.clear();
  own_blanks_.clear();
  for (auto& [id, page] : pages_) {
    page->Close();
  }
  auto registered = registered_;
  for (auto it = registered.rbegin(); it != registered.rend(); ++it) {
    Revoke(*it);
  }
  pages_.clear();
}

void DevToolsProtocol::OnMessage(const QJsonObject& message) {
  if (channel_->HandleReply(message)) {
    return;
  }
  const auto method = message.value("method").toString();
  const auto params = message.value("params").toObject();
  const auto session_id = message.value("sessionId").toString();
  if (method == "Target.attachedToTarget") {
    OnAttached(session_id, params);
  } else if (method == "Target.detachedFromTarget") {
    OnDetached(params);
  } else if (method == "Target.targetDestroyed") {
    OnTargetDestroyed(params.value("targetId").toString());
  } else if (method == "Target.targetInfoChanged") {
    const auto info = params.value("targetInfo").toObject();
    if (CloseIfBrowsersOwnHelp(info)) {
      return;
    }
    if (auto it = pages_.find(info.value("targetId").toString()); it != pages_.end()) {
      it->second->SetUrl(info.value("url").toString());
      RefreshHistory(it->second);  // also after a restore from the back-forward cache
    }
  } else if (method == "Fetch.requestPaused" && session_id.isEmpty()) {
    OnRequestPaused(params);
  } else if (method == "Browser.downloadWillBegin") {
    const auto frame = params.value("frameId").toString();
    for (auto& [id, page] : pages_) {
      if (id == frame) {
        OnSessionEvent({SessionKind::Page, id}, method, params);
      }
    }
  } else if (auto it = sessions_.find(session_id); it != sessions_.end()) {
    OnSessionEvent(it->second, method, params);
  }
}

void DevToolsProtocol::OnAttached(const QString& parent_session, const QJsonObject& params) {
  const auto session = params.value("sessionId").toString();
  const auto info = params.value("targetInfo").toObject();
  const auto type = info.value("type").toString();
  const auto target = info.value("targetId").toString();
  const bool waiting = params.value("waitingForDebugger").toBool();

  if (type == "iframe") {
    auto parent = sessions_.find(parent_session);
    sessions_[session] = {SessionKind::Frame,
                          parent != sessions_.end() ? parent->second.target_id : QString()};
    SetUpFrameSession(session);
    if (waiting) {
      channel_->Send("Runtime.runIfWaitingForDebugger", {}, session);
    }
    return;
  }
  if (type != "page") {
    if (waiting) {
      channel_->Send("Runtime.runIfWaitingForDebugger", {}, session);
    }
    channel_->Send("Target.detachFromTarget", {{"sessionId", session}});
    return;
  }
  if (pages_.contains(target)) {
    // The same window attached a second time through another auto-attach.
    sessions_[session] = {SessionKind::Other, target};
    if (waiting) {
      channel_->Send("Runtime.runIfWaitingForDebugger", {}, session);
    }
    return;
  }
  if (auto held = held_.find(target); held != held_.end()) {
    held->second.sessions.push_back(session);
    sessions_[session] = {SessionKind::Popup, target};
    return;
  }
  if (auto decided = decided_.find(target); decided != decided_.end()) {
    if (decided->second == Decision::Cancel) {
      HeldPopup popup{target,    info.value("openerId").toString(),
                      {},        info.value("canAccessOpener").toBool(),
                      {session}, info};
      sessions_[session] = {SessionKind::Popup, target};
      ApplyToLateSession(popup, session, Decision::Cancel);
      return;
    }
    CreateWindow(session, info, waiting, waiting);
    return;
  }
  const bool has_opener = !info.value("openerId").toString().isEmpty();
  if (!has_opener && CloseIfBrowsersOwnHelp(info)) {
    return;  // closed while held: its request never goes out
  }
  if (has_opener && (waiting || held_at_drop_.contains(target))) {
    held_at_drop_.erase(target);
    HoldPopup(session, info);
    return;
  }
  // Ours, known by the address it was created with: navigated and resumed now,
  // without waiting for the answer to createTarget.
  if (auto own = own_blanks_.find(info.value("url").toString()); own != own_blanks_.end()) {
    const auto url = own->second;
    own_blanks_.erase(own);
    navigate_on_attach_.erase(target);
    CreateWindow(session, info, waiting, true, url);
    return;
  }
  if (auto ours = navigate_on_attach_.find(target); ours != navigate_on_attach_.end()) {
    const auto url = ours->second;
    navigate_on_attach_.erase(ours);
    CreateWindow(session, info, waiting, true, url);
    return;
  }
  const auto url = info.value("url").toString();
  if (waiting && creates_in_flight_ > 0 && (url.isEmpty() || url == "about:blank")) {
    unclaimed_[target] = {session, info};  // perhaps ours: the answer to createTarget tells
    return;
  }
  CreateWindow(session, info, waiting, waiting);
}

void DevToolsProtocol::OpenAddress(const QString& url, bool new_window) {
  // A tab needs a window to go into.
  new_window = new_window || (pages_.empty() && creates_in_flight_ == 0);
  ++creates_in_flight_;
  const QString blank = kOwnBlankPrefix + QString::number(++own_blank_serial_);
  own_blanks_[blank] = url;
  channel_->Send("Target.createTarget", {{"url", blank}, {"newWindow", new_window}}, {},
                 [this, url, new_window, blank](const QJsonObject& reply) {
                   OnCreated(reply, url, new_window, blank);
                 });
}

void DevToolsProtocol::OnCreated(const QJsonObject& reply, const QString& url, bool new_window,
                                 const QString& blank) {
  --creates_in_flight_;
  own_blanks_.erase(blank);
  if (reply.contains("error") && !new_window) {
    OpenAddress(url, true);  // "no browser is open": the last window closed meanwhile
    return;
  }
  const auto target = reply.value("result").toObject().value("targetId").toString();
  if (auto it = unclaimed_.find(target); it != unclaimed_.end()) {
    const auto [session, info] = it->second;
    unclaimed_.erase(it);
    CreateWindow(session, info, true, true, url);
  } else if (!target.isEmpty() && !pages_.contains(target)) {
    navigate_on_attach_[target] = url;
  }
  if (creates_in_flight_ == 0) {
    // Blank targets that were not ours after all: the user's, let run.
    for (const auto& [id, attached] : std::exchange(unclaimed_, {})) {
      CreateWindow(attached.first, attached.second, true, true);
    }
  }
}

std::shared_ptr<PageMirror> DevToolsProtocol::CreateWindow(const QString& session,
                                                           const QJsonObject& info, bool waiting,
                                                           bool fresh, const QString& navigate_to) {
  const auto target = info.value("targetId").toString();
  auto page =
      std::make_shared<PageMirror>(target, session, HandleFor(target), NextDispatchId(), channel_);
  page->SetUrl(info.value("url").toString());
  page->NewDocument();
  pages_[target] = page;
  sessions_[session] = {SessionKind::Page, target};
  SetUpPageSession(page, fresh);
  if (!navigate_to.isEmpty()) {
    page->SetAwaitingAddress(true);
    // Still held: the page's first request goes out after the resume, watched.
    channel_->Send("Page.navigate", {{"url", navigate_to}}, session);
  }
  if (waiting) {
    channel_->Send("Runtime.runIfWaitingForDebugger", {}, session);
  }
  if (fresh) {
    Register(page);
  }
  return page;
}

void DevToolsProtocol::SetUpPageSession(const std::shared_ptr<PageMirror>& page, bool fresh) {
  const auto& session = page->session_id();
  channel_->Send("Target.setAutoAttach", AutoAttachParams(), session);
  channel_->Send("Page.enable", {}, session);
  channel_->Send("Page.setLifecycleEventsEnabled", {{"enabled", true}}, session);
  channel_->Send("Runtime.enable", {}, session);
  channel_->Send("Runtime.addBinding",
                 {{"name", kBindingName}, {"executionContextName", kWorldName}}, session);
  channel_->Send("Page.addScriptToEvaluateOnNewDocument",
                 {{"source", WatchScript()}, {"worldName", kWorldName}, {"runImmediately", true}},
                 session);
  std::weak_ptr<PageMirror> weak = page;
  channel_->Send("Browser.getWindowForTarget", {{"targetId", page->target_id()}}, {},
                 [weak](const QJsonObject& reply) {
                   if (auto p = weak.lock()) {
                     p->SetWindow(reply);
                   }
                 });
  if (fresh) {
    RefreshHistory(page);
    // The first document of a new window may commit before the page events are
    // on; the frame tree tells, and its navigation is reported then.
    channel_->Send("Page.getFrameTree", {}, session, [weak](const QJsonObject& reply) {
      auto p = weak.lock();
      if (!p || p->closed()) {
        return;
      }
      const auto frame =
          reply.value("result").toObject().value("frameTree").toObject().value("frame").toObject();
      const auto loader = frame.value("loaderId").toString();
      if (loader.isEmpty() || !p->FirstSighting(loader)) {
        return;
      }
      const auto pdisp = p->dispatch_id();
      const auto url = WithoutOwnMark(frame.value("url").toString()).toStdString();
      p->Post([p, pdisp, url] {
        p->ForEachSink([&](BrowserEvents& sink) {
          try {
            sink.NavigateComplete2(pdisp, url);
          } catch (const std::exception&) {
          }
        });
      });
    });
    return;
  }
  // A window that was open before we came: it registers once its history is
  // known, and its events wait for that.
  auto slot = page->Reserve();
  channel_->Send("Page.getNavigationHistory", {}, session,
                 [this, weak, slot](const QJsonObject& reply) {
                   auto p = weak.lock();
                   if (!p || p->closed()) {
                     return;
                   }
                   p->SetHistory(reply);
                   Register(p);
                   p->Complete(slot, [] {});
                 });
}

void DevToolsProtocol::SetUpFrameSession(const QString& session) {
  channel_->Send("Target.setAutoAttach", AutoAttachParams(), session);
  channel_->Send("Page.enable", {}, session);
  channel_->Send("Page.setLifecycleEventsEnabled", {{"enabled", true}}, session);
}

void DevToolsProtocol::Register(const std::shared_ptr<PageMirror>& page) {
  if (page->closed() ||
      std::find(registered_.begin(), registered_.end(), page->target_id()) != registered_.end()) {
    return;
  }
  registered_.push_back(page->target_id());
  const auto cookie = page->HWND();
  shell_.ForEach([cookie](ShellWindowsEvents& sink) {
    try {
      sink.WindowRegistered(cookie);
    } catch (const std::exception&) {
    }
  });
}

void DevToolsProtocol::Revoke(const QString& target_id) {
  auto page = pages_.find(target_id);
  std::int32_t cookie = 0;
  if (page != pages_.end()) {
    cookie = HandleFor(target_id);
    page->second->Close();
    pages_.erase(page);
  }
  window_opens_.erase(target_id);
  blocked_decided_.erase(target_id);
  auto it = std::find(registered_.begin(), registered_.end(), target_id);
  if (it == registered_.end()) {
    return;
  }
  registered_.erase(it);
  shell_.ForEach([cookie](ShellWindowsEvents& sink) {
    try {
      sink.WindowRevoked(cookie);
    } catch (const std::exception&) {
    }
  });
}

void DevToolsProtocol::OnDetached(const QJsonObject& params) {
  const auto session = params.value("sessionId").toString();
  auto it = sessions_.find(session);
  if (it == sessions_.end()) {
    return;
  }
  const auto info = it->second;
  sessions_.erase(it);
  if (info.kind == SessionKind::Page) {
    Revoke(info.target_id);
  } else if (info.kind == SessionKind::Popup) {
    if (auto held = held_.find(info.target_id); held != held_.end()) {
      std::erase(held->second.sessions, session);
      if (held->second.sessions.empty()) {
        held_.erase(held);
      }
    }
  }
}

void DevToolsProtocol::OnTargetDestroyed(const QString& target_id) {
  if (on_target_destroyed) {
    on_target_destroyed(target_id);
  }
  if (closing_.erase(target_id) > 0 && closing_.empty()) {
    channel_->Send("Fetch.disable", {});
  }
  if (closing_help_.erase(target_id) > 0 && on_browsers_help_closed) {
    on_browsers_help_closed();
  }
  held_.erase(target_id);
  decided_.erase(target_id);
  held_at_drop_.erase(target_id);
  std::erase_if(sessions_, [&](const auto& item) {
    return item.second.target_id == target_id && item.second.kind != SessionKind::Frame;
  });
  Revoke(target_id);
}

bool DevToolsProtocol::CloseIfBrowsersOwnHelp(const QJsonObject& info) {
  if (info.value("type").toString() != "page" || !IsBrowsersOwnHelp(info.value("url").toString())) {
    return false;
  }
  // F1 opens Quellwin's help, which the browser's tab would cover.
  const auto target = info.value("targetId").toString();
  closing_help_.insert(target);
  channel_->Send("Target.closeTarget", {{"targetId", target}});
  return true;
}

std::vector<std::shared_ptr<PageMirror>> DevToolsProtocol::Windows() const {
  std::vector<std::shared_ptr<PageMirror>> windows;
  for (const auto& id : registered_) {
    if (auto it = pages_.find(id); it != pages_.end()) {
      windows.push_back(it->second);
    }
  }
  return windows;
}

DevToolsProtocol::Place DevToolsProtocol::PlaceAt(int x, int y) const {
  Place found = Place::Unknown;
  for (const auto& [id, page] : pages_) {
    const auto& place = page->place();
    if (!place || page->closed()) {
      continue;
    }
    if (place->viewport.Contains(x, y)) {
      return Place::Page;
    }
    if (place->window.Contains(x, y)) {
      found = Place::BrowserParts;
    }
  }
  return found;
}

std::shared_ptr<PageMirror> DevToolsProtocol::FindWindow(std::int32_t handle) const {
  for (const auto& window : Windows()) {
    if (window->HWND() == handle) {
      return window;
    }
  }
  return nullptr;
}

std::int32_t DevToolsProtocol::HandleFor(const QString& target_id) {
  auto it = handles_.find(target_id);
  if (it == handles_.end()) {
    it = handles_.emplace(target_id, next_handle_++).first;
  }
  return it->second;
}

}  // namespace quellwin::chromium

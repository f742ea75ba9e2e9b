// New windows with an opener: held until the opener's sinks rule on NewWindow2,
// then closed with the sequence that never lets them load or run, or let run.
#include <QJsonArray>
#include <exception>

#include "platform/chromium/devtools_protocol.h"
#include "platform/chromium/page_scripts.h"

namespace quellwin::chromium {

void DevToolsProtocol::HoldPopup(const QString& session, const QJsonObject& info) {
  HeldPopup popup;
  popup.target_id = info.value("targetId").toString();
  popup.opener_id = info.value("openerId").toString();
  popup.can_access_opener = info.value("canAccessOpener").toBool();
  popup.sessions.push_back(session);
  popup.target_info = info;
  bool judged_blocked = false;
  if (auto& opens = window_opens_[popup.opener_id]; !opens.empty()) {
    popup.url = opens.front().url;
    opens.pop_front();
  } else if (auto& blocked = blocked_decided_[popup.opener_id]; !blocked.empty()) {
    // Taken for blocked and judged, yet it came: cancelled either way, since an
    // allowed one was opened by us already.
    blocked.pop_front();
    judged_blocked = true;
  }
  sessions_[session] = {SessionKind::Popup, popup.target_id};
  const auto target = popup.target_id;
  held_.emplace(target, std::move(popup));
  if (judged_blocked) {
    Apply(held_.at(target), Decision::Cancel);
    return;
  }

  auto opener = pages_.find(held_.at(target).opener_id);
  if (opener == pages_.end()) {
    // Not opened by a window we watch: not ours to judge.
    Apply(held_.at(target), Decision::Allow);
    return;
  }
  opener->second->Post([this, target] { DecidePopup(target); });
}

void DevToolsProtocol::DecidePopup(const QString& target_id) {
  auto it = held_.find(target_id);
  if (it == held_.end()) {
    return;  // closed before its turn came
  }
  bool cancel = false;
  try {
    cancel = AskOpener(it->second.opener_id);
  } catch (...) {
    // The program is ending: leave the window as if nobody watched.
    if (auto again = held_.find(target_id); again != held_.end()) {
      Apply(again->second, Decision::Allow);
    }
    throw;
  }
  if (auto again = held_.find(target_id); again != held_.end()) {
    Apply(again->second, cancel ? Decision::Cancel : Decision::Allow);
  }
}

bool DevToolsProtocol::AskOpener(const QString& opener_id, bool without_gesture) {
  bool cancel = false;
  if (auto opener = pages_.find(opener_id); opener != pages_.end()) {
    opener->second->ForEachSink([&cancel, without_gesture](BrowserEvents& sink) {
      try {
        if (without_gesture) {
          sink.NewWindowWithoutGesture(cancel);
        } else {
          sink.NewWindow2(cancel);
        }
      } catch (const std::exception&) {
        // A sink's failure leaves the request as it stands.
      }
    });
  }
  return cancel;
}

void DevToolsProtocol::DecideBlockedPopup(const QString& opener_id, const QString& url) {
  // The blocker saw no user activation: a click seen earlier was spent on
  // another window, or on none.
  const bool cancel = AskOpener(opener_id, true);
  auto& decided = blocked_decided_[opener_id];
  decided.push_back(cancel ? Decision::Cancel : Decision::Allow);
  if (decided.size() > kMaxPendingWindowOpens) {
    decided.pop_front();
  }
  if (!cancel && !url.isEmpty()) {
    // The browser cannot be told to let it through: it opens as a window of
    // its own, without the link to its opener.
    OpenAddress(url, true);
  }
  if (on_popup_decided) {
    on_popup_decided({{}, opener_id, url, cancel});
  }
}

void DevToolsProtocol::Apply(HeldPopup& popup, Decision decision) {
  decided_[popup.target_id] = decision;
  PopupDecision record{popup.target_id, popup.opener_id, popup.url, decision == Decision::Cancel};
  if (decision == Decision::Cancel) {
    // Script off first, then the close, then the resume that frees a blocked
    // opener; the resume's reply never comes, so nothing waits for it. The close
    // can land after the resume has let the opener start the popup's navigation,
    // so until it lands the browser's requests are intercepted and the popup's fail.
    if (popup.can_access_opener) {
      InterceptWhileClosing(popup.target_id);
      for (const auto& session : popup.sessions) {
        channel_->Send("Runtime.evaluate", {{"expression", DisarmHeldPopupExpression()}}, session);
        channel_->Send("Emulation.setScriptExecutionDisabled", {{"value", true}}, session);
      }
    }
    channel_->Send("Target.closeTarget", {{"targetId", popup.target_id}});
    if (popup.can_access_opener) {
      for (const auto& session : popup.sessions) {
        channel_->Send("Runtime.runIfWaitingForDebugger", {}, session);
      }
    }
    held_.erase(popup.target_id);  // popup is gone from here on
  } else {
    auto held = std::move(popup);
    held_.erase(held.target_id);
    auto info = held.target_info;
    if (info.value("url").toString().isEmpty() && !held.url.isEmpty()) {
      info.insert("url", held.url);
    }
    CreateWindow(held.sessions.front(), info, true, true);
    for (std::size_t i = 1; i < held.sessions.size(); ++i) {
      sessions_[held.sessions[i]] = {SessionKind::Other, held.target_id};
      channel_->Send("Runtime.runIfWaitingForDebugger", {}, held.sessions[i]);
    }
  }
  if (on_popup_decided) {
    on_popup_decided(record);
  }
}

void DevToolsProtocol::InterceptWhileClosing(const QString& target_id) {
  if (closing_.empty()) {
    channel_->Send("Fetch.enable", {{"patterns", QJsonArray{QJsonObject{{"urlPattern", "*"}}}}});
  }
  closing_.insert(target_id);
}

void DevToolsProtocol::OnRequestPaused(const QJsonObject& params) {
  const auto request = params.value("requestId").toString();
  if (closing_.contains(params.value("frameId").toString())) {
    channel_->Send("Fetch.failRequest",
                   {{"requestId", request}, {"errorReason", "BlockedByClient"}});
  } else {
    channel_->Send("Fetch.continueRequest", {{"requestId", request}});
  }
}

void DevToolsProtocol::ApplyToLateSession(const HeldPopup& popup, const QString& session,
                                          Decision decision) {
  if (decision == Decision::Cancel) {
    if (popup.can_access_opener) {
      InterceptWhileClosing(popup.target_id);
      channel_->Send("Emulation.setScriptExecutionDisabled", {{"value", true}}, session);
    }
    channel_->Send("Target.closeTarget", {{"targetId", popup.target_id}});
    channel_->Send("Runtime.runIfWaitingForDebugger", {}, session);
  }
}

}  // namespace quellwin::chromium

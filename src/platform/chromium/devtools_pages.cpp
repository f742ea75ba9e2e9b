// Page events of the watched windows, turned into the browser object's events.
#include <QJsonArray>
#include <exception>

#include "platform/chromium/devtools_protocol.h"
#include "platform/chromium/dispatch_ids.h"
#include "platform/chromium/page_scripts.h"

namespace quellwin::chromium {

namespace {

// Runs fn for every sink of page; a failing sink does not stop the others.
void Raise(const std::shared_ptr<PageMirror>& page, const std::function<void(BrowserEvents&)>& fn) {
  page->ForEachSink([&fn](BrowserEvents& sink) {
    try {
      fn(sink);
    } catch (const std::exception&) {
    }
  });
}

template <class Fn>
void Guarded(Fn&& fn) {
  try {
    fn();
  } catch (const std::exception&) {
  }
}

}  // namespace

void DevToolsProtocol::OnSessionEvent(const Session& session, const QString& method,
                                      const QJsonObject& params) {
  if (method == "Page.windowOpen") {
    const auto url = params.value("url").toString();
    if (browser_blocks_popups_ && !params.value("userGesture").toBool()) {
      // The blocker stopped it: no target comes. Judged in the opener's turn,
      // like a held one.
      if (auto opener = pages_.find(session.target_id); opener != pages_.end()) {
        const auto opener_id = session.target_id;
        opener->second->Post([this, opener_id, url] { DecideBlockedPopup(opener_id, url); });
      }
      return;
    }
    auto& opens = window_opens_[session.target_id];
    opens.push_back({url});
    if (opens.size() > kMaxPendingWindowOpens) {
      opens.pop_front();
    }
    return;
  }
  if (session.kind != SessionKind::Page && session.kind != SessionKind::Frame) {
    return;
  }
  auto it = pages_.find(session.target_id);
  if (it == pages_.end()) {
    return;
  }
  auto page = it->second;
  const bool page_session = session.kind == SessionKind::Page;

  const bool commit = method == "Page.lifecycleEvent" && params.value("name") == "commit";
  if (method == "Page.frameNavigated" || commit) {
    const auto frame = params.value("frame").toObject();
    const auto frame_id =
        commit ? params.value("frameId").toString() : frame.value("id").toString();
    const auto loader =
        commit ? params.value("loaderId").toString() : frame.value("loaderId").toString();
    const bool top = page_session && frame_id == page->target_id();
    const QString frame_url = commit ? QString() : WithoutOwnMark(frame.value("url").toString());
    if (top && !commit) {
      page->SetUrl(frame_url);
      RefreshHistory(page);
      if (!frame_url.isEmpty() && frame_url != "about:blank") {
        page->SetAwaitingAddress(false);
      }
    }
    using Report = PageMirror::CommitReport;
    if (!page->FirstReport(frame_id, loader, commit ? Report::Lifecycle : Report::Navigated)) {
      return;
    }
    const auto url = frame_url.toStdString();
    if (top) {
      page->NewDocument();
    }
    const auto pdisp = page->FrameDispatchId(frame_id, &NextDispatchId);
    page->Post([page, pdisp, url] {
      Raise(page, [&](BrowserEvents& sink) { sink.NavigateComplete2(pdisp, url); });
    });
  } else if (method == "Page.navigatedWithinDocument") {
    if (page_session && params.value("frameId").toString() == page->target_id()) {
      page->SetUrl(params.value("url").toString());
      RefreshHistory(page);
    }
  } else if (method == "Page.lifecycleEvent") {
    if (params.value("name").toString() != "load") {
      return;
    }
    const auto frame_id = params.value("frameId").toString();
    const auto pdisp = page->FrameDispatchId(frame_id, &NextDispatchId);
    if (page_session && frame_id == page->target_id()) {
      if (page->awaiting_address()) {
        return;  // the blank page before the address: its domain is nobody's
      }
      auto slot = page->Reserve();
      RefreshDocumentInfo(page, slot);
    } else {
      page->Post([page, pdisp] {
        Raise(page, [&](BrowserEvents& sink) { sink.DocumentComplete(pdisp, {}); });
      });
    }
  } else if (method == "Page.frameStartedNavigating" || method == "Browser.downloadWillBegin") {
    if (method == "Page.frameStartedNavigating" &&
        (!page_session || params.value("frameId").toString() != page->target_id() ||
         params.value("navigationType").toString().startsWith("same"))) {
      return;
    }
    // The window's state is read before the event, so that its handler sees it now.
    auto slot = page->Reserve();
    std::weak_ptr<PageMirror> weak = page;
    page->SendToBrowser(
        "Browser.getWindowForTarget", {{"targetId", page->target_id()}},
        [weak, slot](const QJsonObject& reply) {
          auto p = weak.lock();
          if (!p || p->closed()) {
            return;
          }
          p->SetWindow(reply);
          p->Complete(slot, [p] { Raise(p, [](BrowserEvents& sink) { sink.DownloadBegin(); }); });
        });
  } else if (method == "Runtime.bindingCalled" && page_session) {
    if (params.value("name").toString() != kBindingName) {
      return;
    }
    const auto payload = params.value("payload").toString();
    auto document = page->current_document();
    if (payload == "down") {
      page->Post([document] { Guarded([&] { document->RaiseMouseDown(); }); });
    } else if (payload == "move") {
      page->Post([document] { Guarded([&] { document->RaiseMouseMove(); }); });
    } else if (payload.startsWith("viewport ")) {
      page->SetPlace(payload);
    } else if (payload == "fullscreen") {
      std::weak_ptr<PageMirror> weak = page;
      page->SendToBrowser("Browser.getWindowForTarget", {{"targetId", page->target_id()}},
                          [weak](const QJsonObject& reply) {
                            if (auto p = weak.lock()) {
                              p->SetWindow(reply);
                            }
                          });
    }
  } else if (method == "Runtime.executionContextDestroyed" && page_session) {
    if (params.value("executionContextId").toInt() == page->isolated_context()) {
      page->SetIsolatedContext(0);
    }
  } else if (method == "Runtime.executionContextsCleared" && page_session) {
    page->SetIsolatedContext(0);
  } else if (method == "Runtime.executionContextCreated" && page_session) {
    const auto context = params.value("context").toObject();
    const auto aux = context.value("auxData").toObject();
    if (context.value("name").toString() == kWorldName &&
        aux.value("frameId").toString() == page->target_id()) {
      page->SetIsolatedContext(context.value("id").toInt());
      RefreshDocumentInfo(page, nullptr);
    }
  }
}

void DevToolsProtocol::RefreshDocumentInfo(const std::shared_ptr<PageMirror>& page,
                                           PageMirror::Slot slot) {
  QJsonObject params{{"expression", DocumentInfoExpression()}, {"returnByValue", true}};
  if (page->isolated_context() != 0) {
    params.insert("contextId", page->isolated_context());
  }
  std::weak_ptr<PageMirror> weak = page;
  auto document = page->current_document();
  page->SendToPage("Runtime.evaluate", params, [weak, slot, document](const QJsonObject& reply) {
    auto p = weak.lock();
    if (!p || p->closed()) {
      return;
    }
    if (p->current_document() == document) {
      p->SetDocumentInfo(reply);
    }
    if (slot) {
      const auto pdisp = p->dispatch_id();
      p->Complete(slot, [p, pdisp] {
        Raise(p, [&](BrowserEvents& sink) { sink.DocumentComplete(pdisp, {}); });
      });
    }
  });
}

void DevToolsProtocol::RefreshHistory(const std::shared_ptr<PageMirror>& page) {
  std::weak_ptr<PageMirror> weak = page;
  page->SendToPage("Page.getNavigationHistory", {}, [weak](const QJsonObject& reply) {
    if (auto p = weak.lock()) {
      p->SetHistory(reply);
    }
  });
}

}  // namespace quellwin::chromium

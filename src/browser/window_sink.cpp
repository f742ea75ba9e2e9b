#include "browser/window_sink.h"

#include <utility>

#include "browser/page_events.h"
#include "browser/skip_step.h"
#include "browser/verdict.h"

namespace quellwin {

cIE::cIE(PopupWatch& watch) : watch_(watch) {}

cIE::~cIE() {
  // Dropping the subscriptions cannot fail; the window's object and document go
  // in the same order as they were bound.
  ie_events_.reset();
  IE.reset();
  doc_events_.reset();
  IEDoc.reset();
}

void cIE::IEctl(std::shared_ptr<BrowserObject> IncomeIE) {
  if (!IncomeIE) {
    throw BrowserError("not a browser object");
  }
  IE = std::move(IncomeIE);
  ie_events_ = IE->Connect(*this);
  mIEHandle = IE->HWND();

  SkipFailing([&] { BindDocument(IE->Document()); });
  // Going forward fails when there is no later page, the usual case; when it
  // works, the download it starts is stopped at once.
  if (SkipFailing([&] { IE->GoForward(); })) {
    SkipFailing([&] { IE->ExecWB(30, 2); });
  }
}

void cIE::BindDocument(std::shared_ptr<HtmlDocument> document) {
  doc_events_.reset();
  IEDoc = std::move(document);
  if (IEDoc) {
    SkipFailing([&] { doc_events_ = IEDoc->Connect(*this); });
  }
}

void cIE::NewWindow2(bool& cancel) {
  if (IE) {
    PopupVerdict(watch_, *IE, cancel);
  }
}

void cIE::NewWindowWithoutGesture(bool& cancel) {
  if (IE) {
    PopupVerdict(watch_, *IE, cancel, BrowserGesture::None);
  }
}

void cIE::NavigateComplete2(DispatchId, const std::string&) {
  watch_.state.gBlockArmed = true;
}

void cIE::DocumentComplete(DispatchId pDisp, const std::string&) {
  if (IE && pDisp == IE->dispatch_id()) {
    // The top-level page has finished (not a frame): its mouse events count from now on.
    SkipFailing([&] { BindDocument(IE->Document()); });
    SkipFailing([&] { IE->SetStatusText(kCtrlHint); });
  }
  TakeCurrentDomain(watch_.state, IEDoc.get());
}

void cIE::DownloadBegin() {
  if (IE && watch_.state.gNormalize) {
    NormalizeWindow(*IE);
  }
}

void cIE::OnMouseDown() {
  watch_.state.gBlockArmed = false;
}

void cIE::OnMouseMove() {
  watch_.state.gBlockArmed = true;
}

}  // namespace quellwin

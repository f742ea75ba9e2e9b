#pragma once
// cIE: the event sink of one browser window. It hears the window's new-window
// requests, navigations, finished documents and downloads, and the mouse events
// of its current document.

#include <cstdint>
#include <memory>
#include <string>

#include "browser/browser_api.h"
#include "browser/verdict.h"

namespace quellwin {

class cIE final : public BrowserEvents, public DocumentEvents {
 public:
  explicit cIE(PopupWatch& watch);
  // Detaches: no further events reach this sink.
  ~cIE() override;
  cIE(const cIE&) = delete;
  cIE& operator=(const cIE&) = delete;

  // Attaches the sink to a window. A failure to subscribe or to read the handle
  // goes to the caller; every later step is skipped when it fails.
  void IEctl(std::shared_ptr<BrowserObject> IncomeIE);
  std::int32_t IEHandle() const { return mIEHandle; }

  void NewWindow2(bool& cancel) override;
  void NewWindowWithoutGesture(bool& cancel) override;
  void NavigateComplete2(DispatchId pDisp, const std::string& url) override;
  void DocumentComplete(DispatchId pDisp, const std::string& url) override;
  void DownloadBegin() override;
  void OnMouseDown() override;
  void OnMouseMove() override;

 private:
  // IEDoc := document, hearing its mouse events; nullptr leaves no document bound.
  void BindDocument(std::shared_ptr<HtmlDocument> document);

  PopupWatch& watch_;
  std::shared_ptr<BrowserObject> IE;
  std::unique_ptr<Connection> ie_events_;
  std::shared_ptr<HtmlDocument> IEDoc;
  std::unique_ptr<Connection> doc_events_;
  std::int32_t mIEHandle = 0;
};

}  // namespace quellwin

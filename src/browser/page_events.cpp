#include "browser/page_events.h"

#include "browser/skip_step.h"

namespace quellwin {

void TakeCurrentDomain(SharedState& state, HtmlDocument* document) {
  if (document == nullptr) {
    return;
  }
  SkipFailing([&] { state.gCurrentDomain = document->domain(); });
}

void NormalizeWindow(BrowserObject& window) {
  SkipFailing([&] {
    if (window.FullScreen()) {
      window.SetFullScreen(false);
    }
  });
  SkipFailing([&] {
    if (!window.MenuBar()) {
      window.SetMenuBar(true);
    }
  });
  SkipFailing([&] {
    if (window.ToolBar() == 0) {
      window.SetToolBar(1);
    }
  });
  SkipFailing([&] {
    if (!window.StatusBar()) {
      window.SetStatusBar(true);
    }
  });
  SkipFailing([&] {
    if (!window.Resizable()) {
      window.SetResizable(true);
    }
  });
}

}  // namespace quellwin

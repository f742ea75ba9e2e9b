#include "browser/verdict.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "browser/skip_step.h"
#include "browser/text_match.h"

namespace quellwin {
namespace {

constexpr int kTextBuffer = 256;

// The fixed-size buffers hold at most 255 characters and always end in a zero.
std::string_view BufferText(const char (&buffer)[kTextBuffer]) {
  std::size_t length = 0;
  while (length < kTextBuffer - 1 && buffer[length] != '\0') {
    ++length;
  }
  return {buffer, length};
}

// Whether the foreground window's title names the browser.
bool ForegroundIsBrowser(DesktopFacts& desktop, const BrowserMarkers& markers) {
  WindowHandle foreground = 0;
  char title[kTextBuffer] = {};
  SkipFailing([&] { foreground = desktop.GetForegroundWindow(); });
  SkipFailing([&] { desktop.GetWindowText(foreground, title, kTextBuffer); });
  title[kTextBuffer - 1] = '\0';
  return ContainsNoCase(BufferText(title), markers.title);
}

WindowHandle OwnWindow(PopupWatch& watch) {
  WindowHandle handle = 0;
  SkipFailing([&] {
    if (watch.own_window) {
      handle = watch.own_window();
    }
  });
  return handle;
}

}  // namespace

void ProbeUserIntent(PopupWatch& watch) {
  SharedState& state = watch.state;
  DesktopFacts& desktop = watch.desktop;
  const BrowserMarkers& markers = watch.markers;

  bool control_down = false;
  SkipFailing([&] { control_down = desktop.IsKeyDown(kVkControl); });
  if (control_down) {
    state.gBlockArmed = false;
    return;
  }

  // As with the original calls, a failed read leaves its value empty and the
  // following reads go on with it.
  Point cursor;
  WindowHandle under = 0;
  WindowHandle parent = 0;
  char class_name[kTextBuffer] = {};
  SkipFailing([&] { cursor = desktop.GetCursorPos(); });
  SkipFailing([&] { under = desktop.WindowFromPoint(cursor); });
  SkipFailing([&] { state.gProbeResult = desktop.GetClassName(under, class_name, kTextBuffer); });
  class_name[kTextBuffer - 1] = '\0';
  SkipFailing([&] { parent = desktop.GetParent(under); });

  // Pointing at the program's own controls is no gesture.
  const WindowHandle main = OwnWindow(watch);
  if (main != 0 && parent == main) {
    return;
  }

  const std::string_view name = BufferText(class_name);
  if (ContainsNoCase(name, markers.container_class) && ForegroundIsBrowser(desktop, markers)) {
    state.gBlockArmed = false;
  }
  if (ContainsNoCase(name, markers.document_class)) {
    bool left_down = false;
    SkipFailing([&] { left_down = desktop.IsKeyDown(kVkLeftButton); });
    if (left_down && ForegroundIsBrowser(desktop, markers)) {
      state.gBlockArmed = false;
    }
  }
}

void PopupVerdict(PopupWatch& watch, BrowserObject& w, bool& cancel, BrowserGesture gesture) {
  SharedState& state = watch.state;
  SkipFailing([&] { ProbeUserIntent(watch); });

  // A gesture was seen: this window was asked for. A window the browser saw no
  // gesture for at all was not asked for by a click, whatever the flag says;
  // the flag is left for the request the click made.
  bool asked = !state.gBlockArmed;
  if (gesture == BrowserGesture::None) {
    asked = false;
    SkipFailing([&] { asked = watch.desktop.IsKeyDown(kVkControl); });
  }
  if (asked) {
    state.gBlockArmed = true;
    return;
  }

  // The page last completed anywhere, or the requesting window's own page:
  // a page that arrives in a tab of its own completes after its popup asks.
  std::optional<std::size_t> entry = FindException(state.gExceptionList, state.gCurrentDomain);
  if (!entry) {
    SkipFailing([&] {
      if (auto document = w.Document()) {
        entry = FindException(state.gExceptionList, document->domain());
      }
    });
  }
  if (entry) {
    SkipFailing([&] {
      w.SetStatusText("Popup Window URL contains '" + std::string(state.gExceptionList[*entry]) +
                      "' found in your Exception List.");
    });
    return;
  }

  cancel = true;
  SkipFailing([&] {
    if (state.gSoundOn) {
      watch.sound.Beep();
    } else {
      watch.animate_icon();
    }
  });
  if (state.gSessionCount < std::numeric_limits<std::int16_t>::max()) {
    ++state.gSessionCount;
  }
  if (state.gHistoricalCount < std::numeric_limits<std::int32_t>::max()) {
    ++state.gHistoricalCount;
  }
  SkipFailing([&] { watch.show_counts(); });
  SkipFailing([&] {
    const std::string url = w.LocationURL();
    watch.add_to_history(url);
  });
}

}  // namespace quellwin

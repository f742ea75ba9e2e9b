#pragma once
// Counts the windows mapped on the X display: every map of a top-level window
// (a child of the root, as the window manager frames them) from Start on, with
// the time each stayed mapped. Drained from the event loop, so it sees maps
// however short.

#include <QSocketNotifier>
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace quellwin::chromium::testing {

class XMapWatch {
 public:
  XMapWatch();
  ~XMapWatch();
  // False when there is no display to watch.
  bool Start();
  void Drain();
  // Maps of windows that are not override-redirect (menus, tooltips, bubbles).
  int maps() const { return maps_; }
  // Title changes of the windows there were at Start: a tab shown in the
  // foreground, even for a moment, changes its window's title.
  int title_changes() const { return title_changes_; }

 private:
  void WatchTitles(unsigned long window, int depth);

  Display* display_ = nullptr;
  std::unique_ptr<QSocketNotifier> notifier_;
  int maps_ = 0;
  int title_changes_ = 0;
  unsigned long title_atom_ = 0;
};

// The watch of this headful run; nullptr when the tests run headless.
XMapWatch* HeadfulMapWatch();

}  // namespace quellwin::chromium::testing

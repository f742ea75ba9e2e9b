#pragma once
// The tray menu as a Qt popup at the pointer: separators, hidden items, the
// default item in bold, the Sound item with its check mark. A test can answer
// the next menus before they are shown, as it can answer message boxes.

#include <deque>
#include <functional>
#include <vector>

#include "core/tray_icon.h"

class QMenu;

namespace quellwin::qt {

class PopupMenus {
 public:
  // Shows the menu and waits until it has closed: the index chosen, or -1.
  int Show(const std::vector<MenuItem>& items, int default_item);

  // The next menu is answered with this index (-1: dismissed) without being shown.
  void AnswerNext(int index) { answers_.push_back(index); }
  // Runs with the menu while it is open (tests read it and close it).
  std::function<void(QMenu&)> on_shown;
  const std::vector<std::vector<MenuItem>>& shown() const { return shown_; }

 private:
  std::deque<int> answers_;
  std::vector<std::vector<MenuItem>> shown_;
};

}  // namespace quellwin::qt

#include "platform/qt/qt_popup_menu.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QTimer>
#include <array>
#include <string_view>

#include "platform/qt/qt_delivery.h"
#include "platform/qt/qt_text.h"

namespace quellwin::qt {

namespace {

// Items that carry a check mark whether or not it is set.
constexpr std::array<std::string_view, 1> kCheckableCaptions = {"Sound"};

bool Checkable(const MenuItem& item) {
  for (std::string_view caption : kCheckableCaptions) {
    if (item.caption == caption) {
      return true;
    }
  }
  return item.checked;
}

}  // namespace

int PopupMenus::Show(const std::vector<MenuItem>& items, int default_item) {
  shown_.push_back(items);
  if (!answers_.empty()) {
    const int answer = answers_.front();
    answers_.pop_front();
    const bool choosable = answer >= 0 && answer < static_cast<int>(items.size()) &&
                           items[static_cast<std::size_t>(answer)].visible &&
                           items[static_cast<std::size_t>(answer)].caption != "-";
    return choosable ? answer : -1;
  }

  QMenu menu;
  std::vector<QAction*> actions;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = items[i];
    QAction* action =
        item.caption == "-" ? menu.addSeparator() : menu.addAction(FromBytes(item.caption));
    action->setVisible(item.visible);
    action->setCheckable(Checkable(item));
    action->setChecked(item.checked);
    if (item.bold || static_cast<int>(i) == default_item) {
      QFont font = action->font();
      font.setBold(true);
      action->setFont(font);
    }
    if (static_cast<int>(i) == default_item) {
      menu.setDefaultAction(action);
    }
    actions.push_back(action);
  }
  if (on_shown) {
    QTimer::singleShot(0, &menu, [this, &menu] {
      if (on_shown) {
        on_shown(menu);
      }
    });
  }
  QAction* chosen = nullptr;
  {
    ModalLoopScope modal;
    chosen = menu.exec(QCursor::pos());
  }
  for (std::size_t i = 0; i < actions.size(); ++i) {
    if (chosen != nullptr && actions[i] == chosen) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace quellwin::qt

#include "platform/qt/qt_message_boxes.h"

#include <QMessageBox>

#include "platform/qt/qt_delivery.h"
#include "platform/qt/qt_icon_images.h"
#include "platform/qt/qt_text.h"

namespace quellwin::qt {

void QtMessageBoxes::ShowOk(const std::string& text, const std::string& title) {
  Show(text, title, nullptr);
}

void QtMessageBoxes::ShowOkRepeating(const std::string& kind,
                                     const std::function<std::string(int)>& text_for,
                                     const std::string& title) {
  Repeating& repeating = repeating_[kind];
  ++repeating.times;
  const std::string text = text_for(repeating.times);
  if (repeating.box != nullptr) {
    shown_.push_back({text, title});
    if (on_show) {
      on_show(text);
    }
    repeating.box->setText(FromBytes(text));
    return;
  }
  Show(text, title, &repeating.box);
  // Closed (or answered at once): the next time is the first again.
  repeating_.erase(kind);
}

void QtMessageBoxes::Show(const std::string& text, const std::string& title, QMessageBox** open) {
  shown_.push_back({text, title});
  if (on_show) {
    on_show(text);
  }
  if (answers_ > 0) {
    --answers_;
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, FromBytes(title), FromBytes(text), QMessageBox::Ok);
  box.setWindowIcon(MainWindowIcon());
  box.setTextFormat(Qt::PlainText);
  ModalLoopScope modal;
  if (open != nullptr) {
    *open = &box;
  }
  box.exec();
  if (open != nullptr) {
    *open = nullptr;
  }
}

}  // namespace quellwin::qt

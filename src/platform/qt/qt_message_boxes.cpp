#include "platform/qt/qt_message_boxes.h"

#include <QMessageBox>

#include "platform/qt/qt_delivery.h"
#include "platform/qt/qt_icon_images.h"
#include "platform/qt/qt_text.h"

namespace quellwin::qt {

void QtMessageBoxes::ShowOk(const std::string& text, const std::string& title) {
  shown_.push_back({text, title});
  if (answers_ > 0) {
    --answers_;
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, FromBytes(title), FromBytes(text), QMessageBox::Ok);
  box.setWindowIcon(MainWindowIcon());
  box.setTextFormat(Qt::PlainText);
  ModalLoopScope modal;
  box.exec();
}

}  // namespace quellwin::qt

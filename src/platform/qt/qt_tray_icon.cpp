#include "platform/qt/qt_tray_icon.h"

#include <QTimer>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "platform/qt/qt_delivery.h"
#include "platform/qt/qt_icon_images.h"
#include "platform/qt/qt_text.h"

namespace quellwin::qt {

// On X11 the icon is a widget of Qt's own that the tray host embeds; its enter
// and tooltip events are the pointer's activity over the icon.
class QtTrayIcon::HoverWatch final : public QObject {
 public:
  explicit HoverWatch(QtTrayIcon& tray) : tray_(tray) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Enter || type == QEvent::ToolTip) && watched->isWidgetType() &&
        qstrcmp(watched->metaObject()->className(), "QSystemTrayIconSys") == 0) {
      tray_.Raise(tray_.on_pointer_activity);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QtTrayIcon& tray_;
};

QtTrayIcon::QtTrayIcon(EventGate& gate)
    : gate_(gate), hover_watch_(std::make_unique<HoverWatch>(*this)) {
  icon_.setIcon(MainWindowIcon());
  // Handled once the tray's own mouse event is over: a handler may hide the icon
  // (the menu's Exit), and Qt must not be inside the icon's event when it goes.
  QObject::connect(&icon_, &QSystemTrayIcon::activated,
                   [this](QSystemTrayIcon::ActivationReason reason) {
                     QTimer::singleShot(0, &icon_, [this, reason] { OnActivated(reason); });
                   });
  if (qApp != nullptr) {
    qApp->installEventFilter(hover_watch_.get());
  }
}

QtTrayIcon::~QtTrayIcon() {
  if (qApp != nullptr) {
    qApp->removeEventFilter(hover_watch_.get());
  }
  icon_.hide();
}

void QtTrayIcon::SetIcon(int frame) {
  frame_ = frame;
  icon_.setIcon(IconFrameQIcon(frame));
}

void QtTrayIcon::SetShowIcon(bool show) {
  show_ = show;
  icon_.setVisible(show);
}

void QtTrayIcon::SetToolTip(const std::string& text) {
  tool_tip_ = text;
  icon_.setToolTip(FromBytes(text));
}

bool QtTrayIcon::embedded() const {
  return icon_.isVisible() && QSystemTrayIcon::isSystemTrayAvailable() &&
         !icon_.geometry().isEmpty();
}

void QtTrayIcon::OnActivated(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Context:
      Raise(on_pointer_activity);
      Raise(on_menu_request);
      break;
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::DoubleClick:
      Raise(on_pointer_activity);
      Raise(on_open_request);
      break;
    default:
      break;
  }
}

void QtTrayIcon::Raise(std::function<void()> handler) {
  if (handler) {
    DeliverFromQt(gate_, handler);
  }
}

}  // namespace quellwin::qt

#include "platform/qt/qt_window.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "platform/qt/qt_delivery.h"
#include "platform/qt/qt_icon_images.h"
#include "platform/qt/qt_text.h"

namespace quellwin::qt {

namespace {

Qt::WindowFlags FlagsFor(WindowKind kind) {
  switch (kind) {
    case WindowKind::Main:
      // Qt::Tool keeps it out of most taskbars; the X11 hint does the rest.
      return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    case WindowKind::Tip:
      return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
             Qt::MSWindowsFixedSizeDialogHint;
    case WindowKind::Help:
      return Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
             Qt::WindowMinimizeButtonHint;
  }
  return Qt::Window;
}

QRect AvailableScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The window system's default place for a new window.
QPoint DefaultPlace() {
  const QRect screen = AvailableScreen();
  return screen.topLeft() + QPoint(screen.width() / 8, screen.height() / 8);
}

// Whether enough of the window lies on a screen to be taken hold of.
bool OnSomeScreen(const QRect& window) {
  constexpr int kGrip = 16;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect shared = screen->availableGeometry().intersected(window);
    if (shared.width() >= kGrip && shared.height() >= kGrip) {
      return true;
    }
  }
  return QGuiApplication::screens().isEmpty();
}

}  // namespace

WindowWidget::WindowWidget(WindowKind kind, const QString& caption)
    : QWidget(nullptr, FlagsFor(kind)) {
  setWindowTitle(caption);
  setWindowIcon(MainWindowIcon());
  setAttribute(Qt::WA_DeleteOnClose, false);
  if (kind == WindowKind::Main) {
    setAttribute(Qt::WA_ShowWithoutActivating);
  }
}

void WindowWidget::FollowPointer(QPoint outer_top_left) {
  following_ = true;
  grab_offset_ = QCursor::pos() - outer_top_left;
  grabMouse();
}

void WindowWidget::closeEvent(QCloseEvent* event) {
  event->accept();
  if (on_close_from_outside) {
    on_close_from_outside();
  }
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (modifiers == Qt::NoModifier &&
      (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    if (button == nullptr || !button->isVisible() || !button->isEnabled()) {
      button = nullptr;
      for (QPushButton* candidate : findChildren<QPushButton*>()) {
        if (candidate->isDefault() && candidate->isVisible() && candidate->isEnabled()) {
          button = candidate;
          break;
        }
      }
    }
    if (button != nullptr) {
      event->accept();
      button->click();
      return;
    }
  }
  if (modifiers == Qt::NoModifier && event->key() == Qt::Key_Escape && on_escape) {
    event->accept();
    on_escape();
    return;
  }
  QWidget::keyPressEvent(event);
}

void WindowWidget::mouseMoveEvent(QMouseEvent* event) {
  if (following_) {
    move(QCursor::pos() - grab_offset_);
    return;
  }
  QWidget::mouseMoveEvent(event);
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (following_) {
    following_ = false;
    releaseMouse();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

QtWindow::QtWindow(EventGate& gate, WindowKind kind, std::string name, const std::string& caption,
                   const WindowSystemHints& hints)
    : gate_(gate),
      kind_(kind),
      name_(std::move(name)),
      hints_(hints),
      widget_(new WindowWidget(kind, FromBytes(caption))) {
  widget_->setObjectName(QString::fromStdString(name_));
  widget_->on_close_from_outside = [this] { CloseFromOutside(); };
  widget_->on_escape = [this] {
    if (on_escape) {
      const std::function<void()> escape = on_escape;  // the handler may end this window
      DeliverFromQt(gate_, escape);
    } else if (kind_ == WindowKind::Tip && widget_) {
      widget_->close();
    }
  };
  widget_->move(DefaultPlace());
}

QtWindow::~QtWindow() {
  if (widget_) {
    widget_->on_close_from_outside = nullptr;
    widget_->on_escape = nullptr;
    widget_->hide();
    widget_->deleteLater();
  }
}

Rect QtWindow::geometry() const {
  if (!widget_) {
    return {};
  }
  return twips_.Recall(QRect(OuterTopLeft(), widget_->size()));
}

QPoint QtWindow::OuterTopLeft() const {
  if (hints_.outer_position && widget_->isVisible()) {
    if (const auto place = hints_.outer_position(handle())) {
      return {place->x, place->y};
    }
  }
  return widget_->frameGeometry().topLeft();
}

void QtWindow::SetGeometry(const Rect& twips) {
  Rect place = twips;
  if (kind_ == WindowKind::Tip) {
    // A tip window stays in the middle of the screen whatever its size.
    const QRect screen = AvailableScreen();
    place.left = ToTwips(screen.x() + (screen.width() - ToPixels(twips.width)) / 2);
    place.top = ToTwips(screen.y() + (screen.height() - ToPixels(twips.height)) / 2);
  }
  QRect pixels = ToPixels(place);
  if (kind_ == WindowKind::Main && !OnSomeScreen(pixels)) {
    // A place stored on a screen that is gone would leave the panel nowhere.
    pixels.moveTopLeft(DefaultPlace());
    place.left = ToTwips(pixels.x());
    place.top = ToTwips(pixels.y());
  }
  twips_.Remember(place);
  widget_->setFixedSize(pixels.size());
  widget_->move(pixels.topLeft());
}

void QtWindow::SetVisible(bool visible) {
  if (!widget_ || !open_) {
    return;
  }
  if (!visible) {
    widget_->hide();
    return;
  }
  widget_->show();
  if (top_most_) {
    widget_->raise();
  }
  if (kind_ == WindowKind::Help) {
    // F1 shows help over whichever window has the focus, also when it is shown already.
    widget_->raise();
    widget_->activateWindow();
    if (hints_.bring_to_front) {
      hints_.bring_to_front(handle());
    }
  }
  // Qt writes the window's state afresh each time it maps it, so the hint goes
  // out on every showing.
  if (kind_ == WindowKind::Main && hints_.keep_off_taskbar) {
    hints_.keep_off_taskbar(handle());
  }
}

void QtWindow::SetFocus() {
  if (widget_) {
    widget_->activateWindow();
    widget_->setFocus(Qt::OtherFocusReason);
  }
}

WindowHandle QtWindow::handle() const {
  return widget_ ? static_cast<WindowHandle>(widget_->winId()) : 0;
}

void QtWindow::SetTopMost() {
  top_most_ = true;
  if (!(widget_->windowFlags() & Qt::WindowStaysOnTopHint)) {
    const bool was_shown = !widget_->isHidden();
    widget_->setWindowFlag(Qt::WindowStaysOnTopHint, true);  // hides the window
    if (was_shown) {
      widget_->show();
    }
  }
  widget_->raise();
}

WindowState QtWindow::state() const {
  const Qt::WindowStates states = widget_ ? widget_->windowState() : Qt::WindowNoState;
  if (states & Qt::WindowMinimized) {
    return WindowState::Minimized;
  }
  if (states & Qt::WindowMaximized) {
    return WindowState::Maximized;
  }
  return WindowState::Normal;
}

void QtWindow::SetState(WindowState state) {
  switch (state) {
    case WindowState::Normal:
      widget_->setWindowState(widget_->windowState() &
                              ~(Qt::WindowMinimized | Qt::WindowMaximized));
      break;
    case WindowState::Minimized:
      widget_->setWindowState(widget_->windowState() | Qt::WindowMinimized);
      break;
    case WindowState::Maximized:
      widget_->setWindowState(widget_->windowState() | Qt::WindowMaximized);
      break;
  }
}

void QtWindow::BeginDrag() {
  QWindow* window = widget_ ? widget_->windowHandle() : nullptr;
  if (window == nullptr || !widget_->isVisible()) {
    return;
  }
  if (!window->startSystemMove()) {
    widget_->FollowPointer(OuterTopLeft());
  }
}

void QtWindow::Close() {
  if (!open_) {
    return;
  }
  if (on_query_close) {
    on_query_close();
  }
  if (on_unload) {
    on_unload();
  }
  open_ = false;
  if (widget_) {
    widget_->hide();
  }
}

void QtWindow::CloseFromOutside() {
  if (!open_) {
    return;
  }
  DeliverFromQt(gate_, [this] {
    std::function<void()> query_close = on_query_close;
    std::function<void()> unload = on_unload;
    if (query_close) {
      query_close();
    }
    if (unload) {
      unload();
    }
  });
  open_ = false;
  if (on_closed_from_outside) {
    std::function<void(QtWindow&)> closed = on_closed_from_outside;
    closed(*this);
  }
}

QWidget* QtWindow::Container(const std::string& name) const {
  if (!name.empty()) {
    if (auto found = containers_.find(name); found != containers_.end() && found->second) {
      return found->second.data();
    }
  }
  return widget_.data();
}

void QtWindow::AddContainer(const std::string& name, QWidget* container) {
  containers_[name] = container;
}

}  // namespace quellwin::qt

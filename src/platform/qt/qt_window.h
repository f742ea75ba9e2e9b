#pragma once
// A top-level window of the program on a QWidget: the borderless, always-on-top
// main window kept off the taskbar, the centred tip window, the help window.
// Closing it from outside runs the program's close notifications as one event.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/controls.h"
#include "core/desktop_facts.h"
#include "platform/qt/qt_units.h"
#include "program/event_gate.h"

namespace quellwin::qt {

class WindowWidget final : public QWidget {
 public:
  WindowWidget(WindowKind kind, const QString& caption);

  // Moves the window with the pointer until the button is let go, for window
  // managers that take no part in moving (or when there is none); the window's
  // outer top-left is where it is now.
  void FollowPointer(QPoint outer_top_left);
  bool following_pointer() const { return following_; }

  std::function<void()> on_close_from_outside;
  std::function<void()> on_escape;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Enter presses the focused push button, else the window's default one, as
  // in every desktop dialog; Escape goes to on_escape.
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool following_ = false;
  QPoint grab_offset_;
};

// What the window system does beyond Qt; the X11 layer provides it, tests and
// other platforms may leave it empty.
struct WindowSystemHints {
  std::function<void(WindowHandle)> keep_off_taskbar;
  // Raises and activates a window at the user's request (F1), which a window
  // manager may refuse a plain activation for while another program has the focus.
  std::function<void(WindowHandle)> bring_to_front;
  // Where a shown window's outer top-left is on the screen now. Qt's own idea
  // goes stale when a window manager frames the window while Qt asks (seen with
  // openbox: Qt said 0,0 of a window at 100,100), and the placement stored at
  // the exit must be the real one.
  std::function<std::optional<Point>(WindowHandle)> outer_position;
};

class QtWindow final : public Window {
 public:
  QtWindow(EventGate& gate, WindowKind kind, std::string name, const std::string& caption,
           const WindowSystemHints& hints);
  ~QtWindow() override;
  QtWindow(const QtWindow&) = delete;
  QtWindow& operator=(const QtWindow&) = delete;

  const std::string& name() const override { return name_; }
  // Left and top are the outer edge on the screen, width and height the client area.
  Rect geometry() const override;
  // A main window placed off every screen comes to the default place instead.
  void SetGeometry(const Rect& twips) override;
  bool visible() const override { return widget_ && !widget_->isHidden(); }
  void SetVisible(bool visible) override;
  void SetFocus() override;

  WindowHandle handle() const override;
  void SetTopMost() override;
  bool top_most() const override { return top_most_; }
  WindowState state() const override;
  void SetState(WindowState state) override;
  void BeginDrag() override;
  void Close() override;

  WindowKind kind() const { return kind_; }
  bool open() const { return open_; }
  WindowWidget* widget() const { return widget_.data(); }
  // The widget that holds controls placed in the named container; the window
  // itself for an empty name or one it does not know.
  QWidget* Container(const std::string& name) const;
  void AddContainer(const std::string& name, QWidget* container);

  // Runs after the window was closed from outside and its notifications ran.
  std::function<void(QtWindow&)> on_closed_from_outside;

 private:
  void CloseFromOutside();
  QPoint OuterTopLeft() const;

  EventGate& gate_;
  WindowKind kind_;
  std::string name_;
  WindowSystemHints hints_;
  QPointer<WindowWidget> widget_;
  TwipsMemory twips_;
  std::map<std::string, QPointer<QWidget>> containers_;
  bool top_most_ = false;
  bool open_ = true;
};

}  // namespace quellwin::qt

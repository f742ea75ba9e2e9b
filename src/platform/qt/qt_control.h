#pragma once
// What every Qt control shares: it wraps one widget inside a window, keeps the
// twips it was placed at, and hands the widget's events to the program through
// the event gate.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "core/controls.h"
#include "platform/qt/qt_delivery.h"
#include "platform/qt/qt_units.h"
#include "program/event_gate.h"

namespace quellwin::qt {

template <class Interface, class WidgetType>
class QtControl : public Interface {
 public:
  QtControl(EventGate& gate, std::string name, WidgetType* widget, const Rect& twips)
      : gate_(gate), name_(std::move(name)), widget_(widget) {
    widget_->setObjectName(QString::fromStdString(name_));
    QtControl::SetGeometry(twips);
  }
  // The widget may be the one whose signal is being handled, and its window may
  // already have taken it along: hide it now, delete it when the event is over.
  ~QtControl() override {
    if (widget_) {
      widget_->hide();
      widget_->deleteLater();
    }
  }
  QtControl(const QtControl&) = delete;
  QtControl& operator=(const QtControl&) = delete;

  const std::string& name() const override { return name_; }
  Rect geometry() const override {
    return widget_ ? twips_.Recall(static_cast<const QWidget*>(widget_.data())->geometry())
                   : Rect{};
  }
  void SetGeometry(const Rect& twips) override {
    twips_.Remember(twips);
    if (widget_) {
      widget_->setGeometry(ToPixels(twips));
    }
  }
  // The control's own flag, as the program sets it; a control in a hidden window
  // still counts as visible.
  bool visible() const override { return widget_ && !widget_->isHidden(); }
  void SetVisible(bool visible) override {
    if (widget_) {
      widget_->setVisible(visible);
    }
  }
  void SetFocus() override {
    if (widget_) {
      widget_->setFocus(Qt::OtherFocusReason);
    }
  }

  WidgetType* widget() const { return widget_.data(); }

 protected:
  // Runs a handler of the program's as one event. The handler is a copy: it may
  // destroy this control, and with it the member it came from.
  void Raise(std::function<void()> handler) {
    if (handler) {
      DeliverFromQt(gate_, handler);
    }
  }
  EventGate& gate() { return gate_; }

 private:
  EventGate& gate_;
  std::string name_;
  QPointer<WidgetType> widget_;
  TwipsMemory twips_;
};

}  // namespace quellwin::qt

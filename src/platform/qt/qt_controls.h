#pragma once
// Labels, buttons, check boxes, text boxes and panels on Qt widgets.

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt/qt_control.h"

namespace quellwin::qt {

// A label that reports clicks and pointer moves, as the forms' labels do.
class LabelWidget final : public QLabel {
 public:
  explicit LabelWidget(QWidget* parent);
  std::function<void()> on_click;
  std::function<void()> on_mouse_move;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
};

class QtLabel final : public QtControl<Label, LabelWidget> {
 public:
  QtLabel(EventGate& gate, const std::string& name, QWidget* parent, const Rect& twips,
          const std::string& text);
  std::string text() const override { return text_; }
  void SetText(const std::string& text) override;
  void SetFont(const FontSpec& font) override;
  FontSpec font() const override { return font_; }

 private:
  void FitOneLine();

  std::string text_;
  FontSpec font_;
};

class QtButton final : public QtControl<Button, QPushButton> {
 public:
  QtButton(EventGate& gate, const std::string& name, QWidget* parent, const Rect& twips,
           const std::string& caption);
  std::string caption() const override { return caption_; }
  bool is_default() const override { return widget() && widget()->isDefault(); }
  void SetDefault(bool is_default) override;

 private:
  std::string caption_;
};

class QtCheckBox final : public QtControl<CheckBox, QCheckBox> {
 public:
  QtCheckBox(EventGate& gate, const std::string& name, QWidget* parent, const Rect& twips,
             const std::string& caption);
  bool checked() const override { return widget() && widget()->isChecked(); }
  void SetChecked(bool checked) override;
  std::string caption() const override { return caption_; }

 private:
  std::string caption_;
};

class QtTextBox final : public QtControl<TextBox, QLineEdit> {
 public:
  QtTextBox(EventGate& gate, const std::string& name, QWidget* parent, const Rect& twips);
  ~QtTextBox() override;
  std::string text() const override;
  void SetText(const std::string& text) override;

 private:
  class FocusWatch;
  std::unique_ptr<FocusWatch> focus_watch_;
};

// A container: a frame with its caption when it has one (fraOptions), else a
// plain area. One pixel high, it is drawn as a line (the status strip's Line1).
class QtPanel final : public QtControl<Panel, QWidget> {
 public:
  QtPanel(EventGate& gate, const std::string& name, QWidget* parent, const Rect& twips,
          const std::string& caption);
  void SetBackground(const Color& color) override;
  void SetWindowBackground() override;
  std::string caption() const override { return caption_; }

 private:
  std::string caption_;
};

}  // namespace quellwin::qt

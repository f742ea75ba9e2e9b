#include "platform/qt/qt_controls.h"

#include <algorithm>

#include <QEvent>
#include <QMouseEvent>

#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_text.h"

namespace quellwin::qt {

LabelWidget::LabelWidget(QWidget* parent) : QLabel(parent) {
  setMouseTracking(true);
  setWordWrap(true);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setTextFormat(Qt::PlainText);
}

// A click is a press and a release over the label.
void LabelWidget::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
      on_click) {
    on_click();
  }
}

void LabelWidget::mouseMoveEvent(QMouseEvent* event) {
  QLabel::mouseMoveEvent(event);
  if (on_mouse_move) {
    on_mouse_move();
  }
}

QtLabel::QtLabel(EventGate& gate, const std::string& name, QWidget* parent, const Rect& twips,
                 const std::string& text)
    : QtControl(gate, name, new LabelWidget(parent), twips), text_(text) {
  widget()->setText(FromBytes(text));
  widget()->on_click = [this] { Raise(on_click); };
  widget()->on_mouse_move = [this] { Raise(on_mouse_move); };
  widget()->show();
}

void QtLabel::SetText(const std::string& text) {
  text_ = text;
  widget()->setText(FromBytes(text));
  FitOneLine();
}

void QtLabel::SetFont(const FontSpec& font) {
  font_ = font;
  widget()->setFont(ToQFont(font));
}

// A label one line high grows to show a text the program writes on that line,
// as the counter labels must ("Session: 12" in a box made for "Session:"), staying
// inside its parent: one at the parent's right end grows to the left.
void QtLabel::FitOneLine() {
  LabelWidget* label = widget();
  QWidget* parent = label ? label->parentWidget() : nullptr;
  if (label == nullptr || parent == nullptr ||
      label->height() >= 2 * label->fontMetrics().lineSpacing() ||
      text_.find('\n') != std::string::npos) {
    return;
  }
  const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2;
  if (needed <= label->width()) {
    return;
  }
  QRect box = label->geometry();
  const int right_room = parent->width() - box.left();
  box.setWidth(std::min(needed, parent->width()));
  if (box.width() > right_room) {
    box.moveLeft(std::max(0, parent->width() - box.width()));
  }
  label->setGeometry(box);
}

QtButton::QtButton(EventGate& gate, const std::string& name, QWidget* parent, const Rect& twips,
                   const std::string& caption)
    : QtControl(gate, name, new QPushButton(FromBytes(caption), parent), twips), caption_(caption) {
  QObject::connect(widget(), &QPushButton::clicked, [this] { Raise(on_click); });
  widget()->show();
}

void QtButton::SetDefault(bool is_default) {
  if (widget()) {
    widget()->setDefault(is_default);
  }
}

QtCheckBox::QtCheckBox(EventGate& gate, const std::string& name, QWidget* parent, const Rect& twips,
                       const std::string& caption)
    : QtControl(gate, name, new QCheckBox(FromBytes(caption), parent), twips), caption_(caption) {
  // A change by the user or by the program runs the click handler, as the
  // form's check boxes do; setting the state it already has runs nothing.
  QObject::connect(widget(), &QCheckBox::toggled, [this] { Raise(on_click); });
  widget()->show();
}

void QtCheckBox::SetChecked(bool checked) {
  widget()->setChecked(checked);
}

class QtTextBox::FocusWatch final : public QObject {
 public:
  explicit FocusWatch(QtTextBox& box) : box_(box) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      box_.Raise(box_.on_got_focus);
    } else if (event->type() == QEvent::FocusOut) {
      box_.Raise(box_.on_lost_focus);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QtTextBox& box_;
};

QtTextBox::QtTextBox(EventGate& gate, const std::string& name, QWidget* parent, const Rect& twips)
    : QtControl(gate, name, new QLineEdit(parent), twips),
      focus_watch_(std::make_unique<FocusWatch>(*this)) {
  widget()->installEventFilter(focus_watch_.get());
  // textChanged comes for typing and for SetText alike, and not for the same text.
  QObject::connect(widget(), &QLineEdit::textChanged, [this] { Raise(on_change); });
  widget()->show();
}

QtTextBox::~QtTextBox() {
  if (widget()) {
    widget()->removeEventFilter(focus_watch_.get());
  }
}

std::string QtTextBox::text() const {
  return widget() ? ToBytes(widget()->text()) : std::string();
}

void QtTextBox::SetText(const std::string& text) {
  widget()->setText(FromBytes(text));
}

QtPanel::QtPanel(EventGate& gate, const std::string& name, QWidget* parent, const Rect& twips,
                 const std::string& caption)
    : QtControl(gate, name,
                caption.empty() ? static_cast<QWidget*>(new QFrame(parent))
                                : new QGroupBox(FromBytes(caption), parent),
                twips),
      caption_(caption) {
  if (!caption.empty()) {
    // A frame over the movie: its labels and boxes stand on the window's colour.
    widget()->setAutoFillBackground(true);
  }
  if (ToPixels(twips.height) <= 1) {
    widget()->setAutoFillBackground(true);
    QPalette palette = widget()->palette();
    palette.setColor(QPalette::Window, QColor(128, 128, 128));
    widget()->setPalette(palette);
  }
  widget()->show();
}

void QtPanel::SetWindowBackground() {
  widget()->setAutoFillBackground(true);
  widget()->setPalette(QPalette());  // the window's, as its movie colours it
}

void QtPanel::SetBackground(const Color& color) {
  widget()->setAutoFillBackground(true);
  QPalette palette = widget()->palette();
  palette.setColor(QPalette::Window, QColor(color.red, color.green, color.blue));
  widget()->setPalette(palette);
}

}  // namespace quellwin::qt

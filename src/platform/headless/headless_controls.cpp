#include "platform/headless/headless_controls.h"

#include "core/errors.h"
#include "platform/headless/text_metrics.h"

namespace quellwin {

namespace {
[[noreturn]] void BadIndex() {
  throw RuntimeError(ErrorNumber::InvalidProcedureCall);
}
}  // namespace

void HeadlessCheckBox::SetChecked(bool checked) {
  if (checked == checked_) {
    return;
  }
  checked_ = checked;
  if (on_click) {
    on_click();
  }
}

void HeadlessTextBox::SetText(const std::string& text) {
  if (text == text_) {
    return;
  }
  text_ = text;
  if (on_change) {
    on_change();
  }
}

std::string HeadlessListBox::item(std::int32_t index) const {
  if (index < 0 || index >= count()) {
    return {};
  }
  return items_[static_cast<std::size_t>(index)];
}

void HeadlessListBox::RemoveItem(std::int32_t index) {
  if (index < 0 || index >= count()) {
    BadIndex();
  }
  items_.erase(items_.begin() + index);
  if (list_index_ == index) {
    list_index_ = -1;
  } else if (list_index_ > index) {
    --list_index_;
  }
  if (top_index_ >= count()) {
    top_index_ = count() > 0 ? count() - 1 : 0;
  }
}

void HeadlessListBox::Clear() {
  items_.clear();
  list_index_ = -1;
  top_index_ = 0;
}

void HeadlessListBox::SetListIndex(std::int32_t index) {
  if (index < -1 || index >= count()) {
    BadIndex();
  }
  list_index_ = index;
}

void HeadlessListBox::SetTopIndex(std::int32_t index) {
  if (index >= 0 && index < count()) {
    top_index_ = index;
  }
}

std::int32_t HeadlessListBox::MeasureTextWidth(std::string_view text) const {
  if (fixed_char_width_ > 0) {
    return static_cast<std::int32_t>(text.size()) * fixed_char_width_;
  }
  return HeadlessTextWidth(text);
}

std::int32_t HeadlessListBox::VerticalScrollBarWidth() const {
  return kHeadlessScrollBarWidth;
}

void HeadlessListBox::UserSelect(std::int32_t index) {
  SetListIndex(index);
  if (on_click) {
    on_click();
  }
}

std::string HeadlessComboBox::item(std::int32_t index) const {
  if (index < 0 || index >= count()) {
    return {};
  }
  return items_[static_cast<std::size_t>(index)];
}

void HeadlessComboBox::Clear() {
  items_.clear();
  list_index_ = -1;
}

void HeadlessComboBox::SetListIndex(std::int32_t index) {
  if (index < -1 || index >= count()) {
    BadIndex();
  }
  list_index_ = index;
}

HeadlessWindow::HeadlessWindow(HeadlessRegistry& registry, WindowKind kind, const std::string& name,
                               const std::string& caption)
    : ControlImpl(registry, NodeKind::Window, name, "", name, kDefaultWindowPlace),
      kind_(kind),
      caption_(caption),
      handle_(registry.NewHandle()) {
  visible_ = false;
}

HeadlessWindow::~HeadlessWindow() = default;

void HeadlessWindow::SetVisible(bool visible) {
  registry().Record(*this, visible ? "shown" : "hidden");
  if (visible && !visible_) {
    ++times_shown_;
  }
  visible_ = visible;
}

void HeadlessWindow::SetGeometry(const Rect& twips) {
  geometry_ = twips;
  if (kind_ == WindowKind::Tip) {
    geometry_.left = (kHeadlessScreen.width - twips.width) / 2;
    geometry_.top = (kHeadlessScreen.height - twips.height) / 2;
  }
}

void HeadlessWindow::BeginDrag() {
  registry().Record(*this, "drag");
  ++drags_;
  if (drag_end_) {
    geometry_.left = drag_end_->left;
    geometry_.top = drag_end_->top;
    drag_end_.reset();
  }
}

void HeadlessWindow::Close() {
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
  visible_ = false;
}

}  // namespace quellwin

#pragma once
// Headless controls: each stores its state, registers itself under its window and
// name, and lets a test act as the user would (click, type, select).

#include <optional>
#include <string>
#include <vector>

#include "core/controls.h"
#include "platform/headless/headless_node.h"

namespace quellwin {

// The part every control shares: name, geometry in twips, visibility, focus.
template <class Interface>
class ControlImpl : public Interface, public HeadlessNode {
 public:
  ControlImpl(HeadlessRegistry& registry, NodeKind kind, const std::string& window,
              const std::string& parent, const std::string& name, const Rect& twips)
      : HeadlessNode(registry, kind, window, parent, name), geometry_(twips) {}

  const std::string& name() const override { return node_name(); }
  Rect geometry() const override { return geometry_; }
  void SetGeometry(const Rect& twips) override { geometry_ = twips; }
  bool visible() const override { return visible_; }
  void SetVisible(bool visible) override { visible_ = visible; }
  void SetFocus() override { registry().SetFocus(*this); }
  bool has_focus() const { return registry().Focused(window_name()) == this; }

 protected:
  Rect geometry_;
  bool visible_ = true;
};

class HeadlessLabel final : public ControlImpl<Label> {
 public:
  HeadlessLabel(HeadlessRegistry& registry, const std::string& window, const std::string& parent,
                const std::string& name, const Rect& twips, const std::string& text)
      : ControlImpl(registry, NodeKind::Label, window, parent, name, twips), text_(text) {}
  std::string text() const override { return text_; }
  void SetText(const std::string& text) override {
    registry().Record(*this, "text " + text);
    text_ = text;
  }
  void SetFont(const FontSpec& font) override { font_ = font; }
  FontSpec font() const override { return font_; }

 private:
  std::string text_;
  FontSpec font_;
};

class HeadlessButton final : public ControlImpl<Button> {
 public:
  HeadlessButton(HeadlessRegistry& registry, const std::string& window, const std::string& parent,
                 const std::string& name, const Rect& twips, const std::string& caption)
      : ControlImpl(registry, NodeKind::Button, window, parent, name, twips), caption_(caption) {}
  std::string caption() const override { return caption_; }
  bool is_default() const override { return default_; }
  void SetDefault(bool is_default) override { default_ = is_default; }

 private:
  std::string caption_;
  bool default_ = false;
};

class HeadlessCheckBox final : public ControlImpl<CheckBox> {
 public:
  HeadlessCheckBox(HeadlessRegistry& registry, const std::string& window, const std::string& parent,
                   const std::string& name, const Rect& twips, const std::string& caption)
      : ControlImpl(registry, NodeKind::CheckBox, window, parent, name, twips), caption_(caption) {}
  bool checked() const override { return checked_; }
  void SetChecked(bool checked) override;
  std::string caption() const override { return caption_; }

 private:
  bool checked_ = false;
  std::string caption_;
};

class HeadlessTextBox final : public ControlImpl<TextBox> {
 public:
  HeadlessTextBox(HeadlessRegistry& registry, const std::string& window, const std::string& parent,
                  const std::string& name, const Rect& twips)
      : ControlImpl(registry, NodeKind::TextBox, window, parent, name, twips) {}
  std::string text() const override { return text_; }
  void SetText(const std::string& text) override;

 private:
  std::string text_;
};

class HeadlessListBox final : public ControlImpl<ListBox> {
 public:
  HeadlessListBox(HeadlessRegistry& registry, const std::string& window, const std::string& parent,
                  const std::string& name, const Rect& twips)
      : ControlImpl(registry, NodeKind::ListBox, window, parent, name, twips) {}
  std::int32_t count() const override { return static_cast<std::int32_t>(items_.size()); }
  // The empty text for an index outside the list, as the original list does.
  std::string item(std::int32_t index) const override;
  void AddItem(const std::string& item) override { items_.push_back(item); }
  // Throws RuntimeError 5 for an index outside the list.
  void RemoveItem(std::int32_t index) override;
  void Clear() override;
  std::int32_t list_index() const override { return list_index_; }
  // Throws RuntimeError 5 for an index outside -1 .. count-1.
  void SetListIndex(std::int32_t index) override;
  std::int32_t top_index() const override { return top_index_; }
  // An index outside the list leaves the top line unchanged.
  void SetTopIndex(std::int32_t index) override;
  std::int32_t MeasureTextWidth(const std::string& text) const override;
  std::int32_t VerticalScrollBarWidth() const override;
  std::int32_t horizontal_extent() const override { return horizontal_extent_; }
  void SetHorizontalExtent(std::int32_t pixels) override { horizontal_extent_ = pixels; }
  void SetFont(const FontSpec& font) override { font_ = font; }
  const FontSpec& font() const { return font_; }
  const std::vector<std::string>& items() const { return items_; }
  // Every character measures px pixels from now on; 0 goes back to the font table.
  void SetFixedCharWidth(std::int32_t px) { fixed_char_width_ = px; }

  // The user selects index with the mouse (click handler runs).
  void UserSelect(std::int32_t index);

 private:
  std::vector<std::string> items_;
  std::int32_t list_index_ = -1;
  std::int32_t top_index_ = 0;
  std::int32_t horizontal_extent_ = 0;
  std::int32_t fixed_char_width_ = 0;
  FontSpec font_;
};

class HeadlessComboBox final : public ControlImpl<ComboBox> {
 public:
  HeadlessComboBox(HeadlessRegistry& registry, const std::string& window, const std::string& parent,
                   const std::string& name, const Rect& twips)
      : ControlImpl(registry, NodeKind::ComboBox, window, parent, name, twips) {}
  std::int32_t count() const override { return static_cast<std::int32_t>(items_.size()); }
  std::string item(std::int32_t index) const override;
  void AddItem(const std::string& item) override { items_.push_back(item); }
  void Clear() override;
  std::int32_t list_index() const override { return list_index_; }
  // Throws RuntimeError 5 for an index outside -1 .. count-1.
  void SetListIndex(std::int32_t index) override;
  const std::vector<std::string>& items() const { return items_; }

 private:
  std::vector<std::string> items_;
  std::int32_t list_index_ = -1;
};

class HeadlessPanel final : public ControlImpl<Panel> {
 public:
  HeadlessPanel(HeadlessRegistry& registry, const std::string& window, const std::string& parent,
                const std::string& name, const Rect& twips, const std::string& caption)
      : ControlImpl(registry, NodeKind::Panel, window, parent, name, twips), caption_(caption) {}
  void SetBackground(const Color& color) override {
    background_ = color;
    window_background_ = false;
  }
  void SetWindowBackground() override { window_background_ = true; }
  std::string caption() const override { return caption_; }
  const Color& background() const { return background_; }
  bool window_background() const { return window_background_; }

 private:
  std::string caption_;
  Color background_{192, 192, 192};
  bool window_background_ = false;
};

// A top-level window. It is open from creation until closed (Close() or its
// destruction); shown means visible. It starts hidden at the system's default
// position, which here is (330, 330) twips; a tip window is kept in the middle
// of the headless screen (1024 x 768 pixels) whatever its size.
class HeadlessWindow final : public ControlImpl<Window> {
 public:
  HeadlessWindow(HeadlessRegistry& registry, WindowKind kind, const std::string& name,
                 const std::string& caption);
  ~HeadlessWindow() override;

  WindowHandle handle() const override { return handle_; }
  void SetTopMost() override { top_most_ = true; }
  bool top_most() const override { return top_most_; }
  WindowState state() const override { return state_; }
  void SetState(WindowState state) override {
    registry().Record(*this, state == WindowState::Normal ? "normal state" : "other state");
    state_ = state;
  }
  // The window system takes over: a drag the script has set an end for moves the
  // window there; any other leaves it where it is.
  void BeginDrag() override;
  // Where the user lets go of the next drag: the window's new left and top, in twips.
  void EndNextDragAt(std::int32_t left, std::int32_t top) { drag_end_ = Rect{left, top, 0, 0}; }
  // The user or the window manager minimizes the window: no effect of the program.
  void MinimizeFromOutside() { state_ = WindowState::Minimized; }
  // Runs the query-close and unload notifications, then the window is closed.
  void Close() override;

  WindowKind window_kind() const { return kind_; }
  const std::string& caption() const { return caption_; }
  bool open() const { return open_; }
  int drags() const { return drags_; }
  // Every time the window was shown, counted.
  int times_shown() const { return times_shown_; }
  void SetVisible(bool visible) override;
  void SetGeometry(const Rect& twips) override;

 private:
  WindowKind kind_;
  std::string caption_;
  WindowHandle handle_;
  bool top_most_ = false;
  WindowState state_ = WindowState::Normal;
  bool open_ = true;
  int drags_ = 0;
  std::optional<Rect> drag_end_;
  int times_shown_ = 0;
};

inline constexpr Rect kDefaultWindowPlace{330, 330, 0, 0};
inline constexpr Rect kHeadlessScreen{0, 0, 1024 * kTwipsPerPixel, 768 * kTwipsPerPixel};

}  // namespace quellwin

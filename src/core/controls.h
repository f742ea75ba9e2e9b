#pragma once
// The controls that the program's windows own. A toolkit creates them: the
// headless one stores their state for tests to read back, the Qt one wraps real
// widgets. Geometry is in twips (15 twips per pixel at 96 dpi) relative to the
// containing control's client area.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quellwin {

class Movie;      // core/movie.h
class TrayIcon;   // core/tray_icon.h
struct MenuItem;  // core/tray_icon.h

using WindowHandle = std::int64_t;  // 0 means no window

struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool operator==(const Rect&) const = default;
};

inline constexpr std::int32_t kTwipsPerPixel = 15;

struct FontSpec {
  std::string face = "Tahoma";
  double points = 8.25;
  bool bold = false;
  bool operator==(const FontSpec&) const = default;
};

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Color&) const = default;
};

// What every control has: a name (as the program names it), geometry, visibility.
class Control {
 public:
  virtual ~Control() = default;
  virtual const std::string& name() const = 0;
  virtual Rect geometry() const = 0;
  virtual void SetGeometry(const Rect& twips) = 0;
  virtual bool visible() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetFocus() = 0;
};

class Label : public Control {
 public:
  virtual std::string text() const = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual void SetFont(const FontSpec& font) = 0;
  virtual FontSpec font() const = 0;
  std::function<void()> on_click;
  std::function<void()> on_mouse_move;
};

class Button : public Control {
 public:
  virtual std::string caption() const = 0;
  // The default button of its window is the one Enter presses.
  virtual bool is_default() const = 0;
  virtual void SetDefault(bool is_default) = 0;
  std::function<void()> on_click;
};

class CheckBox : public Control {
 public:
  virtual bool checked() const = 0;
  // Changing the state runs on_click, as a click would.
  virtual void SetChecked(bool checked) = 0;
  virtual std::string caption() const = 0;
  std::function<void()> on_click;
};

class TextBox : public Control {
 public:
  virtual std::string text() const = 0;
  // Changing the text runs on_change.
  virtual void SetText(const std::string& text) = 0;
  std::function<void()> on_change;
  std::function<void()> on_got_focus;
  std::function<void()> on_lost_focus;
};

class ListBox : public Control {
 public:
  virtual std::int32_t count() const = 0;
  virtual std::string item(std::int32_t index) const = 0;
  virtual void AddItem(const std::string& item) = 0;
  virtual void RemoveItem(std::int32_t index) = 0;
  virtual void Clear() = 0;
  // Selected index, -1 when none.
  virtual std::int32_t list_index() const = 0;
  virtual void SetListIndex(std::int32_t index) = 0;
  virtual std::int32_t top_index() const = 0;
  virtual void SetTopIndex(std::int32_t index) = 0;
  // Width in pixels of one line of text in this list's font.
  virtual std::int32_t MeasureTextWidth(const std::string& text) const = 0;
  // Width in pixels of a vertical scroll bar.
  virtual std::int32_t VerticalScrollBarWidth() const = 0;
  virtual std::int32_t horizontal_extent() const = 0;
  virtual void SetHorizontalExtent(std::int32_t pixels) = 0;
  virtual void SetFont(const FontSpec& font) = 0;
  // A selection by mouse or keyboard; runs after list_index() has changed.
  std::function<void()> on_click;
  std::function<void()> on_double_click;
};

// Drop-down list to choose from, no typing.
class ComboBox : public Control {
 public:
  virtual std::int32_t count() const = 0;
  virtual std::string item(std::int32_t index) const = 0;
  virtual void AddItem(const std::string& item) = 0;
  virtual void Clear() = 0;
  virtual std::int32_t list_index() const = 0;
  virtual void SetListIndex(std::int32_t index) = 0;
  std::string text() const {
    auto index = list_index();
    return index < 0 ? std::string() : item(index);
  }
};

// A container: status strip, option frame, picture box, tab.
class Panel : public Control {
 public:
  virtual void SetBackground(const Color& color) = 0;
  // Filled with its window's background colour, which the window's movie may name.
  virtual void SetWindowBackground() = 0;
  virtual std::string caption() const = 0;
};

class Timer {
 public:
  virtual ~Timer() = default;
  virtual const std::string& name() const = 0;
  virtual std::int32_t interval_ms() const = 0;
  virtual void SetInterval(std::int32_t interval_ms) = 0;
  virtual bool enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  std::function<void()> on_tick;
};

enum class WindowState { Normal, Minimized, Maximized };

// A top-level window of the program.
class Window : public Control {
 public:
  virtual WindowHandle handle() const = 0;
  virtual void SetTopMost() = 0;
  virtual bool top_most() const = 0;
  virtual WindowState state() const = 0;
  virtual void SetState(WindowState state) = 0;
  // Lets the user drag the window with the pointer as if its caption were grabbed.
  virtual void BeginDrag() = 0;
  virtual void Close() = 0;
  // The query-close and unload notifications when closed from outside or by Close().
  std::function<void()> on_query_close;
  std::function<void()> on_unload;
  // Escape pressed in the window and taken by none of its controls. A dialog
  // without a handler closes as its close control would close it.
  std::function<void()> on_escape;
};

enum class WindowKind { Main, Tip, Help };

// Creates controls. Parents are given by name so that a toolkit can lay them out;
// an empty parent means the window itself.
class Toolkit {
 public:
  virtual ~Toolkit() = default;
  virtual std::unique_ptr<Window> CreateWindow(WindowKind kind, const std::string& name,
                                               const std::string& caption) = 0;
  virtual std::unique_ptr<Label> CreateLabel(Window& window, const std::string& parent,
                                             const std::string& name, const Rect& twips,
                                             const std::string& text) = 0;
  virtual std::unique_ptr<Button> CreateButton(Window& window, const std::string& parent,
                                               const std::string& name, const Rect& twips,
                                               const std::string& caption) = 0;
  virtual std::unique_ptr<CheckBox> CreateCheckBox(Window& window, const std::string& parent,
                                                   const std::string& name, const Rect& twips,
                                                   const std::string& caption) = 0;
  virtual std::unique_ptr<TextBox> CreateTextBox(Window& window, const std::string& parent,
                                                 const std::string& name, const Rect& twips) = 0;
  virtual std::unique_ptr<ListBox> CreateListBox(Window& window, const std::string& parent,
                                                 const std::string& name, const Rect& twips) = 0;
  virtual std::unique_ptr<ComboBox> CreateComboBox(Window& window, const std::string& parent,
                                                   const std::string& name, const Rect& twips) = 0;
  virtual std::unique_ptr<Panel> CreatePanel(Window& window, const std::string& parent,
                                             const std::string& name, const Rect& twips,
                                             const std::string& caption) = 0;
  virtual std::unique_ptr<Timer> CreateTimer(Window& window, const std::string& name,
                                             std::int32_t interval_ms, bool enabled) = 0;
  virtual std::unique_ptr<Movie> CreateMovie(Window& window, const std::string& name,
                                             const Rect& twips) = 0;
  virtual std::unique_ptr<TrayIcon> CreateTrayIcon(Window& window, const std::string& name) = 0;
  // Shows a popup menu at the pointer and waits until it has closed. Returns the
  // index of the chosen item, or -1 when the menu was dismissed.
  virtual int ShowPopupMenu(Window& window, const std::vector<MenuItem>& items,
                            int default_item) = 0;
};

}  // namespace quellwin

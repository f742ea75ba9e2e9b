#pragma once
// Small recording doubles of every platform interface the core uses, so that the
// core's tests control each fact (text widths, dates, the random draw) directly.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "browser/browser_api.h"
#include "browser/desktop_facts.h"
#include "core/controls.h"
#include "core/errors.h"
#include "core/platform.h"
#include "core/services.h"
#include "core/settings.h"
#include "panel/movie.h"
#include "tray/tray_icon.h"

namespace quellwin::fakes {

template <class Base>
class FakeControl : public Base {
 public:
  FakeControl(std::string name, const Rect& twips) : name_(std::move(name)), geometry_(twips) {}
  const std::string& name() const override { return name_; }
  Rect geometry() const override { return geometry_; }
  void SetGeometry(const Rect& twips) override { geometry_ = twips; }
  bool visible() const override { return visible_; }
  void SetVisible(bool visible) override { visible_ = visible; }
  void SetFocus() override { ++focus_count; }
  int focus_count = 0;

 private:
  std::string name_;
  Rect geometry_;
  bool visible_ = true;
};

class FakeLabel : public FakeControl<Label> {
 public:
  FakeLabel(std::string name, const Rect& twips, std::string text)
      : FakeControl(std::move(name), twips), text_(std::move(text)) {}
  std::string text() const override { return text_; }
  void SetText(const std::string& text) override { text_ = text; }
  void SetFont(const FontSpec& font) override { font_ = font; }
  FontSpec font() const override { return font_; }

 private:
  std::string text_;
  FontSpec font_;
};

class FakeButton : public FakeControl<Button> {
 public:
  using FakeControl::FakeControl;
  std::string caption() const override { return caption_; }
  std::string caption_;
};

class FakeCheckBox : public FakeControl<CheckBox> {
 public:
  using FakeControl::FakeControl;
  bool checked() const override { return checked_; }
  void SetChecked(bool checked) override {
    checked_ = checked;
    if (on_click) {
      on_click();
    }
  }
  std::string caption() const override { return caption_; }
  std::string caption_;
  bool checked_ = false;
};

class FakeTextBox : public FakeControl<TextBox> {
 public:
  using FakeControl::FakeControl;
  std::string text() const override { return text_; }
  void SetText(const std::string& text) override {
    text_ = text;
    if (on_change) {
      on_change();
    }
  }

 private:
  std::string text_;
};

// Every character is 6 pixels wide; the scroll bar 17.
class FakeListBox : public FakeControl<ListBox> {
 public:
  using FakeControl::FakeControl;
  std::int32_t count() const override { return static_cast<std::int32_t>(items.size()); }
  std::string item(std::int32_t index) const override { return items.at(index); }
  void AddItem(const std::string& item) override { items.push_back(item); }
  void RemoveItem(std::int32_t index) override {
    items.erase(items.begin() + index);
    if (list_index_ >= count()) {
      list_index_ = -1;
    }
  }
  void Clear() override {
    items.clear();
    list_index_ = -1;
  }
  std::int32_t list_index() const override { return list_index_; }
  void SetListIndex(std::int32_t index) override { list_index_ = index; }
  std::int32_t top_index() const override { return 0; }
  void SetTopIndex(std::int32_t) override {}
  std::int32_t MeasureTextWidth(const std::string& text) const override {
    return static_cast<std::int32_t>(text.size()) * 6;
  }
  std::int32_t VerticalScrollBarWidth() const override { return 17; }
  std::int32_t horizontal_extent() const override { return extent_; }
  void SetHorizontalExtent(std::int32_t pixels) override { extent_ = pixels; }
  void SetFont(const FontSpec& font) override { font_ = font; }
  // A click on the entry at index.
  void Click(std::int32_t index) {
    list_index_ = index;
    if (on_click) {
      on_click();
    }
  }
  std::vector<std::string> items;
  FontSpec font_;

 private:
  std::int32_t list_index_ = -1;
  std::int32_t extent_ = 0;
};

class FakeComboBox : public FakeControl<ComboBox> {
 public:
  using FakeControl::FakeControl;
  std::int32_t count() const override { return static_cast<std::int32_t>(items.size()); }
  std::string item(std::int32_t index) const override { return items.at(index); }
  void AddItem(const std::string& item) override { items.push_back(item); }
  void Clear() override {
    items.clear();
    index_ = -1;
  }
  std::int32_t list_index() const override { return index_; }
  void SetListIndex(std::int32_t index) override { index_ = index; }
  std::vector<std::string> items;

 private:
  std::int32_t index_ = -1;
};

class FakePanel : public FakeControl<Panel> {
 public:
  FakePanel(std::string name, const Rect& twips, std::string caption)
      : FakeControl(std::move(name), twips), caption_(std::move(caption)) {}
  void SetBackground(const Color&) override {}
  std::string caption() const override { return caption_; }

 private:
  std::string caption_;
};

class FakeTimer : public Timer {
 public:
  FakeTimer(std::string name, std::int32_t interval_ms, bool enabled)
      : name_(std::move(name)), interval_ms_(interval_ms), enabled_(enabled) {}
  const std::string& name() const override { return name_; }
  std::int32_t interval_ms() const override { return interval_ms_; }
  void SetInterval(std::int32_t interval_ms) override { interval_ms_ = interval_ms; }
  bool enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }

 private:
  std::string name_;
  std::int32_t interval_ms_;
  bool enabled_;
};

class FakeWindow : public FakeControl<Window> {
 public:
  // Where the window system puts a new window.
  explicit FakeWindow(std::string name) : FakeControl(std::move(name), {1200, 900, 3000, 2000}) {
    SetVisible(false);
  }
  WindowHandle handle() const override { return 4711; }
  void SetTopMost() override { top_most_ = true; }
  bool top_most() const override { return top_most_; }
  WindowState state() const override { return WindowState::Normal; }
  void SetState(WindowState) override {}
  void BeginDrag() override {}
  void Close() override {}

 private:
  bool top_most_ = false;
};

class FakeMovie : public FakeControl<Movie> {
 public:
  using FakeControl::FakeControl;
  void SetMovie(const std::string& path) override { movie = path; }
  void GotoFrame(std::int32_t frame) override { frames.push_back(frame); }
  void Play() override {}
  void TCallLabel(const std::string&, const std::string&) override {}
  void SetScaleMode(std::int32_t mode) override { scale_mode = mode; }
  void SetStacking(const std::string&) override {}
  void SetWMode(const std::string&) override {}
  void SetLoop(bool loop) override { loops = loop; }
  std::string movie;
  std::vector<std::int32_t> frames;
  std::int32_t scale_mode = 0;
  bool loops = true;
};

class FakeTrayIcon : public TrayIcon {
 public:
  void SetIcon(int frame) override { icon_ = frame; }
  void SetShowIcon(bool show) override { show_ = show; }
  void SetToolTip(const std::string& text) override { tip_ = text; }
  int icon() const override { return icon_; }
  bool show_icon() const override { return show_; }
  std::string tool_tip() const override { return tip_; }

 private:
  int icon_ = -2;
  bool show_ = false;
  std::string tip_;
};

// Creates the fakes and keeps a pointer to each by name.
class FakeToolkit : public Toolkit {
 public:
  std::unique_ptr<Window> CreateWindow(WindowKind, const std::string& name,
                                       const std::string&) override {
    return Keep(std::make_unique<FakeWindow>(name));
  }
  std::unique_ptr<Label> CreateLabel(Window&, const std::string& parent, const std::string& name,
                                     const Rect& twips, const std::string& text) override {
    parents[name] = parent;
    return Keep(std::make_unique<FakeLabel>(name, twips, text));
  }
  std::unique_ptr<Button> CreateButton(Window&, const std::string&, const std::string& name,
                                       const Rect& twips, const std::string&) override {
    return Keep(std::make_unique<FakeButton>(name, twips));
  }
  std::unique_ptr<CheckBox> CreateCheckBox(Window&, const std::string& parent,
                                           const std::string& name, const Rect& twips,
                                           const std::string& caption) override {
    parents[name] = parent;
    auto box = std::make_unique<FakeCheckBox>(name, twips);
    box->caption_ = caption;
    return Keep(std::move(box));
  }
  std::unique_ptr<TextBox> CreateTextBox(Window&, const std::string& parent,
                                         const std::string& name, const Rect& twips) override {
    parents[name] = parent;
    return Keep(std::make_unique<FakeTextBox>(name, twips));
  }
  std::unique_ptr<ListBox> CreateListBox(Window&, const std::string& parent,
                                         const std::string& name, const Rect& twips) override {
    parents[name] = parent;
    return Keep(std::make_unique<FakeListBox>(name, twips));
  }
  std::unique_ptr<ComboBox> CreateComboBox(Window&, const std::string& parent,
                                           const std::string& name, const Rect& twips) override {
    parents[name] = parent;
    return Keep(std::make_unique<FakeComboBox>(name, twips));
  }
  std::unique_ptr<Panel> CreatePanel(Window&, const std::string& parent, const std::string& name,
                                     const Rect& twips, const std::string& caption) override {
    parents[name] = parent;
    return Keep(std::make_unique<FakePanel>(name, twips, caption));
  }
  std::unique_ptr<Timer> CreateTimer(Window&, const std::string& name, std::int32_t interval_ms,
                                     bool enabled) override {
    auto timer = std::make_unique<FakeTimer>(name, interval_ms, enabled);
    timers[name] = timer.get();
    return timer;
  }
  std::unique_ptr<Movie> CreateMovie(Window&, const std::string& name, const Rect& twips) override {
    return Keep(std::make_unique<FakeMovie>(name, twips));
  }
  std::unique_ptr<TrayIcon> CreateTrayIcon(Window&, const std::string&) override {
    auto icon = std::make_unique<FakeTrayIcon>();
    tray = icon.get();
    return icon;
  }
  int ShowPopupMenu(Window&, const std::vector<MenuItem>&, int) override { return -1; }

  template <class T>
  T& Get(const std::string& name) {
    return dynamic_cast<T&>(*controls.at(name));
  }

  std::map<std::string, Control*> controls;
  std::map<std::string, std::string> parents;
  std::map<std::string, FakeTimer*> timers;
  FakeTrayIcon* tray = nullptr;

 private:
  template <class T>
  std::unique_ptr<T> Keep(std::unique_ptr<T> control) {
    controls[control->name()] = control.get();
    return control;
  }
};

class FakeSettings : public SettingsStore {
 public:
  std::optional<std::string> Read(const std::string& section, const std::string& key) override {
    auto it = values.find(section + "/" + key);
    return it == values.end() ? std::nullopt : std::optional(it->second);
  }
  void Write(const std::string& section, const std::string& key,
             const std::string& value) override {
    values[section + "/" + key] = value;
  }
  std::map<std::string, std::string> values;
};

class FakeMessages : public MessageBoxes {
 public:
  void ShowOk(const std::string& text, const std::string&) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

class FakeSound : public Sound {
 public:
  void Beep() override { ++beeps; }
  int beeps = 0;
};

class FakeShell : public Shell {
 public:
  bool Open(const std::string& address) override {
    opened.push_back(address);
    return true;
  }
  std::vector<std::string> opened;
};

class FakeInstance : public SingleInstance {
 public:
  bool Acquire() override { return free; }
  bool free = true;
};

class FakeDates : public DateSource {
 public:
  CalendarDate Today() override { return today; }
  char DateSeparator() override { return separator; }
  CalendarDate today{2002, 7, 4};
  char separator = '/';
};

class FakeRandom : public RandomSource {
 public:
  void SeedFromClock() override { ++seeds; }
  double Next() override { return next; }
  double next = 0.5;
  int seeds = 0;
};

class FakeBusy : public BusyPointer {
 public:
  void SetBusy(bool) override {}
};

class FakeFolders : public FolderSearch {
 public:
  std::vector<FolderEntry> Find(const std::filesystem::path&, const std::string&) override {
    return {};
  }
};

class FakeProgram : public ProgramControl {
 public:
  [[noreturn]] void End(int exit_code) override {
    ended = exit_code;
    throw ProgramEnded(exit_code);
  }
  std::optional<int> ended;
};

class FakeDesktop : public DesktopFacts {
 public:
  bool IsKeyDown(int key) override { return keys_down.contains(key); }
  std::set<int> keys_down;
  Point GetCursorPos() override { return {}; }
  WindowHandle WindowFromPoint(Point) override { return 0; }
  int GetClassName(WindowHandle, char* buffer, int size) override {
    if (size > 0) {
      buffer[0] = '\0';
    }
    return 0;
  }
  WindowHandle GetParent(WindowHandle) override { return 0; }
  WindowHandle GetForegroundWindow() override { return 0; }
  int GetWindowText(WindowHandle, char* buffer, int size) override {
    return GetClassName(0, buffer, size);
  }
};

// A desktop without browser windows.
class FakeBrowsers : public BrowserSystem {
 public:
  std::unique_ptr<ShellWindows> CreateShellWindows() override {
    return std::make_unique<NoWindows>();
  }

 private:
  struct NoConnection : Connection {};
  struct NoWindows : ShellWindows {
    std::vector<std::shared_ptr<BrowserObject>> Items() override { return {}; }
    std::unique_ptr<Connection> Connect(ShellWindowsEvents&) override {
      return std::make_unique<NoConnection>();
    }
  };
};

// Every double, and the Platform that hands them to the core.
struct FakePlatform {
  FakeToolkit toolkit;
  FakeSettings settings;
  FakeMessages messages;
  FakeSound sound;
  FakeShell shell;
  FakeInstance instance;
  FakeDates dates;
  FakeRandom random;
  FakeBusy busy;
  FakeFolders folders;
  FakeProgram program;
  FakeDesktop desktop;
  FakeBrowsers browsers;

  Platform Make(const std::filesystem::path& program_folder) {
    return Platform{toolkit,  settings,         messages,      sound,   shell,   instance,
                    dates,    random,           busy,          folders, program, desktop,
                    browsers, BrowserMarkers{}, program_folder};
  }
};

}  // namespace quellwin::fakes

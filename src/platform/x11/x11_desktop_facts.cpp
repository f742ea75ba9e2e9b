#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <bitset>
#include <map>
#include <vector>
// Qt before X: the X headers' macros would break Qt's.
#include "platform/x11/virtual_keys.h"
#include "platform/x11/x11_desktop_facts.h"
#include "platform/x11/x11_window_info.h"

#include <X11/extensions/XInput2.h>

namespace quellwin::x11 {

namespace {

// Pointer re-read while it moves, at most this often.
constexpr int kMotionSettle_ms = 15;
// And now and then, for moves that send no raw motion and windows that come
// and go under a still pointer.
constexpr int kPointerRefresh_ms = 250;
constexpr std::size_t kClassMemory = 512;
// A press let go before the probe looked (a quick tap, or xdotool's key) still
// counts as down for the first look within this time, as a 1 ms poll would
// have seen a real key's press.
constexpr int kTapMemory_ms = 50;

int IgnoreErrors(Display* /*display*/, XErrorEvent* /*error*/) {
  return 0;  // a window gone between two requests; the request reports failure
}

bool ContainsNoCase(const std::string& text, const std::string& part) {
  if (part.empty()) {
    return false;
  }
  auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
  return std::search(text.begin(), text.end(), part.begin(), part.end(), [&](char a, char b) {
           return lower(static_cast<unsigned char>(a)) == lower(static_cast<unsigned char>(b));
         }) != text.end();
}

int CopyText(const std::string& text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) {
    return 0;
  }
  const int length = std::min(static_cast<int>(text.size()), size - 1);
  std::copy_n(text.data(), length, buffer);
  buffer[length] = '\0';
  return length;
}

}  // namespace

struct X11DesktopFacts::State {
  Display* display = nullptr;
  XWindow root = 0;
  int xi_opcode = 0;
  std::unique_ptr<Atoms> atoms;
  BrowserMarkers markers;
  RoundTrips trips;

  std::bitset<256> keys;    // by key code
  std::bitset<32> buttons;  // by button number
  // Pressed and not yet looked at; cleared by the first look or by tap_timer.
  std::bitset<256> unseen_keys;
  std::bitset<32> unseen_buttons;
  QTimer tap_timer;
  std::map<int, std::vector<KeyCode>> key_codes;  // by virtual key

  bool pointer_stale = true;
  Point cursor;
  XWindow under = 0;
  std::optional<XWindow> under_parent;
  std::string under_class;
  bool over_browser = false;
  std::map<XWindow, std::optional<std::string>> classes;
  std::function<std::optional<std::string>(WindowHandle, Point)> class_at_point;

  bool window_manager_keeps_active = false;
  XWindow active = 0;
  std::string active_title;

  bool actionable = false;
  std::function<void()>* on_change = nullptr;

  std::unique_ptr<QSocketNotifier> notifier;
  QTimer motion_timer;
  QTimer refresh_timer;
  bool drain_posted = false;

  const std::vector<KeyCode>& CodesFor(int virtual_key);
  bool KeyDown(int virtual_key) const;
  // KeyDown for the probe: a look, which uses up a remembered tap.
  bool LookAtKey(int virtual_key);
  void Drain();
  void PostDrainIfQueued();
  void Handle(XEvent& event);
  void HandleRaw(XGenericEventCookie& cookie);
  void ReadPointer();
  XWindow DeepestClientAt(XWindow top, int x, int y, std::string& class_name);
  const std::optional<std::string>& ClassOf(XWindow window);
  void ReadActive();
  void Reconsider();
};

const std::vector<KeyCode>& X11DesktopFacts::State::CodesFor(int virtual_key) {
  auto found = key_codes.find(virtual_key);
  if (found == key_codes.end()) {
    std::vector<KeyCode> codes;
    for (std::uint32_t sym : SourceForVirtualKey(virtual_key).keysyms) {
      if (const KeyCode code = XKeysymToKeycode(display, sym); code != 0) {
        codes.push_back(code);
      }
    }
    found = key_codes.emplace(virtual_key, std::move(codes)).first;
  }
  return found->second;
}

bool X11DesktopFacts::State::KeyDown(int virtual_key) const {
  if (const int button = SourceForVirtualKey(virtual_key).button; button > 0) {
    const auto index = static_cast<std::size_t>(button);
    return buttons.test(index) || unseen_buttons.test(index);
  }
  const auto found = key_codes.find(virtual_key);
  if (found == key_codes.end()) {
    return false;
  }
  return std::any_of(found->second.begin(), found->second.end(),
                     [&](KeyCode code) { return keys.test(code) || unseen_keys.test(code); });
}

bool X11DesktopFacts::State::LookAtKey(int virtual_key) {
  CodesFor(virtual_key);
  const bool down = KeyDown(virtual_key);
  bool used_tap = false;
  if (const int button = SourceForVirtualKey(virtual_key).button; button > 0) {
    used_tap = unseen_buttons.test(static_cast<std::size_t>(button));
    unseen_buttons.reset(static_cast<std::size_t>(button));
  } else {
    for (KeyCode code : key_codes[virtual_key]) {
      used_tap = used_tap || unseen_keys.test(code);
      unseen_keys.reset(code);
    }
  }
  if (used_tap) {
    Reconsider();  // a tap let go already: the probe may sleep again
  }
  return down;
}

void X11DesktopFacts::State::Drain() {
  drain_posted = false;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    Handle(event);
  }
  Reconsider();
}

// A request's answer may bring events along that Xlib queues without the
// socket telling: read them on the next turn of the event loop.
void X11DesktopFacts::State::PostDrainIfQueued() {
  if (!drain_posted && XEventsQueued(display, QueuedAlready) > 0) {
    drain_posted = true;
    QTimer::singleShot(0, &refresh_timer, [this] { Drain(); });
  }
}

void X11DesktopFacts::State::Handle(XEvent& event) {
  if (event.type == GenericEvent && event.xcookie.extension == xi_opcode) {
    if (XGetEventData(display, &event.xcookie)) {
      HandleRaw(event.xcookie);
      XFreeEventData(display, &event.xcookie);
    }
    return;
  }
  if (event.type != PropertyNotify) {
    return;
  }
  const XPropertyEvent& property = event.xproperty;
  if (property.window == root && property.atom == atoms->net_active_window) {
    ReadActive();
  } else if (property.window == active &&
             (property.atom == atoms->net_wm_name || property.atom == atoms->wm_name)) {
    active_title = ReadTitle(display, *atoms, active, trips);
  }
}

// Press and release set the state rather than toggle it: xdotool sends a
// release twice now and then.
void X11DesktopFacts::State::HandleRaw(XGenericEventCookie& cookie) {
  const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
  const auto detail = static_cast<std::size_t>(raw->detail);
  switch (cookie.evtype) {
    case XI_RawKeyPress:
      if (detail < keys.size()) {
        keys.set(detail);
        unseen_keys.set(detail);
        tap_timer.start();
      }
      break;
    case XI_RawKeyRelease:
      if (detail < keys.size()) {
        keys.reset(detail);
      }
      break;
    case XI_RawButtonPress:
      if (detail < buttons.size()) {
        buttons.set(detail);
        unseen_buttons.set(detail);
        tap_timer.start();
      }
      ReadPointer();  // where the press happened counts, not where the pointer was
      break;
    case XI_RawButtonRelease:
      if (detail < buttons.size()) {
        buttons.reset(detail);
      }
      break;
    case XI_RawMotion:
      pointer_stale = true;
      if (!motion_timer.isActive()) {
        motion_timer.start();
      }
      break;
    default:
      break;
  }
}

const std::optional<std::string>& X11DesktopFacts::State::ClassOf(XWindow window) {
  auto found = classes.find(window);
  if (found == classes.end()) {
    if (classes.size() >= kClassMemory) {
      classes.clear();  // window ids are reused in time; forget now and then
    }
    found = classes.emplace(window, ReadClass(display, window, trips)).first;
  }
  return found->second;
}

// Down the tree from a top-level window to the deepest one holding the point;
// the answer is the deepest that names a class (the client window inside a
// window manager's frame), else the deepest.
XWindow X11DesktopFacts::State::DeepestClientAt(XWindow top, int x, int y,
                                                std::string& class_name) {
  XWindow deepest = top;
  XWindow named = 0;
  class_name.clear();
  for (XWindow window = top; window != 0;) {
    deepest = window;
    if (const auto& found = ClassOf(window)) {
      named = window;
      class_name = *found;
    }
    int local_x = 0;
    int local_y = 0;
    XWindow child = 0;
    ++trips.count;
    if (!XTranslateCoordinates(display, root, window, x, y, &local_x, &local_y, &child)) {
      break;
    }
    window = child;
  }
  return named != 0 ? named : deepest;
}

void X11DesktopFacts::State::ReadPointer() {
  XWindow root_return = 0;
  XWindow child = 0;
  int root_x = 0;
  int root_y = 0;
  int window_x = 0;
  int window_y = 0;
  unsigned int mask = 0;
  ++trips.count;
  if (!XQueryPointer(display, root, &root_return, &child, &root_x, &root_y, &window_x, &window_y,
                     &mask)) {
    return;  // the pointer is on another screen
  }
  pointer_stale = false;
  cursor = {root_x, root_y};
  // The mask corrects a button whose event went missing.
  buttons.set(1, (mask & Button1Mask) != 0);
  buttons.set(2, (mask & Button2Mask) != 0);
  buttons.set(3, (mask & Button3Mask) != 0);
  const XWindow previous = under;
  under = child != 0 ? DeepestClientAt(child, root_x, root_y, under_class) : 0;
  if (under == 0) {
    under_class.clear();
  } else if (class_at_point) {
    if (auto named = class_at_point(static_cast<WindowHandle>(under), cursor)) {
      under_class = std::move(*named);
    }
  }
  if (under != previous) {
    under_parent.reset();
  }
  over_browser = ContainsNoCase(under_class, markers.document_class) ||
                 ContainsNoCase(under_class, markers.container_class);
  PostDrainIfQueued();
}

void X11DesktopFacts::State::ReadActive() {
  const auto from_manager = ReadActiveWindow(display, *atoms, root, trips);
  window_manager_keeps_active = from_manager.has_value();
  const XWindow now = from_manager.value_or(0);
  if (now == active) {
    return;
  }
  active = now;
  if (active != 0) {
    // Our own interest in the window's title, beside whatever others select.
    XSelectInput(display, active, PropertyChangeMask);
  }
  active_title = ReadTitle(display, *atoms, active, trips);
}

void X11DesktopFacts::State::Reconsider() {
  CodesFor(kVkControl);
  CodesFor(kVkF1);
  const bool holds =
      KeyDown(kVkControl) || KeyDown(kVkF1) || KeyDown(kVkLeftButton) || over_browser;
  if (holds != actionable) {
    actionable = holds;
    if (on_change != nullptr && *on_change) {
      (*on_change)();
    }
  }
}

std::unique_ptr<X11DesktopFacts> X11DesktopFacts::Connect(const BrowserMarkers& markers,
                                                          std::string* why,
                                                          const char* display_name) {
  auto fail = [why](const char* reason) -> std::unique_ptr<X11DesktopFacts> {
    if (why != nullptr) {
      *why = reason;
    }
    return nullptr;
  };
  Display* display = XOpenDisplay(display_name);
  if (display == nullptr) {
    return fail("no X display");
  }
  int opcode = 0;
  int first_event = 0;
  int first_error = 0;
  int major = 2;
  int minor = 2;  // 2.1 and later deliver raw events while another client holds a grab
  if (!XQueryExtension(display, "XInputExtension", &opcode, &first_event, &first_error) ||
      XIQueryVersion(display, &major, &minor) != Success) {
    XCloseDisplay(display);
    return fail("the X display has no XInput 2");
  }
  XSetErrorHandler(IgnoreErrors);

  auto state = std::make_unique<State>();
  state->display = display;
  state->root = DefaultRootWindow(display);
  state->xi_opcode = opcode;
  state->atoms = std::make_unique<Atoms>(display);
  state->markers = markers;

  unsigned char mask_bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(mask_bits, XI_RawKeyPress);
  XISetMask(mask_bits, XI_RawKeyRelease);
  XISetMask(mask_bits, XI_RawButtonPress);
  XISetMask(mask_bits, XI_RawButtonRelease);
  XISetMask(mask_bits, XI_RawMotion);
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof mask_bits), mask_bits};
  XISelectEvents(display, state->root, &mask, 1);
  XSelectInput(display, state->root, PropertyChangeMask);

  // The state at start; from here on events keep it.
  char keymap[32] = {};
  XQueryKeymap(display, keymap);
  for (std::size_t code = 0; code < state->keys.size(); ++code) {
    state->keys.set(code, (keymap[code / 8] >> (code % 8)) & 1);
  }
  state->ReadActive();
  state->ReadPointer();
  return std::unique_ptr<X11DesktopFacts>(new X11DesktopFacts(std::move(state)));
}

X11DesktopFacts::X11DesktopFacts(std::unique_ptr<State> state) : s_(std::move(state)) {
  State& s = *s_;
  s.on_change = &on_actionable_change;
  s.notifier =
      std::make_unique<QSocketNotifier>(ConnectionNumber(s.display), QSocketNotifier::Read);
  QObject::connect(s.notifier.get(), &QSocketNotifier::activated, [&s] { s.Drain(); });
  s.motion_timer.setSingleShot(true);
  s.motion_timer.setInterval(kMotionSettle_ms);
  QObject::connect(&s.motion_timer, &QTimer::timeout, [&s] {
    s.ReadPointer();
    s.Reconsider();
  });
  s.tap_timer.setSingleShot(true);
  s.tap_timer.setInterval(kTapMemory_ms);
  QObject::connect(&s.tap_timer, &QTimer::timeout, [&s] {
    s.unseen_keys.reset();
    s.unseen_buttons.reset();
    s.Reconsider();
  });
  s.refresh_timer.setInterval(kPointerRefresh_ms);
  QObject::connect(&s.refresh_timer, &QTimer::timeout, [&s] {
    s.ReadPointer();
    s.Reconsider();
  });
  s.refresh_timer.start();
  s.Reconsider();
  s.Drain();
}

X11DesktopFacts::~X11DesktopFacts() {
  s_->notifier.reset();
  s_->on_change = nullptr;
  XCloseDisplay(s_->display);
}

bool X11DesktopFacts::IsKeyDown(int virtual_key) {
  return s_->LookAtKey(virtual_key);
}

Point X11DesktopFacts::GetCursorPos() {
  if (s_->pointer_stale) {
    s_->ReadPointer();
  }
  return s_->cursor;
}

WindowHandle X11DesktopFacts::WindowFromPoint(Point point) {
  State& s = *s_;
  if (!s.pointer_stale && point.x == s.cursor.x && point.y == s.cursor.y) {
    return static_cast<WindowHandle>(s.under);
  }
  int local_x = 0;
  int local_y = 0;
  XWindow top = 0;
  ++s.trips.count;
  XTranslateCoordinates(s.display, s.root, s.root, point.x, point.y, &local_x, &local_y, &top);
  std::string class_name;
  const XWindow found = top != 0 ? s.DeepestClientAt(top, point.x, point.y, class_name) : 0;
  s.PostDrainIfQueued();
  return static_cast<WindowHandle>(found);
}

int X11DesktopFacts::GetClassName(WindowHandle window, char* buffer, int size) {
  State& s = *s_;
  const auto id = static_cast<XWindow>(window);
  if (id != 0 && id == s.under) {
    return CopyText(s.under_class, buffer, size);
  }
  const auto& found = s.ClassOf(id);
  return CopyText(found.value_or(std::string()), buffer, size);
}

WindowHandle X11DesktopFacts::GetParent(WindowHandle window) {
  State& s = *s_;
  const auto id = static_cast<XWindow>(window);
  if (id != 0 && id == s.under) {
    if (!s.under_parent) {
      s.under_parent = ReadParent(s.display, id, s.trips);
    }
    return static_cast<WindowHandle>(*s.under_parent);
  }
  return static_cast<WindowHandle>(ReadParent(s.display, id, s.trips));
}

// Without a window manager that names the active window, the input focus is
// the nearest thing.
WindowHandle X11DesktopFacts::GetForegroundWindow() {
  State& s = *s_;
  if (s.window_manager_keeps_active) {
    return static_cast<WindowHandle>(s.active);
  }
  XWindow focus = 0;
  int revert = 0;
  ++s.trips.count;
  XGetInputFocus(s.display, &focus, &revert);
  return focus > PointerRoot ? static_cast<WindowHandle>(focus) : 0;
}

int X11DesktopFacts::GetWindowText(WindowHandle window, char* buffer, int size) {
  State& s = *s_;
  const auto id = static_cast<XWindow>(window);
  if (s.window_manager_keeps_active && id != 0 && id == s.active) {
    return CopyText(s.active_title, buffer, size);
  }
  return CopyText(ReadTitle(s.display, *s.atoms, id, s.trips), buffer, size);
}

bool X11DesktopFacts::ActionableFactHolds() const {
  return s_->actionable;
}

bool X11DesktopFacts::pointer_over_browser() const {
  return s_->over_browser;
}

void X11DesktopFacts::SetClassAtPoint(
    std::function<std::optional<std::string>(WindowHandle, Point)> class_at) {
  s_->class_at_point = std::move(class_at);
  s_->ReadPointer();
  s_->Reconsider();
}

std::optional<Point> X11DesktopFacts::OuterPosition(WindowHandle window) {
  State& s = *s_;
  // Up to the child of the root that holds the window: the frame, or itself.
  XWindow outer = static_cast<XWindow>(window);
  for (int depth = 0; outer != 0 && depth < 16; ++depth) {
    const XWindow parent = ReadParent(s.display, outer, s.trips);
    if (parent == 0) {
      return std::nullopt;
    }
    if (parent == s.root) {
      break;
    }
    outer = parent;
  }
  XWindow root = 0;
  int x = 0;
  int y = 0;
  unsigned int width = 0;
  unsigned int height = 0;
  unsigned int border = 0;
  unsigned int depth = 0;
  ++s.trips.count;
  if (outer == 0 ||
      !XGetGeometry(s.display, outer, &root, &x, &y, &width, &height, &border, &depth)) {
    return std::nullopt;
  }
  return Point{x, y};
}

void X11DesktopFacts::KeepOffTaskbar(WindowHandle window) {
  State& s = *s_;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = static_cast<XWindow>(window);
  event.xclient.message_type = s.atoms->net_wm_state;
  event.xclient.format = 32;
  event.xclient.data.l[0] = 1;  // add
  event.xclient.data.l[1] = static_cast<long>(s.atoms->net_wm_state_skip_taskbar);
  event.xclient.data.l[2] = static_cast<long>(s.atoms->net_wm_state_skip_pager);
  event.xclient.data.l[3] = 1;  // from an application
  XSendEvent(s.display, s.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(s.display);
}

void X11DesktopFacts::BringToFront(WindowHandle window) {
  State& s = *s_;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = static_cast<XWindow>(window);
  event.xclient.message_type = s.atoms->net_active_window;
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // from a pager: the user asked
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(s.display, s.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(s.display);
}

void X11DesktopFacts::ProcessPendingEvents() {
  XSync(s_->display, False);
  s_->Drain();
}

std::uint64_t X11DesktopFacts::round_trips() const {
  return s_->trips.count;
}

}  // namespace quellwin::x11

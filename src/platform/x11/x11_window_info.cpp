#include <QString>
// Qt before X: the X headers' macros would break Qt's.
#include "platform/x11/x11_window_info.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace quellwin::x11 {

namespace {

// A whole property of any type; empty when it is missing.
std::optional<std::string> ReadProperty(Display* display, XWindow window, Atom property,
                                        Atom* type_out, RoundTrips& trips) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  ++trips.count;
  // AnyPropertyType: some programs write their titles as STRING, not UTF8_STRING.
  const int status = XGetWindowProperty(display, window, property, 0, 4096, False, AnyPropertyType,
                                        &type, &format, &count, &after, &data);
  if (status != Success || data == nullptr || type == 0) {
    if (data != nullptr) {
      XFree(data);
    }
    return std::nullopt;
  }
  std::string bytes;
  if (format == 8) {
    bytes.assign(reinterpret_cast<const char*>(data), count);
  } else if (format == 32 && count > 0) {
    bytes.assign(reinterpret_cast<const char*>(data), sizeof(long));
  }
  XFree(data);
  if (type_out != nullptr) {
    *type_out = type;
  }
  return bytes;
}

}  // namespace

Atoms::Atoms(Display* display)
    : net_active_window(XInternAtom(display, "_NET_ACTIVE_WINDOW", False)),
      net_wm_name(XInternAtom(display, "_NET_WM_NAME", False)),
      wm_name(XInternAtom(display, "WM_NAME", False)),
      utf8_string(XInternAtom(display, "UTF8_STRING", False)),
      net_wm_state(XInternAtom(display, "_NET_WM_STATE", False)),
      net_wm_state_skip_taskbar(XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False)),
      net_wm_state_skip_pager(XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False)) {}

std::optional<std::string> ReadClass(Display* display, XWindow window, RoundTrips& trips) {
  if (window == 0) {
    return std::nullopt;
  }
  XClassHint hint{};
  ++trips.count;
  if (XGetClassHint(display, window, &hint) == 0) {
    return std::nullopt;
  }
  std::string name = hint.res_class != nullptr ? hint.res_class : "";
  if (hint.res_name != nullptr) {
    XFree(hint.res_name);
  }
  if (hint.res_class != nullptr) {
    XFree(hint.res_class);
  }
  return name;
}

std::string ReadTitle(Display* display, const Atoms& atoms, XWindow window, RoundTrips& trips) {
  if (window == 0) {
    return {};
  }
  Atom type = 0;
  auto title = ReadProperty(display, window, atoms.net_wm_name, &type, trips);
  if (!title) {
    title = ReadProperty(display, window, atoms.wm_name, &type, trips);
  }
  if (!title) {
    return {};
  }
  if (type == XA_STRING) {
    return *title;  // already Latin-1
  }
  const QByteArray latin1 =
      QString::fromUtf8(title->data(), static_cast<qsizetype>(title->size())).toLatin1();
  return {latin1.constData(), static_cast<std::size_t>(latin1.size())};
}

std::optional<XWindow> ReadActiveWindow(Display* display, const Atoms& atoms, XWindow root,
                                        RoundTrips& trips) {
  const auto bytes = ReadProperty(display, root, atoms.net_active_window, nullptr, trips);
  if (!bytes || bytes->size() < sizeof(long)) {
    return std::nullopt;
  }
  long value = 0;
  std::copy(bytes->begin(), bytes->begin() + sizeof(long), reinterpret_cast<char*>(&value));
  return static_cast<XWindow>(value);
}

XWindow ReadParent(Display* display, XWindow window, RoundTrips& trips) {
  if (window == 0) {
    return 0;
  }
  XWindow root = 0;
  XWindow parent = 0;
  XWindow* children = nullptr;
  unsigned int count = 0;
  ++trips.count;
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) {
    return 0;
  }
  if (children != nullptr) {
    XFree(children);
  }
  return parent;
}

}  // namespace quellwin::x11

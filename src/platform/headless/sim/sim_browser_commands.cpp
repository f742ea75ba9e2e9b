// The browser and the desktop: windows opening and closing, pages loading,
// new-window requests, page mouse events, navigations, downloads, failures, and
// the key, button and pointer facts the probe reads.

#include "platform/headless/sim/sim_commands.h"

namespace quellwin::sim {

namespace {

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> parts;
  if (text.empty()) {
    return parts;
  }
  std::size_t start = 0;
  while (true) {
    std::size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) {
      return parts;
    }
    start = comma + 1;
  }
}

// The host part of an address: between "://" and the next "/", ":" or "?".
std::string HostOf(const std::string& url) {
  std::size_t start = url.find("://");
  if (start == std::string::npos) {
    return {};
  }
  start += 3;
  std::size_t end = url.find_first_of("/:?#", start);
  return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

const std::vector<std::string> kPageOptions = {"domain", "html", "frames"};
const std::vector<std::string> kWindowOptions = {
    "url",     "domain",  "html",      "frames",    "forward", "hwnd", "fullscreen",
    "menubar", "toolbar", "statusbar", "resizable", "failing", "as"};

ScriptedPage PageFrom(const Command& c, const std::string& url) {
  ScriptedPage page;
  page.url = url;
  if (c.has_option("html") && !ParseYesNo(*c.option("html"))) {
    page.domain = std::nullopt;
  } else {
    page.domain = c.option("domain").value_or(HostOf(url));
  }
  page.frames = SplitList(c.option("frames").value_or(""));
  return page;
}

ScriptedWindowSpec SpecFrom(const Command& c) {
  ScriptedWindowSpec spec;
  spec.page = PageFrom(c, c.option("url").value_or("about:blank"));
  for (const std::string& url : SplitList(c.option("forward").value_or(""))) {
    spec.forward.push_back({url, HostOf(url), {}});
  }
  if (auto hwnd = c.option("hwnd")) {
    spec.hwnd = static_cast<std::int32_t>(ParseInteger(*hwnd));
  }
  auto flag = [&](const char* key, bool fallback) {
    auto value = c.option(key);
    return value ? ParseYesNo(*value) : fallback;
  };
  spec.full_screen = flag("fullscreen", false);
  spec.menu_bar = flag("menubar", true);
  spec.tool_bar = static_cast<std::int32_t>(ParseInteger(c.option("toolbar").value_or("1")));
  spec.status_bar = flag("statusbar", true);
  spec.resizable = flag("resizable", true);
  spec.fail_every_call = flag("failing", false);
  return spec;
}

int FrameOf(const Command& c) {
  auto frame = c.option("frame");
  return frame ? static_cast<int>(ParseInteger(*frame)) : ScriptedWindow::kTop;
}

const std::map<std::string, BrowserCall> kCalls = {
    {"HWND", BrowserCall::HWND},
    {"Document", BrowserCall::Document},
    {"LocationURL", BrowserCall::LocationURL},
    {"FullScreen", BrowserCall::FullScreen},
    {"SetFullScreen", BrowserCall::SetFullScreen},
    {"MenuBar", BrowserCall::MenuBar},
    {"SetMenuBar", BrowserCall::SetMenuBar},
    {"ToolBar", BrowserCall::ToolBar},
    {"SetToolBar", BrowserCall::SetToolBar},
    {"StatusBar", BrowserCall::StatusBar},
    {"SetStatusBar", BrowserCall::SetStatusBar},
    {"Resizable", BrowserCall::Resizable},
    {"SetResizable", BrowserCall::SetResizable},
    {"SetStatusText", BrowserCall::SetStatusText},
    {"GoForward", BrowserCall::GoForward},
    {"ExecWB", BrowserCall::ExecWB},
    {"Connect", BrowserCall::Connect},
    {"domain", BrowserCall::DocumentDomain},
    {"DocumentConnect", BrowserCall::DocumentConnect},
};

// browser VERB NAME ...
void Browser(SimWorld& world, const Command& c) {
  const std::string& verb = c.arg(0);
  ScriptedBrowser& browsers = world.platform().browsers();
  if (verb == "open") {
    c.Expect(2, 2, kWindowOptions);
    const std::string& name = c.arg(1);
    if (world.browser_names().count(name) > 0) {
      throw ScriptError("a browser window is already named " + name);
    }
    const ScriptedWindowSpec spec = SpecFrom(c);
    world.Deliver([&] { world.browser_names()[name] = &browsers.OpenWindow(spec); });
    return;
  }
  if (verb == "shell") {
    c.Expect(3, 3);
    const std::string& what = c.arg(1);
    if (what == "non-browser") {
      browsers.SetNonBrowserItems(static_cast<int>(ParseInteger(c.arg(2))));
    } else if (what == "fail-create") {
      browsers.SetFailCreate(ParseYesNo(c.arg(2)));
    } else if (what == "fail-items") {
      browsers.SetFailItems(ParseYesNo(c.arg(2)));
    } else if (what == "fail-connect") {
      browsers.SetFailConnect(ParseYesNo(c.arg(2)));
    } else {
      throw ScriptError("browser shell: non-browser, fail-create, fail-items or fail-connect");
    }
    return;
  }
  ScriptedWindow& window = world.browser(c.arg(1));
  if (verb == "close") {
    c.Expect(2, 2);
    world.Deliver([&] { browsers.CloseWindow(window); });
  } else if (verb == "load") {
    c.Expect(3, 3, kPageOptions);
    const ScriptedPage page = PageFrom(c, c.arg(2));
    world.Deliver([&] { window.LoadPage(page); });
  } else if (verb == "navigate") {
    c.Expect(3, 3, kPageOptions);
    window.Navigate(PageFrom(c, c.arg(2)));
  } else if (verb == "navigated") {
    c.Expect(2, 2, {"frame"});
    const int frame = FrameOf(c);
    world.Deliver([&] { window.FireNavigateComplete(frame); });
  } else if (verb == "complete") {
    c.Expect(2, 2, {"frame"});
    const int frame = FrameOf(c);
    world.Deliver([&] { window.FireDocumentComplete(frame); });
  } else if (verb == "popup") {
    c.Expect(2, 2, kWindowOptions);
    const std::string name = c.has_option("as") ? *c.option("as") : world.NewBrowserName();
    if (world.browser_names().count(name) > 0) {
      throw ScriptError("a browser window is already named " + name);
    }
    const ScriptedWindowSpec spec = SpecFrom(c);
    bool cancelled = false;
    if (!world.Deliver([&] { cancelled = window.RequestNewWindow(spec); })) {
      return;
    }
    if (cancelled) {
      world.out() << "= cancelled\n";
    } else {
      world.browser_names()[name] = window.last_opened();
      world.out() << "= allowed, opened " << name << "\n";
    }
  } else if (verb == "mousedown") {
    c.Expect(2, 2);
    world.Deliver([&] { window.MouseDown(); });
  } else if (verb == "mousemove") {
    c.Expect(2, 2);
    world.Deliver([&] { window.MouseMove(); });
  } else if (verb == "download") {
    c.Expect(2, 2);
    world.Deliver([&] { window.FireDownloadBegin(); });
  } else if (verb == "fail") {
    c.Expect(4, 4);
    const bool failing = ParseYesNo(c.arg(3));
    if (c.arg(2) == "all") {
      window.SetFailEveryCall(failing);
    } else {
      auto call = kCalls.find(c.arg(2));
      if (call == kCalls.end()) {
        throw ScriptError("browser fail: no call " + c.arg(2));
      }
      window.SetFailing(call->second, failing);
    }
  } else {
    throw ScriptError("browser: unknown verb " + verb);
  }
}

// A window handle: a number, a program window's name, or @NAME for a browser window.
WindowHandle HandleOf(SimWorld& world, const std::string& text) {
  if (!text.empty() && text[0] == '@') {
    return world.browser(text.substr(1)).hwnd();
  }
  if (!text.empty() && std::isalpha(static_cast<unsigned char>(text[0]))) {
    HeadlessWindow* window = world.platform().toolkit().FindWindow(text);
    if (window == nullptr) {
      throw ScriptError("no window " + text);
    }
    return window->handle();
  }
  return ParseInteger(text);
}

int VirtualKey(const std::string& name) {
  if (name == "ctrl")
    return kVkControl;
  if (name == "lbutton")
    return kVkLeftButton;
  if (name == "f1")
    return kVkF1;
  return static_cast<int>(ParseInteger(name));
}

const std::map<std::string, DesktopCall> kDesktopCalls = {
    {"IsKeyDown", DesktopCall::IsKeyDown},
    {"GetCursorPos", DesktopCall::GetCursorPos},
    {"WindowFromPoint", DesktopCall::WindowFromPoint},
    {"GetClassName", DesktopCall::GetClassName},
    {"GetParent", DesktopCall::GetParent},
    {"GetForegroundWindow", DesktopCall::GetForegroundWindow},
    {"GetWindowText", DesktopCall::GetWindowText},
};

// desktop window|remove|foreground|fail ...
void Desktop(SimWorld& world, const Command& c) {
  HeadlessDesktop& desktop = world.platform().desktop();
  const std::string& verb = c.arg(0);
  if (verb == "window") {
    c.Expect(2, 2, {"class", "parent", "title", "rect"});
    DesktopWindow window;
    window.handle = HandleOf(world, c.arg(1));
    if (const DesktopWindow* known = desktop.Find(window.handle)) {
      window = *known;
    }
    window.class_name = c.option("class").value_or(window.class_name);
    if (auto parent = c.option("parent")) {
      window.parent = HandleOf(world, *parent);
    }
    window.title = c.option("title").value_or(window.title);
    if (auto rect = c.option("rect")) {
      auto parts = SplitList(*rect);
      if (parts.size() != 4) {
        throw ScriptError("rect=LEFT,TOP,WIDTH,HEIGHT");
      }
      window.left = static_cast<std::int32_t>(ParseInteger(parts[0]));
      window.top = static_cast<std::int32_t>(ParseInteger(parts[1]));
      window.width = static_cast<std::int32_t>(ParseInteger(parts[2]));
      window.height = static_cast<std::int32_t>(ParseInteger(parts[3]));
    }
    desktop.AddWindow(window);
  } else if (verb == "remove") {
    c.Expect(2, 2);
    desktop.RemoveWindow(HandleOf(world, c.arg(1)));
  } else if (verb == "foreground") {
    c.Expect(2, 2);
    desktop.SetForeground(HandleOf(world, c.arg(1)));
  } else if (verb == "fail") {
    c.Expect(3, 3);
    auto call = kDesktopCalls.find(c.arg(1));
    if (call == kDesktopCalls.end()) {
      throw ScriptError("desktop fail: no call " + c.arg(1));
    }
    desktop.SetFailing(call->second, ParseYesNo(c.arg(2)));
  } else {
    throw ScriptError("desktop: window, remove, foreground or fail");
  }
}

}  // namespace

void AddBrowserCommands(CommandTable& table, SimWorld& world) {
  table["browser"] = [&world](const Command& c) {
    if (c.count() < 2) {
      throw ScriptError("browser VERB NAME ...");
    }
    Browser(world, c);
  };
  table["desktop"] = [&world](const Command& c) {
    if (c.count() < 1) {
      throw ScriptError("desktop VERB ...");
    }
    Desktop(world, c);
  };
  // key ctrl|lbutton|f1|CODE down|up
  table["key"] = [&world](const Command& c) {
    c.Expect(2, 2);
    world.platform().desktop().SetKeyDown(VirtualKey(c.arg(0)), ParseYesNo(c.arg(1)));
  };
  // pointer X Y | pointer at HANDLE
  table["pointer"] = [&world](const Command& c) {
    c.Expect(2, 2);
    if (c.arg(0) == "at") {
      world.platform().desktop().PointAt(HandleOf(world, c.arg(1)));
    } else {
      world.platform().desktop().SetCursor({static_cast<std::int32_t>(ParseInteger(c.arg(0))),
                                            static_cast<std::int32_t>(ParseInteger(c.arg(1)))});
    }
  };
}

}  // namespace quellwin::sim

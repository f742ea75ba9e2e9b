// print WHAT: the observable state, one fact a line, stable from run to run.

#include <fstream>
#include <sstream>

#include "browser/window_tracker.h"
#include "core/lists.h"
#include "platform/headless/sim/sim_commands.h"
#include "platform/headless/sim/sim_describe.h"

namespace quellwin::sim {

namespace {

namespace fs = std::filesystem;

void PrintNodes(SimWorld& world, const std::vector<HeadlessNode*>& nodes) {
  for (HeadlessNode* node : nodes) {
    world.out() << world.Portable(DescribeNode(*node));
  }
}

std::vector<HeadlessNode*> NodesOfKind(SimWorld& world, NodeKind kind) {
  std::vector<HeadlessNode*> found;
  for (HeadlessNode* node : world.platform().toolkit().registry().All()) {
    if (node->kind() == kind) {
      found.push_back(node);
    }
  }
  return found;
}

void PrintFile(SimWorld& world, const std::string& name) {
  std::ifstream stream(world.program_folder() / name, std::ios::binary);
  if (!stream) {
    world.out() << name << ": missing\n";
    return;
  }
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  const std::string content = bytes.str();
  world.out() << name << ": " << content.size() << " bytes\n";
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    end = end == std::string::npos ? content.size() : end + 1;
    world.out() << "  " << Quote(content.substr(start, end - start)) << "\n";
    start = end;
  }
}

void PrintState(SimWorld& world) {
  Application& app = world.app();
  const SharedState& s = app.state();
  std::ostream& out = world.out();
  out << "gNormalize=" << YesNo(s.gNormalize) << " gAnimFrame=" << s.gAnimFrame
      << " gBlockArmed=" << YesNo(s.gBlockArmed) << " gSoundOn=" << YesNo(s.gSoundOn) << "\n";
  out << "gSessionCount=" << s.gSessionCount << " gHistoricalCount=" << s.gHistoricalCount
      << " gSelectedIndex=" << s.gSelectedIndex << "\n";
  out << "gCurrentDomain=" << Quote(s.gCurrentDomain) << " gEncodedCount=" << Quote(s.gEncodedCount)
      << "\n";
  out << "gExceptionList=" << s.gExceptionList.size() << " entries:";
  for (const std::string_view entry : s.gExceptionList) {
    out << " " << Quote(std::string(entry));
  }
  out << "\n";
  if (!app.main_window_exists()) {
    out << "frmMain: not created\n";
    return;
  }
  FrmMain& form = app.MainWindow();
  out << "frmMain: mSessionStart=" << Quote(form.mSessionStart)
      << " mStoredCount=" << Quote(form.mStoredCount) << " mHeartTicks=" << form.mHeartTicks
      << " mReminderSeconds=" << form.mReminderSeconds
      << " IEWin=" << (form.IEWin ? std::to_string(form.IEWin->size()) + " windows" : "none")
      << "\n";
  out << "mPop:";
  for (std::size_t i = 0; i < form.mPop.size(); ++i) {
    out << "\n  " << i << " " << DescribeMenuItem(form.mPop[i]);
  }
  out << "\n";
}

void PrintMenus(SimWorld& world) {
  const auto& menus = world.platform().toolkit().shown_menus();
  world.out() << "menus shown: " << menus.size() << "\n";
  for (std::size_t m = 0; m < menus.size(); ++m) {
    const ShownMenu& menu = menus[m];
    world.out() << "  menu " << m << " of " << menu.window << ": default=" << menu.default_item
                << " chosen=" << menu.chosen << "\n";
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
      world.out() << "    " << i << " " << DescribeMenuItem(menu.items[i]) << "\n";
    }
  }
}

void PrintLogs(SimWorld& world, const std::string& what) {
  HeadlessPlatform& p = world.platform();
  std::ostream& out = world.out();
  if (what == "beeps") {
    out << "beeps: " << p.sound().beeps() << "\n";
  } else if (what == "messages") {
    out << "messages: " << p.messages().shown().size() << "\n";
    for (const ShownMessage& message : p.messages().shown()) {
      out << "  " << Quote(message.title) << " " << world.Portable(Quote(message.text)) << "\n";
    }
  } else if (what == "shell") {
    out << "shell opened: " << p.shell().opened().size() << "\n";
    for (const std::string& address : p.shell().opened()) {
      out << "  " << world.Portable(Quote(address)) << "\n";
    }
  } else if (what == "busy") {
    out << "busy pointer: " << YesNo(p.busy().busy()) << ", set:";
    for (bool busy : p.busy().changes()) {
      out << " " << YesNo(busy);
    }
    out << "\n";
  }
}

void PrintBrowsers(SimWorld& world) {
  ScriptedBrowser& browsers = world.platform().browsers();
  world.out() << "shell: windows=" << browsers.windows().size()
              << " sinks=" << browsers.shell_sinks()
              << " lists-created=" << browsers.shell_lists_created() << "\n";
  for (const auto& [name, window] : world.browser_names()) {
    world.out() << world.Portable(DescribeBrowser(name, *window));
  }
}

void PrintProgram(SimWorld& world) {
  HeadlessPlatform& p = world.platform();
  world.out() << "run " << world.run_number() << ": " << (p.ended() ? "ended" : "running");
  if (p.ended()) {
    world.out() << ", exit code " << p.exit_code();
  }
  world.out() << "; clock " << p.clock().now_ms() << " ms; open windows:";
  for (HeadlessWindow* window : p.toolkit().OpenWindows()) {
    world.out() << " " << window->node_name();
  }
  world.out() << "\n";
}

void PrintSettings(SimWorld& world) {
  auto entries = world.settings().Entries();
  world.out() << "settings: " << entries.size() << "\n";
  for (const SettingEntry& entry : entries) {
    world.out() << "  " << entry.section << "/" << entry.key << " = " << Quote(entry.value) << "\n";
  }
}

void Print(SimWorld& world, const Command& c) {
  const std::string what = c.count() > 0 ? c.arg(0) : "all";
  // Only what reads the run needs one: settings and files are on disk.
  auto registry = [&world]() -> HeadlessRegistry& { return world.platform().toolkit().registry(); };
  if (what == "controls") {
    c.Expect(1, 2);
    PrintNodes(world, c.count() > 1 ? registry().OfWindow(c.arg(1)) : registry().All());
  } else if (what == "control") {
    c.Expect(2, 2);
    PrintNodes(world, {&FindControl(world, c.arg(1))});
  } else if (what == "status") {
    auto& label = FindControlAs<HeadlessLabel>(world, "frmMain.lblStatus", "label");
    world.out() << "status: " << Quote(label.text()) << "\n";
  } else if (what == "labels") {
    for (HeadlessNode* node : NodesOfKind(world, NodeKind::Label)) {
      auto* label = static_cast<HeadlessLabel*>(node);
      world.out() << node->window_name() << "." << node->node_name() << " " << Quote(label->text())
                  << "\n";
    }
  } else if (what == "lists") {
    PrintNodes(world, NodesOfKind(world, NodeKind::ListBox));
  } else if (what == "timers") {
    PrintNodes(world, NodesOfKind(world, NodeKind::Timer));
  } else if (what == "tray") {
    PrintNodes(world, NodesOfKind(world, NodeKind::TrayIcon));
  } else if (what == "movie") {
    c.Expect(1, 2);
    auto& movie =
        FindControlAs<HeadlessMovie>(world, c.count() > 1 ? c.arg(1) : "frmMain.shkMain", "movie");
    world.out() << movie.window_name() << "." << movie.node_name()
                << " calls: " << movie.calls().size() << "\n";
    for (const std::string& call : movie.calls()) {
      world.out() << "  " << world.Portable(call) << "\n";
    }
  } else if (what == "state") {
    PrintState(world);
  } else if (what == "settings") {
    PrintSettings(world);
  } else if (what == "file") {
    c.Expect(2, 2);
    PrintFile(world, c.arg(1));
  } else if (what == "files") {
    PrintFile(world, kExceptionListFile);
    PrintFile(world, kHistoryListFile);
  } else if (what == "beeps" || what == "messages" || what == "shell" || what == "busy") {
    PrintLogs(world, what);
  } else if (what == "browsers") {
    PrintBrowsers(world);
  } else if (what == "menus") {
    PrintMenus(world);
  } else if (what == "program") {
    PrintProgram(world);
  } else if (what == "all") {
    PrintProgram(world);
    PrintNodes(world, registry().All());
    PrintSettings(world);
    PrintFile(world, kExceptionListFile);
    PrintFile(world, kHistoryListFile);
    for (const char* log : {"beeps", "messages", "shell", "busy"}) {
      PrintLogs(world, log);
    }
    PrintBrowsers(world);
    PrintMenus(world);
  } else {
    throw ScriptError("print: unknown section " + what);
  }
}

}  // namespace

void AddPrintCommands(CommandTable& table, SimWorld& world) {
  table["print"] = [&world](const Command& c) {
    if (c.count() > 0 && (c.arg(0) == "settings" || c.arg(0) == "file" || c.arg(0) == "files")) {
      // These read what is on disk and need no run.
      Print(world, c);
      return;
    }
    world.platform();
    Print(world, c);
  };
}

}  // namespace quellwin::sim

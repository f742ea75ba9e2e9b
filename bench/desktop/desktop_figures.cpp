// Figures of the desktop layers, printed side by side with their goals and
// with a plain 1 ms poll of the same facts:
//   start to the tray icon embedded (goal <= 150 ms),
//   resident memory with the panel movie loaded (goal <= 40 MB),
//   CPU of this program and of the X server over an idle stretch with the main
//   window hidden and shown (goal: together <= 0.2% of a core).
// It needs a display with a tray host; desktop_figures.sh provides one.
//   bench_desktop_figures [--seconds N] [--xserver-pid PID]
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/qt/desktop_platform.h"
#include "platform/qt/qt_tray_icon.h"
#include "platform/x11/x11_desktop_facts.h"
#include "process_cpu.h"
#include "program/event_gate.h"
#include "program/main_window.h"
// X last: its macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

namespace {

using namespace quellwin;

struct Options {
  int seconds = 60;
  pid_t xserver = 0;
};

Options Parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seconds") == 0) {
      options.seconds = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--xserver-pid") == 0) {
      options.xserver = static_cast<pid_t>(std::atoi(argv[i + 1]));
    }
  }
  return options;
}

void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// What the spec's poll asks of the X server on every tick when nothing is
// remembered: the keys, the pointer, the window under it, its class and parent.
class PlainPoll {
 public:
  PlainPoll() : display_(XOpenDisplay(nullptr)) {}
  ~PlainPoll() { XCloseDisplay(display_); }
  void Tick() {
    char keys[32];
    XQueryKeymap(display_, keys);
    ::Window root = 0;
    ::Window child = 0;
    int rx = 0;
    int ry = 0;
    int wx = 0;
    int wy = 0;
    unsigned int mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rx, &ry, &wx, &wy, &mask);
    if (child != 0) {
      XClassHint hint{};
      if (XGetClassHint(display_, child, &hint) != 0) {
        XFree(hint.res_name);
        XFree(hint.res_class);
      }
      ::Window parent = 0;
      ::Window* children = nullptr;
      unsigned int count = 0;
      if (XQueryTree(display_, child, &root, &parent, &children, &count) != 0 && children) {
        XFree(children);
      }
    }
  }

 private:
  Display* display_;
};

struct Phase {
  const char* name;
  double program_percent;
  double server_percent;
  double ticks_per_second;
};

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer since_start;
  since_start.start();
  const Options options = Parse(argc, argv);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);

  BrowserMarkers markers;
  markers.container_class = "(no such window class)";
  markers.document_class = "chrom";
  markers.title = "Chrom";
  std::string why;
  auto facts = x11::X11DesktopFacts::Connect(markers, &why);
  if (!facts) {
    std::fprintf(stderr, "bench_desktop_figures: %s\n", why.c_str());
    return 1;
  }
  EventGate gate;
  qt::DesktopOptions desktop_options;
  desktop_options.hints.keep_off_taskbar = [&](WindowHandle w) { facts->KeepOffTaskbar(w); };
  qt::DesktopPlatform desktop(gate, desktop_options);
  qt::WakeCondition& wake =
      desktop.toolkit().SetWakeCondition("tmrObject", [&] { return facts->ActionableFactHolds(); });
  facts->on_actionable_change = [&] { wake.Changed(); };

  FrmMain main(desktop.toolkit());
  Rect size = main.window->geometry();
  size.width = 6810;
  size.height = 5160;
  main.window->SetGeometry(size);
  main.shkMain->SetMovie(QUELLWIN_PROGRAM_DIR "/main.swf");
  main.TrayX1->SetIcon(kMainIcon);
  main.TrayX1->SetToolTip("Tandrel Quellwin ");
  main.TrayX1->SetShowIcon(true);
  auto& tray = dynamic_cast<qt::QtTrayIcon&>(*main.TrayX1);
  while (!tray.embedded() && since_start.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  const qint64 embedded_ms = tray.embedded() ? since_start.elapsed() : -1;
  RunFor(500);
  const double rss_mib = bench::ResidentMiB(::getpid());

  // The probe's reads on every tick, as the program makes them.
  long ticks = 0;
  auto probe = [&] {
    ++ticks;
    char text[256];
    facts->IsKeyDown(kVkControl);
    const Point cursor = facts->GetCursorPos();
    const WindowHandle under = facts->WindowFromPoint(cursor);
    facts->GetClassName(under, text, sizeof text);
    facts->GetParent(under);
    facts->IsKeyDown(kVkF1);
  };
  main.tmrObject->on_tick = probe;

  auto measure = [&](const char* name) {
    const double program_before = bench::CpuSeconds(::getpid());
    const double server_before = options.xserver ? bench::CpuSeconds(options.xserver) : 0;
    ticks = 0;
    RunFor(options.seconds * 1000);
    const double program_after = bench::CpuSeconds(::getpid());
    const double server_after = options.xserver ? bench::CpuSeconds(options.xserver) : 0;
    return Phase{name, 100 * (program_after - program_before) / options.seconds,
                 100 * (server_after - server_before) / options.seconds,
                 static_cast<double>(ticks) / options.seconds};
  };

  std::vector<Phase> phases;
  phases.push_back(measure("events, main window hidden"));
  main.window->SetVisible(true);
  phases.push_back(measure("events, main window shown"));

  // The same reads on a plain 1 ms timer, straight from the server.
  wake.SetHolds([] { return false; });
  wake.Changed();
  PlainPoll poll;
  QTimer plain;
  plain.setTimerType(Qt::PreciseTimer);
  QObject::connect(&plain, &QTimer::timeout, [&] {
    ++ticks;
    poll.Tick();
  });
  plain.start(1);
  phases.push_back(measure("plain 1 ms poll, shown"));
  main.window->SetVisible(false);
  phases.push_back(measure("plain 1 ms poll, hidden"));
  plain.stop();

  std::printf("start to tray icon embedded   %6lld ms   (goal <= 150 ms)\n",
              static_cast<long long>(embedded_ms));
  std::printf("resident memory, panel movie  %6.1f MiB  (goal <= 40 MB)\n", rss_mib);
  std::printf("idle over %d s each            program   X server  together  ticks/s\n",
              options.seconds);
  for (const Phase& phase : phases) {
    std::printf("  %-28s %6.3f%%   %6.3f%%   %6.3f%%   %7.1f\n", phase.name, phase.program_percent,
                phase.server_percent, phase.program_percent + phase.server_percent,
                phase.ticks_per_second);
  }
  std::printf("goal: events together <= 0.2%% of a core%s\n",
              options.xserver ? "" : " (X server not measured: no --xserver-pid)");
  return 0;
}

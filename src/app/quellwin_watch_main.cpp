// quellwin-watch: the main program watching a real Chromium over the DevTools
// protocol, on real timers and settings, with recording controls for its windows.
// It prints what changes (windows, counters, History List, status texts) as lines
// and reads simple commands on standard input:
//   ctrl down | ctrl up   the Ctrl key as the desktop reports it
//   state                 print everything again
//   open URL              (with --launch) open an address in the watched browser
//   exit                  end the program
//   quellwin-watch [--folder DIR] [--settings FILE] [--profile DIR] [--port N]
//                  [--launch] [--open URL]... [--browser-switch SWITCH]...
// Without --launch it finds a browser started by quellwin-browser; with it, it
// starts Chromium itself over the debugging pipe (profile: --profile, or
// ~/.config/Quellwin/browser) and opens the --open addresses in it.

#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "core/program_folder.h"
#include "platform/chromium/chromium_browser_system.h"
#include "platform/chromium/devtools_client.h"
#include "platform/chromium/owned_browser.h"
#include "platform/headless/headless_platform.h"
#include "platform/ini/ini_settings_store.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/settings_file.h"
#include "platform/qt/timer_toolkit.h"
#include "program/application.h"
#include "program/event_gate.h"
#include "program/main_window.h"

namespace {

using namespace quellwin;

// Prints each observable change once, after every event.
class Reporter {
 public:
  Reporter(Application& app, HeadlessPlatform& headless, chromium::DevToolsProtocol& protocol)
      : app_(app), headless_(headless), protocol_(protocol) {}

  void Report(bool everything = false) {
    if (everything) {
      last_ = {};
      history_.clear();
      statuses_.clear();
    }
    const auto windows = protocol_.Windows();
    Line("windows", std::to_string(windows.size()));
    Line("connected", protocol_.connected() ? "yes" : "no");
    Line("beeps", std::to_string(headless_.sound().beeps()));
    if (app_.main_window_exists()) {
      auto& main = app_.MainWindow();
      if (main.lblSession) {
        Line("session", main.lblSession->text());
      }
      if (main.lblHistorical) {
        Line("historical", main.lblHistorical->text());
      }
      if (main.lstHistory) {
        std::vector<std::string> items;
        for (std::int32_t i = 0; i < main.lstHistory->count(); ++i) {
          items.push_back(main.lstHistory->item(i));
        }
        if (items != history_) {
          history_ = items;
          std::cout << "history " << items.size();
          for (const auto& item : items) {
            std::cout << " " << item;
          }
          std::cout << "\n";
        }
      }
    }
    for (const auto& window : windows) {
      auto& seen = statuses_[window->HWND()];
      if (window->status_writes() != seen) {
        seen = window->status_writes();
        std::cout << "status " << window->HWND() << " " << window->last_status_text() << "\n";
      }
    }
    std::cout.flush();
  }

 private:
  void Line(const std::string& name, const std::string& value) {
    if (last_[name] != value) {
      last_[name] = value;
      std::cout << name << " " << value << "\n";
    }
  }

  Application& app_;
  HeadlessPlatform& headless_;
  chromium::DevToolsProtocol& protocol_;
  std::map<std::string, std::string> last_;
  std::vector<std::string> history_;
  std::map<std::int32_t, int> statuses_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qapp(argc, argv);
  std::filesystem::path folder = OwnProgramFolder(argv[0]);
  QString settings_file;
  chromium::ClientOptions options;
  options.profile_folders = {chromium::LauncherProfileFolder()};
  bool launch = false;
  chromium::OwnedBrowserOptions owned;
  owned.launch.profile_folder = chromium::OwnedProfileFolder();
  QStringList addresses;
  for (int i = 1; i < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--launch") {
      launch = true;
      --i;
    } else if (i + 1 >= argc) {
      std::cerr << "quellwin-watch: " << arg << " needs a value\n";
      return 64;
    } else if (arg == "--open") {
      addresses << QString::fromLocal8Bit(argv[i + 1]);
    } else if (arg == "--browser-switch") {
      owned.launch.extra_arguments << QString::fromLocal8Bit(argv[i + 1]);
    } else if (arg == "--folder") {
      folder = argv[i + 1];
    } else if (arg == "--settings") {
      settings_file = argv[i + 1];
    } else if (arg == "--profile") {
      options.profile_folders = {QString::fromLocal8Bit(argv[i + 1])};
      owned.launch.profile_folder = options.profile_folders.front();
    } else if (arg == "--port") {
      options.conventional_port = std::atoi(argv[i + 1]);
    } else {
      std::cerr << "usage: quellwin-watch [--folder DIR] [--settings FILE] [--profile DIR] "
                   "[--port N] [--launch] [--open URL]... [--browser-switch SWITCH]...\n";
      return 64;
    }
  }

  HeadlessPlatform headless(folder);
  EventGate gate;
  qt::EndEventLoopWithProgram(gate);
  qt::RealTimerToolkit toolkit(headless.toolkit(), gate);
  auto settings = std::make_unique<IniSettingsStore>(
      settings_file.isEmpty() ? qt::DefaultSettingsFile()
                              : std::filesystem::path(settings_file.toStdString()));
  chromium::DevToolsProtocol protocol;
  chromium::ChromiumBrowserSystem browsers(protocol);
  Platform platform{toolkit,
                    *settings,
                    headless.messages(),
                    headless.sound(),
                    headless.shell(),
                    headless.instance(),
                    headless.dates(),
                    headless.random(),
                    headless.busy(),
                    headless.folders(),
                    headless.program(),
                    headless.desktop(),
                    browsers,
                    chromium::ChromiumMarkers(),
                    folder};
  Application app(platform);
  Reporter reporter(app, headless, protocol);
  gate.after_event = [&reporter] { reporter.Report(); };
  const auto deliver = [&gate](const std::function<void()>& fn) { gate.Deliver(fn); };
  chromium::DevToolsClient client(protocol, options, deliver);
  protocol.SetBrowserBlocksPopups(launch);
  chromium::OwnedBrowser browser(protocol, owned, deliver);
  browser.on_ended = [](chromium::OwnedBrowser::End end, const QString& detail) {
    using End = chromium::OwnedBrowser::End;
    std::cout << "browser ended "
              << (end == End::Crashed ? "crashed"
                  : end == End::Quit  ? "quit"
                                      : "last-window-closed")
              << "\n";
    std::cerr << "quellwin-watch: browser: " << detail.toStdString() << "\n";
  };
  browser.on_failed = [](const chromium::LaunchError& error) {
    std::cout << "browser error " << error.message.toStdString() << "\n" << std::flush;
    std::cerr << "quellwin-watch: " << error.detail.toStdString() << "\n";
  };
  browser.on_restart_delayed = [](int ms) { std::cout << "browser restart in " << ms << " ms\n"; };

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  std::string pending;
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[512];
    const auto n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
      input.setEnabled(false);  // no more commands; the program goes on watching
      return;
    }
    pending.append(buffer, static_cast<std::size_t>(n));
    for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      const auto command = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (command == "ctrl down" || command == "ctrl up") {
        gate.Deliver([&] { headless.desktop().SetKeyDown(kVkControl, command == "ctrl down"); });
        std::cout << "ok " << command << "\n" << std::flush;
      } else if (command == "state") {
        reporter.Report(true);
        std::cout << "ok state\n" << std::flush;
      } else if (command.starts_with("open ") && launch) {
        gate.Deliver([&] {
          if (auto error = browser.Open(QString::fromStdString(command.substr(5)))) {
            browser.on_failed(*error);
          }
        });
        std::cout << "ok open\n" << std::flush;
      } else if (command == "exit") {
        QCoreApplication::exit(0);
      } else if (!command.empty()) {
        std::cout << "? " << command << "\n" << std::flush;
      }
    }
  });

  gate.Deliver([&app] {
    app.Start();
    app.CreateMainWindow();
  });
  if (gate.ended()) {
    return gate.exit_code();
  }
  std::cout << "ready\n" << std::flush;
  if (!launch) {
    client.Start();
  } else if (auto error = browser.Start(addresses)) {
    std::cout << "browser error " << error->message.toStdString() << "\n" << std::flush;
    std::cerr << "quellwin-watch: " << error->detail.toStdString() << "\n";
  }
  const int code = qapp.exec();
  client.Stop();
  browser.Stop();
  return gate.ended() ? gate.exit_code() : code;
}

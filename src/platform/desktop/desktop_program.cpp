#include "platform/desktop/desktop_program.h"

#include <unistd.h>

#include <QSystemTrayIcon>

#include <QApplication>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>

#include "core/error_trap.h"
#include "core/settings.h"
#include "platform/chromium/chromium_browser_system.h"
#include "platform/chromium/owned_browser.h"
#include "platform/desktop/address_handoff.h"
#include "platform/desktop/change_log.h"
#include "platform/desktop/desktop_layers.h"
#include "platform/desktop/session_end.h"
#include "platform/ini/ini_settings_store.h"
#include "platform/notify/removal_notices.h"
#include "platform/qt/qt_delivery.h"
#include "platform/qt/settings_file.h"
#include "program/application.h"
#include "program/event_gate.h"
#include "program/part_wiring.h"

namespace quellwin::desktop {
namespace {

std::unique_ptr<DesktopLayers> OpenLayers(EventGate& gate, const BrowserMarkers& markers,
                                          const ProgramOptions& options) {
  qt::DesktopOptions desktop;
  desktop.lock_file = options.lock_file;
  std::string why;
  auto layers = DesktopLayers::Open(gate, markers, &why, std::move(desktop));
  if (!layers) {
    throw CannotRun("Quellwin needs an X11 display (on Wayland, through XWayland): " + why);
  }
  return layers;
}

chromium::OwnedBrowserOptions BrowserOptionsFor(const ProgramOptions& options) {
  chromium::OwnedBrowserOptions browser;
  browser.launch.profile_folder =
      options.browser_profile.isEmpty() ? chromium::OwnedProfileFolder() : options.browser_profile;
  browser.launch.extra_arguments = options.browser_switches;
  return browser;
}

// What the exit keeps, as it stands: when it changes, it is written soon.
struct KeptValues {
  std::int32_t historical = 0;
  std::int32_t history_entries = 0;
  bool operator==(const KeptValues&) const = default;
};

}  // namespace

struct DesktopProgram::Parts {
  explicit Parts(ProgramOptions program_options)
      : options(std::move(program_options)),
        markers(chromium::ChromiumMarkers()),
        layers(OpenLayers(gate, markers, options)),
        settings(options.settings_file.empty() ? qt::DefaultSettingsFile() : options.settings_file),
        browsers(protocol),
        platform(layers->MakePlatform(settings, browsers, options.program_folder)),
        app(platform),
        browser(protocol, BrowserOptionsFor(options),
                [this](const std::function<void()>& fn) { qt::DeliverFromQt(gate, fn); }),
        log(app, protocol, std::cerr),
        session_end([this] { qt::DeliverFromQt(gate, [this] { app.Exit(); }); }),
        addresses([this](const QStringList& list) { Open(list); },
                  options.socket_path.isEmpty() ? HandoffSocketPath() : options.socket_path) {
    protocol.SetBrowserBlocksPopups(true);
    protocol.on_popup_decided = [this](const chromium::PopupDecision& decision) {
      if (options.log) {
        log.Popup(decision);
      }
      if (decision.cancelled) {
        notices.Removed(decision.opener_id, OpenerUrl(decision.opener_id), decision.url);
      }
    };
    gate.after_event = [this] { AfterEvent(); };
    app.on_panel_movie = [this](Movie& movie) {
      browser_shown.reset();
      ShowBrowserState(movie);
    };
    layers->qt().messages().on_show = [this](const std::string& text) { Log("message " + text); };
    settings.on_trouble = [this](const std::string& trouble) {
      WriteTrouble(settings.file().string(), trouble);
    };
    app.lists().on_write = [this](const std::filesystem::path& file, const std::string& error) {
      WriteTrouble(file.string(),
                   error.empty() ? error
                                 : "cannot write the list file " + file.string() + " (" + error +
                                       "); its entries are kept and written when it can be");
    };
    store_soon.setSingleShot(true);
    QObject::connect(&store_soon, &QTimer::timeout,
                     [this] { qt::DeliverFromQt(gate, [this] { app.StoreNow(); }); });
    WireBrowser();
  }

  void WireBrowser() {
    using End = chromium::OwnedBrowser::End;
    browser.on_ended = [this](End end, const QString& detail) {
      Log(std::string("browser ") +
          (end == End::Crashed ? "crashed"
           : end == End::Quit  ? "quit"
                               : "last window closed") +
          ": " + detail.toStdString());
      if (end == End::Crashed) {
        // One box however often it happens while the box is open.
        layers->qt().messages().ShowOkRepeating(
            "browser crashed",
            [](int times) {
              const std::string how_often =
                  times > 1 ? " (" + std::to_string(times) + " times)" : std::string();
              return "The browser stopped unexpectedly" + how_often +
                     ". Quellwin keeps watching and starts it again with the next address it "
                     "is given.";
            },
            kMessageTitle);
      }
    };
    browser.on_failed = [this](const chromium::LaunchError& error) {
      Log("browser error: " + error.message.toStdString() + " " + error.detail.toStdString());
      if (told.insert(static_cast<int>(error.kind)).second) {
        Tell(error.message.toStdString());
      }
    };
    browser.on_restart_delayed = [this](int ms) {
      Log("browser restart in " + std::to_string(ms) + " ms");
    };
  }

  QString OpenerUrl(const QString& opener_id) const {
    for (const auto& window : protocol.Windows()) {
      if (window->target_id() == opener_id) {
        return QString::fromStdString(window->LocationURL());
      }
    }
    return {};
  }

  // The notices' actions: a removed window opened after all, in the watched browser
  // and without an opener, so it is let through; the page's domain allowed as the
  // tray menu's Add allows the current one.
  notify::RemovalNotices::Needs NoticeNeeds() {
    return {[this] { return GetSetting(settings, setting::kNotify) == "T"; },
            [this](const QString& url) {
              Log("popup let through " + url.toStdString() + " (opened from its notice)");
              Open({url});
            },
            [this](const QString& domain) {
              qt::DeliverFromQt(gate, [this, domain] {
                SharedState& state = app.state();
                const std::string current = state.gCurrentDomain;
                state.gCurrentDomain = domain.toStdString();
                mPop_Click(app.parts().menu, kMenuAddException);
                if (state.gCurrentDomain.empty() && current != domain.toStdString()) {
                  state.gCurrentDomain = current;
                }
              });
            },
            [this](const notify::NoticeText& text) {
              Log("notice " + text.summary.toStdString() + ": " + text.body.toStdString());
            }};
  }

  void Log(const std::string& line) {
    if (options.log) {
      log.Line(line);
    }
  }

  // A message box with the application's title; the tray icon goes on running.
  void Tell(const std::string& text) { layers->qt().messages().ShowOk(text, kMessageTitle); }

  // A file that cannot be read or written is said once, on standard error (or
  // in the log) and in a box, until it is written again. The box comes after the
  // event that found it, so that no store waits on it.
  void WriteTrouble(const std::string& file, const std::string& trouble) {
    if (trouble.empty()) {
      if (troubled.erase(file) > 0) {
        Say("written again: " + file);
      }
      return;
    }
    if (!troubled.insert(file).second) {
      return;
    }
    Say(trouble);
    QTimer::singleShot(0, [this, trouble] {
      if (!gate.ended()) {
        Tell("Quellwin " + trouble + ".");
      }
    });
  }

  void Say(const std::string& line) {
    if (options.log) {
      log.Line(line);
    } else {
      std::cerr << "quellwin: " << line << "\n";
    }
  }

  bool Unstored() {
    return settings.has_unstored() || app.lists().exception_unsaved || app.lists().history_unsaved;
  }

  void Open(const QStringList& list) {
    for (const QString& address : list) {
      Log("open " + address.toStdString());
      if (auto error = browser.Open(address)) {
        browser.on_failed(*error);
      }
    }
    ShowBrowserState();
  }

  // The panel's pill says whether the browser runs and is watched ("browser
  // watched", "browser stopped"); a theme without the state ignores it.
  void ShowBrowserState(Movie& movie) {
    const bool running = browser.running();
    if (browser_shown == running) {
      return;
    }
    browser_shown = running;
    Log(std::string("browser state ") + (running ? "watched" : "stopped"));
    movie.TCallLabel("/", running ? "browser watched" : "browser stopped");
  }

  void ShowBrowserState() {
    if (app.main_window_exists()) {
      ShowBrowserState(*app.MainWindow().shkMain);
    }
  }

  void AfterEvent() {
    if (options.log) {
      log.Report();
    }
    if (!app.main_window_exists()) {
      return;
    }
    // A start, an end, a restart: each reaches the program as an event.
    ShowBrowserState();
    const KeptValues now{app.state().gHistoricalCount, app.MainWindow().lstHistory->count()};
    // The values as the start-up read them are stored already.
    // A store that could not write is tried again as long as it cannot.
    if (((kept && now != *kept) || Unstored()) && !store_soon.isActive()) {
      store_soon.start(options.store_delay_ms);
    }
    kept = now;
  }

  // What the user can act on before anything goes wrong, said once on standard
  // error: no tray to show the icon in yet, a program folder the lists cannot be
  // written to.
  void SayWhatIsMissing() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
      std::cerr << "quellwin: no system tray runs yet; Quellwin keeps running and its icon "
                   "appears when one starts\n";
    }
    const auto folder = options.program_folder;
    if (::access(folder.c_str(), W_OK) != 0) {
      std::cerr << "quellwin: the program folder " << folder.string()
                << " cannot be written, so the Exception and History lists will not be saved; "
                   "install Quellwin into a folder of yours with scripts/install.sh\n";
    }
  }

  int Run() {
    SayWhatIsMissing();
    gate.Deliver([this] { app.Start(); });
    if (gate.ended()) {
      return gate.exit_code();
    }
    QString why;
    if (!addresses.Listen(&why)) {
      Log("addresses from other programs are not taken: " + why.toStdString());
    }
    const QString profile = BrowserOptionsFor(options).launch.profile_folder;
    if (!options.addresses.isEmpty() || chromium::HasSavedSession(profile)) {
      if (auto error = browser.Start(options.addresses)) {
        browser.on_failed(*error);
      }
    }
    ShowBrowserState();
    const int code = QApplication::exec();
    store_soon.stop();
    browser.Stop();
    return gate.ended() ? gate.exit_code() : code;
  }

  ProgramOptions options;
  BrowserMarkers markers;
  EventGate gate;
  // The Qt and X11 layers wired together (the probe's timer, the window hints,
  // the loop ending with the program).
  std::unique_ptr<DesktopLayers> layers;
  IniSettingsStore settings;
  chromium::DevToolsProtocol protocol;
  chromium::ChromiumBrowserSystem browsers;
  Platform platform;
  Application app;
  chromium::OwnedBrowser browser;
  ChangeLog log;
  SessionEnd session_end;
  AddressServer addresses;
  notify::RemovalNotices notices{NoticeNeeds()};
  QTimer store_soon;
  std::optional<KeptValues> kept;
  // What the pill was told last: the browser running.
  std::optional<bool> browser_shown;
  std::set<int> told;
  // The files whose trouble has been said.
  std::set<std::string> troubled;
};

DesktopProgram::DesktopProgram(ProgramOptions options)
    : parts_(std::make_unique<Parts>(std::move(options))) {}

DesktopProgram::~DesktopProgram() = default;

int DesktopProgram::Run() {
  return parts_->Run();
}

}  // namespace quellwin::desktop

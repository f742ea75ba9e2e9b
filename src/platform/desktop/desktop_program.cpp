#include "platform/desktop/desktop_program.h"

#include <QApplication>
#include <iostream>
#include <optional>
#include <set>

#include "core/error_trap.h"
#include "platform/chromium/chromium_browser_system.h"
#include "platform/chromium/owned_browser.h"
#include "platform/desktop/address_handoff.h"
#include "platform/desktop/change_log.h"
#include "platform/desktop/session_end.h"
#include "platform/ini/ini_settings_store.h"
#include "platform/qt/desktop_platform.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/settings_file.h"
#include "platform/x11/x11_desktop_facts.h"
#include "program/application.h"
#include "program/event_gate.h"

namespace quellwin::desktop {
namespace {

std::unique_ptr<x11::X11DesktopFacts> ConnectFacts(const BrowserMarkers& markers) {
  std::string why;
  auto facts = x11::X11DesktopFacts::Connect(markers, &why);
  if (!facts) {
    throw CannotRun("Quellwin needs an X11 display (on Wayland, through XWayland): " + why);
  }
  return facts;
}

qt::DesktopOptions DesktopOptionsFor(x11::X11DesktopFacts& facts, const ProgramOptions& options) {
  qt::DesktopOptions desktop;
  desktop.hints.keep_off_taskbar = [&facts](WindowHandle window) { facts.KeepOffTaskbar(window); };
  desktop.lock_file = options.lock_file;
  return desktop;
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
        facts(ConnectFacts(markers)),
        desktop(gate, DesktopOptionsFor(*facts, options)),
        settings(options.settings_file.empty() ? qt::DefaultSettingsFile() : options.settings_file),
        browsers(protocol),
        platform(desktop.MakePlatform(settings, *facts, browsers, markers, options.program_folder)),
        app(platform),
        browser(protocol, BrowserOptionsFor(options),
                [this](const std::function<void()>& fn) { gate.Deliver(fn); }),
        log(app, protocol, std::cerr),
        session_end([this] { gate.Deliver([this] { app.Exit(); }); }),
        addresses([this](const QStringList& list) { Open(list); },
                  options.socket_path.isEmpty() ? HandoffSocketPath() : options.socket_path) {
    qt::EndEventLoopWithProgram(gate);
    // The 1 ms probe sleeps while no fact it acts on holds.
    qt::WakeCondition& wake = desktop.toolkit().SetWakeCondition(
        "tmrObject", [this] { return facts->ActionableFactHolds(); });
    facts->on_actionable_change = [&wake] { wake.Changed(); };
    protocol.SetBrowserBlocksPopups(true);
    protocol.on_popup_decided = [this](const chromium::PopupDecision& decision) {
      if (options.log) {
        log.Popup(decision);
      }
    };
    gate.after_event = [this] { AfterEvent(); };
    store_soon.setSingleShot(true);
    QObject::connect(&store_soon, &QTimer::timeout,
                     [this] { gate.Deliver([this] { app.StoreNow(); }); });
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
        Tell(
            "The browser stopped unexpectedly. Quellwin keeps watching and starts it again "
            "with the next address it is given.");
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

  void Log(const std::string& line) {
    if (options.log) {
      log.Line(line);
    }
  }

  // A message box with the application's title; the tray icon goes on running.
  void Tell(const std::string& text) { desktop.messages().ShowOk(text, kMessageTitle); }

  void Open(const QStringList& list) {
    for (const QString& address : list) {
      Log("open " + address.toStdString());
      if (auto error = browser.Open(address)) {
        browser.on_failed(*error);
      }
    }
  }

  void AfterEvent() {
    if (options.log) {
      log.Report();
    }
    if (!app.main_window_exists()) {
      return;
    }
    const KeptValues now{app.state().gHistoricalCount, app.MainWindow().lstHistory->count()};
    if (now != kept) {
      kept = now;
      if (!store_soon.isActive()) {
        store_soon.start(options.store_delay_ms);
      }
    }
  }

  int Run() {
    gate.Deliver([this] { app.Start(); });
    if (gate.ended()) {
      return gate.exit_code();
    }
    if (app.main_window_exists()) {
      kept = {app.state().gHistoricalCount, app.MainWindow().lstHistory->count()};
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
    const int code = QApplication::exec();
    store_soon.stop();
    browser.Stop();
    return gate.ended() ? gate.exit_code() : code;
  }

  ProgramOptions options;
  BrowserMarkers markers;
  EventGate gate;
  std::unique_ptr<x11::X11DesktopFacts> facts;
  qt::DesktopPlatform desktop;
  IniSettingsStore settings;
  chromium::DevToolsProtocol protocol;
  chromium::ChromiumBrowserSystem browsers;
  Platform platform;
  Application app;
  chromium::OwnedBrowser browser;
  ChangeLog log;
  SessionEnd session_end;
  AddressServer addresses;
  QTimer store_soon;
  KeptValues kept;
  std::set<int> told;
};

DesktopProgram::DesktopProgram(ProgramOptions options)
    : parts_(std::make_unique<Parts>(std::move(options))) {}

DesktopProgram::~DesktopProgram() = default;

int DesktopProgram::Run() {
  return parts_->Run();
}

}  // namespace quellwin::desktop

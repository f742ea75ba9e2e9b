#include "platform/desktop/desktop_program.h"

#include <unistd.h>

#include <QFileInfo>
#include <QSystemTrayIcon>

#include <QApplication>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <utility>

#include "browser/text_match.h"
#include "core/error_trap.h"
#include "core/settings.h"
#include "platform/chromium/chromium_browser_system.h"
#include "platform/chromium/owned_browser.h"
#include "platform/desktop/address_handoff.h"
#include "platform/desktop/change_log.h"
#include "platform/desktop/desktop_layers.h"
#include "platform/desktop/heap_trim.h"
#include "platform/desktop/own_links.h"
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

// A separate profile Quellwin's browser has run on before.
bool SeparateProfileUsed() {
  const QString folder = chromium::OwnedProfileFolder();
  return QFileInfo::exists(folder + "/Local State") || QFileInfo::exists(folder + "/Default");
}

// The profile: --profile DIR, else the setting Browser/Profile (own or
// separate), else a separate profile already in use (kept until the user
// switches), else the user's own. Browser/Executable names another build.
chromium::OwnedBrowserOptions BrowserOptionsFor(const ProgramOptions& options,
                                                SettingsStore& settings) {
  chromium::OwnedBrowserOptions browser;
  const auto chosen = settings.Read("Browser", "Profile").value_or("");
  const bool separate = !options.browser_profile.isEmpty() || chosen == "separate" ||
                        (chosen != "own" && SeparateProfileUsed());
  if (separate) {
    browser.launch.profile_folder = options.browser_profile.isEmpty()
                                        ? chromium::OwnedProfileFolder()
                                        : options.browser_profile;
  } else {
    browser.fallback_profile_folder = chromium::OwnedProfileFolder();
  }
  if (const auto program = settings.Read("Browser", "Executable"); program && !program->empty()) {
    browser.launch.program = QString::fromStdString(*program);
  }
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
        settings(options.settings_file.empty() ? qt::DefaultSettingsFile() : options.settings_file),
        browser_options(BrowserOptionsFor(options, settings)),
        browser(protocol, browser_options,
                [this](const std::function<void()>& fn) { qt::DeliverFromQt(gate, fn); }),
        browser_failure(StartBrowserFirst()),
        layers(OpenApplicationAndLayers()),
        browsers(protocol),
        own_links([this](const QString& address) { return OpenOwnLink(address); },
                  [this](const std::string& text) {
                    qt::DeliverFromQt(gate, [this, text] { Tell(text); });
                  }),
        platform(layers->MakePlatform(settings, browsers, options.program_folder, &own_links)),
        app(platform),
        log(app, protocol, std::cerr),
        session_end([this] { qt::DeliverFromQt(gate, [this] { app.Exit(); }); }),
        addresses([this](const QStringList& list) { Open(list); },
                  options.socket_path.isEmpty() ? HandoffSocketPath() : options.socket_path) {
    if (options.log) {
      log.Watch();
    }
    TellPageFromBrowserParts();
    // F1 in the browser's toolbar: its help tab is gone, and Quellwin's help
    // comes back over the window the browser raised for it.
    protocol.on_browsers_help_closed = [this] {
      qt::DeliverFromQt(gate, [this] {
        if (app.main_window_exists()) {
          app.ShowHelpWindow();
        }
      });
    };
    protocol.on_popup_decided = [this](const chromium::PopupDecision& decision) {
      if (options.log) {
        log.Popup(decision);
      }
      if (decision.cancelled) {
        notices.Removed(decision.opener_id, OpenerUrl(decision.opener_id), decision.url);
      }
    };
    // After the layers' own (the probe's next run).
    gate.after_event = [this, layers_after = gate.after_event] {
      if (layers_after) {
        layers_after();
      }
      AfterEvent();
    };
    app.on_panel_movie = [this](Movie& movie) {
      browser_shown.reset();
      ShowBrowserState(movie);
    };
    layers->qt().messages().on_show = [this](const std::string& text) { Log("message " + text); };
    settings.on_trouble = [this](const std::string& trouble) {
      WriteTrouble(settings.file().string(), trouble);
    };
    if (!settings.trouble().empty()) {  // met by the browser's settings, read first
      WriteTrouble(settings.file().string(), settings.trouble());
    }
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

  // The browser first, its commands queued in the pipe, before even Qt's
  // application object (the X connection, its plugins): it starts up while
  // those, the layers and our windows are built, and its events wait for the
  // event loop. What went wrong is told once the tray icon is there.
  std::optional<chromium::LaunchError> StartBrowserFirst() {
    protocol.SetBrowserBlocksPopups(true);
    // On the user's own profile the browser starts at once, windowless unless
    // it has a session to restore: holding the profile, it takes every later
    // start of the user's Chromium, watched from the first page.
    const bool own = browser_options.launch.profile_folder.isEmpty();
    const bool own_runs =
        own && !chromium::FindChromiumProgram(browser_options.launch.program).isEmpty();
    if (options.addresses.isEmpty() && !chromium::HasSavedSession(browser.profile_folder()) &&
        !own_runs) {
      return std::nullopt;
    }
    return browser.StartUnwatched(options.addresses);
  }

  // The application object is made here when the caller has none, so that the
  // browser starts before it; then the browser's pipe is read.
  std::unique_ptr<DesktopLayers> OpenApplicationAndLayers() {
    if (QCoreApplication::instance() == nullptr) {
      static int argc = 1;
      static std::string program;
      static char* argv[] = {nullptr, nullptr};
      program = (options.program_folder / "quellwin").string();
      argv[0] = program.data();
      application = std::make_unique<QApplication>(argc, argv);
    }
    QApplication::setApplicationName("Quellwin");
    // The program lives in the tray: closing a window never ends it by itself.
    QApplication::setQuitOnLastWindowClosed(false);
    browser.Watch();
    return OpenLayers(gate, markers, options);
  }

  // The browser outlives the parts its handlers use.
  ~Parts() {
    browser.on_ended = nullptr;
    browser.on_failed = nullptr;
    browser.on_restart_delayed = nullptr;
    layers->facts().SetClassAtPoint(nullptr);
  }

  // A Chromium window is one X window for its page and its toolbar and tab
  // strip; the places its pages report tell the probe which one is pointed at.
  void TellPageFromBrowserParts() {
    x11::X11DesktopFacts& facts = layers->facts();
    facts.SetClassAtPoint([this, &facts](WindowHandle window,
                                         Point point) -> std::optional<std::string> {
      char name[256] = {};
      facts.GetClassName(window, name, sizeof name);
      if (!ContainsNoCase(name, markers.document_class)) {
        return std::nullopt;
      }
      if (protocol.PlaceAt(point.x, point.y) == chromium::DevToolsProtocol::Place::BrowserParts) {
        return markers.container_class;
      }
      return std::nullopt;
    });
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
    browser.on_handed_over = [this](const QString& folder, const QString& detail) {
      Log("browser unwatched on " + folder.toStdString() + ": " + detail.toStdString());
      if (!told_unwatched) {
        told_unwatched = true;
        Tell(
            "Chromium is already running on your profile without Quellwin's watch, so the "
            "popups of its pages are not removed. Quit Chromium (close all its windows): "
            "Quellwin then starts it again on the same profile with its tabs restored, and "
            "watches it from the first page.");
      }
    };
    browser.on_taking_over = [this](const QString& folder) {
      Log("browser taking over " + folder.toStdString());
    };
    browser.on_fell_back = [this](const chromium::LaunchError& why) {
      Log("browser separate profile: " + why.message.toStdString() + " " +
          why.detail.toStdString());
      Tell(why.message.toStdString());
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

  // The program's own links open in the browser it watches, started if need be.
  bool OpenOwnLink(const QString& address) {
    Log("open " + address.toStdString());
    if (auto error = browser.Open(address)) {
      browser.on_failed(*error);
      return false;
    }
    return true;
  }

  void AfterEvent() {
    heap_trim.EventDelivered();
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
      browser.Stop();
      return gate.exit_code();
    }
    if (browser_failure) {
      browser.on_failed(*std::exchange(browser_failure, std::nullopt));
    }
    QString why;
    if (!addresses.Listen(&why)) {
      Log("addresses from other programs are not taken: " + why.toStdString());
    }
    const bool own = browser_options.launch.profile_folder.isEmpty();
    Log(std::string("browser profile ") + (own ? "own " : "separate ") +
        browser.profile_folder().toStdString());
    ShowBrowserState();
    const int code = QApplication::exec();
    store_soon.stop();
    browser.Stop();
    return gate.ended() ? gate.exit_code() : code;
  }

  ProgramOptions options;
  // Made after the browser's start, gone after everything else.
  std::unique_ptr<QApplication> application;
  BrowserMarkers markers;
  EventGate gate;
  chromium::DevToolsProtocol protocol;
  // Read first: the browser's profile and program are settings.
  IniSettingsStore settings;
  chromium::OwnedBrowserOptions browser_options;
  // Started before everything below is built.
  chromium::OwnedBrowser browser;
  std::optional<chromium::LaunchError> browser_failure;
  // The Qt and X11 layers wired together (the probe's timer, the window hints,
  // the loop ending with the program).
  std::unique_ptr<DesktopLayers> layers;
  chromium::ChromiumBrowserSystem browsers;
  OwnLinks own_links;
  Platform platform;
  Application app;
  ChangeLog log;
  SessionEnd session_end;
  AddressServer addresses;
  notify::RemovalNotices notices{NoticeNeeds()};
  QTimer store_soon;
  HeapTrim heap_trim;
  std::optional<KeptValues> kept;
  // What the pill was told last: the browser running.
  std::optional<bool> browser_shown;
  std::set<int> told;
  bool told_unwatched = false;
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

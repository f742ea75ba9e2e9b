#include "program/application.h"

#include <stdexcept>

#include "browser/window_tracker.h"
#include "help/frm_help.h"
#include "program/list_commands.h"
#include "program/part_wiring.h"
#include "program/startup.h"
#include "tips/frm_tip.h"

namespace quellwin {
namespace {

// Connects the main window's events to the parts that handle them.
void ConnectMainWindow(Application& app, FrmMain& form, PartWiring& parts) {
  form.tmrObject->on_tick = [&parts] {
    ProbeUserIntent(parts.watch);
    PollHelpKey(parts.help_key);
  };
  form.tmrIcon->on_tick = [&parts] { tmrIcon_Timer(parts.animation); };
  form.tmrHeart->on_tick = [&parts] { tmrHeart_Timer(parts.animation); };
  form.tmrReminder->on_tick = [&parts] { tmrReminder_Timer(parts.reminder); };
  form.shkMain->on_fs_command = [&parts](const std::string& command, const std::string& args) {
    shkMain_FSCommand(parts.panel, command, args);
  };
  // Escape sends the panel to the tray, as its Minimize button does.
  form.window->on_escape = [&parts] {
    shkMain_FSCommand(parts.panel, "cmdMinimize", "cmdMinimize");
  };
  // A theme whose script the player had to stop plays on; the user hears why.
  form.shkMain->on_script_stopped = [&form](const std::string& why) {
    form.lblStatus->SetVisible(true);
    form.lblStatus->SetText("A script of the panel movie was stopped: it " + why + ".");
  };
  form.lstSWF->on_click = [&app, &parts] {
    lstSWF_Click(parts.themes);
    app.PanelMovieReplaced();
  };
  form.lstException->on_click = [&app] { lstException_Click(app); };
  form.lstHistory->on_click = [&app] { lstHistory_Click(app); };
  form.lblSession->on_mouse_move = [&form] {
    form.lblStatus->SetText("Session Counter includes popup windows removed since " +
                            form.mSessionStart + ".");
  };
  form.lblHistorical->on_mouse_move = [&form] {
    form.lblStatus->SetText("Historical Counter includes all popup windows removed.");
  };
  form.TrayX1->on_menu_request = [&parts] { TrayMenuRequest(parts.menu); };
  form.TrayX1->on_open_request = [&parts] { TrayOpenRequest(parts.menu); };
  form.TrayX1->on_pointer_activity = [&parts] { TrayPointerActivity(parts.menu); };
  // The window closed from outside (the window manager, the end of the session)
  // ends the program as the explicit exit does, so that the session's count, the
  // placement and the History List are not lost.
  form.window->on_query_close = [&app] { app.Exit(); };
  TrayIcon& tray = *form.TrayX1;
  form.window->on_unload = [&tray] { tray.SetShowIcon(false); };
}

}  // namespace

Application::Application(Platform& platform)
    : platform_(platform),
      ending_(platform.program, [this] { StoreForExit(); }),
      trap_{platform.messages, ending_},
      lists_{trap_, state_, platform.program_folder, nullptr, nullptr, {}, {}, {}, false,
             false, {}} {}

Application::~Application() = default;

void Application::PanelMovieReplaced() {
  ReminderMovieReplaced(parts().reminder);
  if (on_panel_movie) {
    on_panel_movie(*MainWindow().shkMain);
  }
}

void Application::Start() {
  tip_ = std::make_unique<FrmTip>(TipNeeds{
      platform_.toolkit, trap_, platform_.settings, platform_.random, platform_.program_folder,
      [this] { ShowMainWindow(); }, [this] { HideMainWindow(); }});
  tip_->Form_Load();
}

FrmMain& Application::CreateMainWindow() {
  if (!main_) {
    main_ = std::make_unique<FrmMain>(platform_.toolkit);
    lists_.exception = main_->lstException.get();
    lists_.history = main_->lstHistory.get();
    parts_ = std::make_unique<PartWiring>(*this, *main_);
    ConnectMainWindow(*this, *main_, *parts_);
    LoadMainWindow(*this);
    main_loaded_ = true;
  }
  return *main_;
}

FrmMain& Application::MainWindow() {
  if (!main_) {
    throw std::logic_error("the main window does not exist yet");
  }
  return *main_;
}

PartWiring& Application::parts() {
  MainWindow();  // the parts are wired with the main window
  return *parts_;
}

void Application::ShowMainWindow() {
  CreateMainWindow().window->SetVisible(true);
}

void Application::HideMainWindow() {
  CreateMainWindow().window->SetVisible(false);
}

void Application::ShowHelpWindow() {
  if (!help_) {
    help_ =
        std::make_unique<FrmHelp>(HelpNeeds{platform_.toolkit, trap_, platform_.program_folder});
  }
  help_->Show();
}

// Before the main window's start-up has loaded the lists (an end while its error
// report is open, say), there is nothing to store: writing then would empty the
// History List file.
void Application::StoreForExit() {
  if (main_loaded_) {
    StoreKeptValues(*this, HistorySave::AsTheExitDoes);
    main_->TrayX1->SetShowIcon(false);
  }
}

void Application::StoreNow() {
  if (main_loaded_) {
    StoreKeptValues(*this, HistorySave::AsItStands);
  }
}

}  // namespace quellwin

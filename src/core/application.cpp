#include "core/application.h"

#include "browser/ie_windows.h"
#include "browser/verdict.h"
#include "core/counters.h"
#include "core/lists.h"
#include "core/startup.h"
#include "help/frm_help.h"
#include "panel/dispatcher.h"
#include "panel/themes.h"
#include "tips/frm_tip.h"
#include "tray/animation.h"
#include "tray/reminder.h"
#include "tray/tray_menu.h"

namespace quellwin {
namespace {

// Connects the main window's events to the handlers of the parts that own them.
void ConnectMainWindow(Application& app, FrmMain& form) {
  form.tmrObject->on_tick = [&app] {
    ProbeUserIntent(app);
    PollHelpKey(app);
  };
  form.tmrIcon->on_tick = [&app] { tmrIcon_Timer(app); };
  form.tmrHeart->on_tick = [&app] { tmrHeart_Timer(app); };
  form.tmrReminder->on_tick = [&app] { tmrReminder_Timer(app); };
  form.shkMain->on_fs_command = [&app](const std::string& command, const std::string& args) {
    shkMain_FSCommand(app, command, args);
  };
  form.lstSWF->on_click = [&app] { lstSWF_Click(app); };
  form.lstException->on_click = [&app] { lstException_Click(app); };
  form.lstHistory->on_click = [&app] { lstHistory_Click(app); };
  form.lblSession->on_mouse_move = [&app] { lblSession_MouseMove(app); };
  form.lblHistorical->on_mouse_move = [&app] { lblHistorical_MouseMove(app); };
  form.TrayX1->on_menu_request = [&app] { TrayMenuRequest(app); };
  form.TrayX1->on_open_request = [&app] { TrayOpenRequest(app); };
  form.TrayX1->on_pointer_activity = [&app] { TrayPointerActivity(app); };
  // Closing the window by other means than the exit only takes the icon out of
  // the tray; nothing is stored and the close goes ahead.
  TrayIcon& tray = *form.TrayX1;
  form.window->on_query_close = [&tray] { tray.SetShowIcon(false); };
  form.window->on_unload = [&tray] { tray.SetShowIcon(false); };
}

}  // namespace

Application::Application(Platform& platform) : platform_(platform) {}

Application::~Application() = default;

void Application::Start() {
  tip_ = std::make_unique<FrmTip>(*this);
  tip_->Form_Load();
}

FrmMain& Application::MainWindow() {
  if (!main_) {
    main_ = std::make_unique<FrmMain>(platform_.toolkit);
    ConnectMainWindow(*this, *main_);
    LoadMainWindow(*this);
  }
  return *main_;
}

void Application::ShowMainWindow() {
  MainWindow().window->SetVisible(true);
}

void Application::HideMainWindow() {
  MainWindow().window->SetVisible(false);
}

void Application::ShowHelpWindow() {
  if (!help_) {
    help_ = std::make_unique<FrmHelp>(*this);
  }
  help_->Show();
}

}  // namespace quellwin

#include "panel/dispatcher.h"

#include <array>

#include "core/error_trap.h"
#include "core/lists.h"
#include "core/startup.h"
#include "panel/links.h"
#include "panel/panel_hints.h"
#include "panel/themes.h"
#include "tray/reminder.h"
#include "tray/tray_menu.h"

namespace quellwin {
namespace {

struct PanelAction {
  const char* name;
  void (*run)(Application&);
};

void DoNothing(Application&) {}

void HelpTopics(Application& app) {
  app.MainWindow().shkMain->GotoFrame(kFrameSection);
  app.HideMainWindow();
  app.ShowHelpWindow();
}

void Minimize(Application& app) {
  auto& main = app.MainWindow();
  main.shkMain->GotoFrame(kFrameMainPage);
  main.lstException->SetVisible(false);
  main.lstHistory->SetVisible(false);
  app.HideMainWindow();
}

// The movie returns to its previous page by itself; only the overlays go.
void Back(Application& app) {
  auto& main = app.MainWindow();
  main.lstHistory->SetVisible(false);
  main.lstException->SetVisible(false);
  main.cmbReminder->SetVisible(false);
  main.fraOptions->SetVisible(false);
}

// The panel and the tray menu share one implementation of these three.
void Sound(Application& app) {
  mPop_Click(app, kMenuSound);
}
void Counter(Application& app) {
  mPop_Click(app, kMenuResetCounter);
}
void AddException(Application& app) {
  mPop_Click(app, kMenuAddException);
}

constexpr std::array kActions = {
    PanelAction{"cmdSettings", DoNothing},
    PanelAction{"cmdControl", DoNothing},
    PanelAction{"cmdInteractive", DoNothing},
    PanelAction{"cmdHelp", DoNothing},
    PanelAction{"cmdSound", Sound},
    PanelAction{"cmdCounter", Counter},
    PanelAction{"cmdAddException", AddException},
    PanelAction{"cmdGallery", cmdGallery},
    PanelAction{"cmdDownloadTheme", cmdDownloadTheme},
    PanelAction{"cmdApplyTheme", ListThemeMovies},
    PanelAction{"cmdHelpTopics", HelpTopics},
    PanelAction{"cmdSupport", cmdSupport},
    PanelAction{"cmdMove", [](Application& app) { app.MainWindow().window->BeginDrag(); }},
    PanelAction{"cmdClose", [](Application& app) { ExitApplication(app); }},
    PanelAction{"cmdMinimize", Minimize},
    PanelAction{"cmdBack", Back},
};

bool RunPanelAction(Application& app, const std::string& name) {
  for (const auto& action : kActions) {
    if (name == action.name) {
      action.run(app);
      return true;
    }
  }
  return false;
}

void Dispatch(Application& app, const std::string& name) {
  auto& main = app.MainWindow();
  // Every command, even an unknown one, shows the status line and closes the theme list.
  main.lblStatus->SetVisible(true);
  main.lstSWF->SetVisible(false);

  if (const auto* hint = FindFixedHint(name)) {
    main.lblStatus->SetText(hint->text);
    if (hint->frame) {
      main.shkMain->GotoFrame(*hint->frame);
    }
    return;
  }
  if (RunPanelAction(app, name) || RunOptionCommand(app, name) || RunReminderCommand(app, name)) {
    return;
  }
  RunListCommand(app, name);
}

}  // namespace

void shkMain_FSCommand(Application& app, const std::string& /*command*/, const std::string& args) {
  auto& platform = app.platform();
  Trapped(platform.messages, platform.program, " frmMain shkMain Error.",
          [&] { Dispatch(app, args); });
}

}  // namespace quellwin

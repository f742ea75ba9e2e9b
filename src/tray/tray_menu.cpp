#include "tray/tray_menu.h"

#include "core/error_trap.h"
#include "core/lists.h"
#include "core/settings.h"
#include "core/startup.h"
#include "panel/panel_hints.h"

namespace quellwin {
namespace {

FrmMain& Main(Application& app) {
  return app.MainWindow();
}

void HideLists(FrmMain& main) {
  main.lstException->SetVisible(false);
  main.lstHistory->SetVisible(false);
}

void ResetSessionCounter(Application& app) {
  app.state().gSessionCount = 0;
  UpdateCounterLabels(app);
  Main(app).lblStatus->SetText("Session Counter reset.");
}

// The check mark of item 5 is the switch; gSoundOn and the stored value follow it.
void ToggleSound(Application& app) {
  auto& main = Main(app);
  auto& item = main.mPop.at(kMenuSound);
  auto& settings = app.platform().settings;
  if (item.checked) {
    app.state().gSoundOn = false;
    item.checked = false;
    SaveSetting(settings, "Sound", "Boolean", "F");
    main.lblStatus->SetText("Sound disabled.");
  } else {
    app.state().gSoundOn = true;
    item.checked = true;
    SaveSetting(settings, "Sound", "Boolean", "T");
    main.lblStatus->SetText("Sound enabled.");
  }
}

void OpenMainWindow(Application& app, bool set_normal_state) {
  auto& main = Main(app);
  HideLists(main);
  app.ShowMainWindow();
  if (set_normal_state) {
    main.window->SetState(WindowState::Normal);
  }
  main.shkMain->GotoFrame(kFrameMainPage);
  main.shkMain->Play();
}

void RunMenuItem(Application& app, std::int16_t index) {
  switch (index) {
    case kMenuOpen:
      OpenMainWindow(app, true);
      break;
    case kMenuAddException:
      AddCurrentDomain(app);
      break;
    case kMenuResetCounter:
      ResetSessionCounter(app);
      break;
    case kMenuSound:
      ToggleSound(app);
      break;
    case kMenuHelp:
      app.ShowHelpWindow();
      break;
    case kMenuAbout: {
      auto& main = Main(app);
      app.ShowMainWindow();
      main.shkMain->GotoFrame(kFrameAbout);
      main.shkMain->Play();
      break;
    }
    case kMenuExit:
      ExitApplication(app);
      break;
    default:
      // "Close this popup menu" and separators do nothing.
      break;
  }
}

}  // namespace

void mPop_Click(Application& app, std::int16_t index) {
  auto& platform = app.platform();
  Trapped(platform.messages, platform.program, " frmMain mPop Error.",
          [&] { RunMenuItem(app, index); });
}

void TrayMenuRequest(Application& app) {
  auto& platform = app.platform();
  Trapped(platform.messages, platform.program, " frmMain TrayX1 Error.", [&] {
    auto& main = Main(app);
    auto& items = main.mPop;
    const auto& domain = app.state().gCurrentDomain;
    items.at(1).visible = !domain.empty();
    items.at(kMenuAddException).visible = !domain.empty();
    if (!domain.empty()) {
      items.at(kMenuAddException).caption = "Add " + domain + " to Exception List";
    }
    items.at(kMenuResetCounter).visible = app.state().gSessionCount != 0;
    main.cmbReminder->SetVisible(false);
    main.fraOptions->SetVisible(false);
    items.at(kMenuOpen).bold = true;
    const int chosen = platform.toolkit.ShowPopupMenu(*main.window, items, kMenuOpen);
    if (chosen >= 0) {
      mPop_Click(app, static_cast<std::int16_t>(chosen));
    }
    main.lblStatus->SetText("Status...");
  });
}

void TrayOpenRequest(Application& app) {
  OpenMainWindow(app, false);
}

void TrayPointerActivity(Application& app) {
  Main(app).TrayX1->SetToolTip("Tandrel Quellwin - " +
                               std::to_string(app.state().gHistoricalCount) + " Popups removed.");
}

}  // namespace quellwin

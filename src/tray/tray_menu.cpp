#include "tray/tray_menu.h"

#include "core/settings.h"

namespace quellwin {
namespace {

void HideLists(TrayMenu& main) {
  main.lstException.SetVisible(false);
  main.lstHistory.SetVisible(false);
}

void ResetSessionCounter(TrayMenu& main) {
  main.state.gSessionCount = 0;
  main.show_counts();
  main.lblStatus.SetText("Session Counter reset.");
}

// The check mark of item 5 is the switch; gSoundOn and the stored value follow it.
void ToggleSound(TrayMenu& main) {
  auto& item = main.mPop.at(kMenuSound);
  auto& settings = main.settings;
  if (item.checked) {
    main.state.gSoundOn = false;
    item.checked = false;
    SaveSetting(settings, setting::kSound, "F");
    main.lblStatus.SetText("Sound disabled.");
  } else {
    main.state.gSoundOn = true;
    item.checked = true;
    SaveSetting(settings, setting::kSound, "T");
    main.lblStatus.SetText("Sound enabled.");
  }
}

void OpenMainWindow(TrayMenu& main, bool set_normal_state) {
  HideLists(main);
  main.show_main_window();
  if (set_normal_state) {
    main.window.SetState(WindowState::Normal);
  }
  main.shkMain.GotoFrame(main.main_page_frame);
  main.shkMain.Play();
}

void RunMenuItem(TrayMenu& main, std::int16_t index) {
  switch (index) {
    case kMenuOpen:
      OpenMainWindow(main, true);
      break;
    case kMenuAddException:
      main.add_current_domain();
      break;
    case kMenuResetCounter:
      ResetSessionCounter(main);
      break;
    case kMenuSound:
      ToggleSound(main);
      break;
    case kMenuHelp:
      main.show_help_window();
      break;
    case kMenuAbout:
      main.show_main_window();
      main.shkMain.GotoFrame(main.about_frame);
      main.shkMain.Play();
      break;
    case kMenuExit:
      main.exit();
      break;
    default:
      // "Close this popup menu" and separators do nothing.
      break;
  }
}

}  // namespace

void mPop_Click(TrayMenu& main, std::int16_t index) {
  Trapped(main.trap, " frmMain mPop Error.", [&] { RunMenuItem(main, index); });
}

void TrayMenuRequest(TrayMenu& main) {
  Trapped(main.trap, " frmMain TrayX1 Error.", [&] {
    auto& items = main.mPop;
    const auto& domain = main.state.gCurrentDomain;
    items.at(1).visible = !domain.empty();
    items.at(kMenuAddException).visible = !domain.empty();
    if (!domain.empty()) {
      items.at(kMenuAddException).caption = "Add " + domain + " to Exception List";
    }
    items.at(kMenuResetCounter).visible = main.state.gSessionCount != 0;
    main.cmbReminder.SetVisible(false);
    main.fraOptions.SetVisible(false);
    items.at(kMenuOpen).bold = true;
    const int chosen = main.toolkit.ShowPopupMenu(main.window, items, kMenuOpen);
    if (chosen >= 0) {
      mPop_Click(main, static_cast<std::int16_t>(chosen));
    }
    main.lblStatus.SetText("Status...");
  });
}

void TrayOpenRequest(TrayMenu& main) {
  OpenMainWindow(main, false);
}

void TrayPointerActivity(TrayMenu& main) {
  main.TrayX1.SetToolTip("Tandrel Quellwin - " + std::to_string(main.state.gHistoricalCount) +
                         " Popups removed.");
}

}  // namespace quellwin

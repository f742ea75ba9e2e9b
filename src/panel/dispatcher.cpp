#include "panel/dispatcher.h"

#include <array>

namespace quellwin {
namespace {

struct PanelAction {
  const char* name;
  void (*run)(PanelCommands&);
};

void DoNothing(PanelCommands&) {}

void HelpTopics(PanelCommands& panel) {
  panel.shkMain.GotoFrame(kFrameSection);
  panel.hide_main_window();
  panel.show_help_window();
}

void Minimize(PanelCommands& panel) {
  panel.shkMain.GotoFrame(kFrameMainPage);
  panel.lstException.SetVisible(false);
  panel.lstHistory.SetVisible(false);
  panel.hide_main_window();
}

// The movie returns to its previous page by itself; only the overlays go.
void Back(PanelCommands& panel) {
  panel.lstHistory.SetVisible(false);
  panel.lstException.SetVisible(false);
  panel.cmbReminder.SetVisible(false);
  panel.fraOptions.SetVisible(false);
}

constexpr std::array kActions = {
    PanelAction{"cmdSettings", DoNothing},
    PanelAction{"cmdControl", DoNothing},
    PanelAction{"cmdInteractive", DoNothing},
    PanelAction{"cmdHelp", DoNothing},
    PanelAction{"cmdSound", [](PanelCommands& panel) { panel.toggle_sound(); }},
    PanelAction{"cmdCounter", [](PanelCommands& panel) { panel.reset_counter(); }},
    PanelAction{"cmdAddException", [](PanelCommands& panel) { panel.add_exception(); }},
    PanelAction{"cmdGallery", [](PanelCommands& panel) { cmdGallery(panel.links); }},
    PanelAction{"cmdDownloadTheme", [](PanelCommands& panel) { cmdDownloadTheme(panel.links); }},
    PanelAction{"cmdApplyTheme", [](PanelCommands& panel) { ListThemeMovies(panel.themes); }},
    PanelAction{"cmdHelpTopics", HelpTopics},
    PanelAction{"cmdSupport", [](PanelCommands& panel) { cmdSupport(panel.links); }},
    PanelAction{"cmdMove", [](PanelCommands& panel) { panel.window.BeginDrag(); }},
    PanelAction{"cmdClose", [](PanelCommands& panel) { panel.exit(); }},
    PanelAction{"cmdMinimize", Minimize},
    PanelAction{"cmdBack", Back},
};

bool RunPanelAction(PanelCommands& panel, const std::string& name) {
  for (const auto& action : kActions) {
    if (name == action.name) {
      action.run(panel);
      return true;
    }
  }
  return false;
}

void Dispatch(PanelCommands& panel, const std::string& name) {
  // Every command, even an unknown one, shows the status line and closes the theme list.
  panel.lblStatus.SetVisible(true);
  panel.lstSWF.SetVisible(false);

  if (const auto* hint = FindFixedHint(name)) {
    panel.lblStatus.SetText(hint->text);
    if (hint->frame) {
      panel.shkMain.GotoFrame(*hint->frame);
    }
    return;
  }
  if (RunPanelAction(panel, name) || RunOptionCommand(panel.options, name)) {
    return;
  }
  for (const auto& commands : panel.more) {
    if (commands(name)) {
      return;
    }
  }
}

}  // namespace

void shkMain_FSCommand(PanelCommands& panel, const std::string& /*command*/,
                       const std::string& args) {
  Trapped(panel.trap, " frmMain shkMain Error.", [&] { Dispatch(panel, args); });
}

}  // namespace quellwin

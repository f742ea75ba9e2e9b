#include "panel/dispatcher.h"

#include <algorithm>
#include <array>

#include "core/basic_numbers.h"
#include "core/errors.h"
#include "core/settings.h"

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

// The commands after which a page shows, or a button changes, a switch's state.
bool ShowsSwitches(const std::string& name) {
  for (const char* shows : {"cmdSettings", "cmdControl", "cmdSound", "cmdTip", "cmdNotify",
                            "cmdNormalize", "cmdException", "cmdHistory"}) {
    if (name == shows) {
      return true;
    }
  }
  return false;
}

// Tells the movie the state of each switch ("sound on", "tip off"...), which its
// badges draw; a movie without them ignores the calls. A Tip value that is no
// number leaves its badge as it was: drawing it is no reason to end the program.
void ShowSwitchStates(PanelCommands& panel) {
  Options& options = panel.options;
  auto show = [&panel](const char* name, bool on) {
    panel.shkMain.TCallLabel("/", std::string(name) + (on ? " on" : " off"));
  };
  show("sound", options.state.gSoundOn);
  try {
    show("tip", ToLong(GetSetting(options.settings, setting::kTipAtStartup)) != 0);
  } catch (const RuntimeError&) {
  }
  show("notify", GetSetting(options.settings, setting::kNotify) == "T");
  show("normalize", options.state.gNormalize);
}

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
  const bool done = RunPanelAction(panel, name) || RunOptionCommand(panel.options, name) ||
                    std::any_of(panel.more.begin(), panel.more.end(),
                                [&name](const auto& commands) { return commands(name); });
  if (done && ShowsSwitches(name)) {
    ShowSwitchStates(panel);
  }
}

}  // namespace

void shkMain_FSCommand(PanelCommands& panel, const std::string& /*command*/,
                       const std::string& args) {
  Trapped(panel.trap, " frmMain shkMain Error.", [&] { Dispatch(panel, args); });
}

}  // namespace quellwin

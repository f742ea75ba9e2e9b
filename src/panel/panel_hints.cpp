#include "panel/panel_hints.h"

#include <array>

#include "core/settings.h"
#include "core/vb_convert.h"

namespace quellwin {
namespace {

constexpr std::array kFixedHints = {
    FixedHint{"cmdSettingsStatus",
              "Reset the Session Counter, Enable or Disable Sound, enable a Tip on start-up.",
              kFrameSection},
    FixedHint{"cmdCounterStatus", "Click 'Counter' to reset the Session counter.", std::nullopt},
    FixedHint{"cmdControlStatus",
              "Control the Exception, History List and Normalize the browser window.",
              kFrameSection},
    FixedHint{"cmdInteractiveStatus",
              "Vornhall, Download and Apply Theme, setup for a Healthy Reminder.", kFrameSection},
    FixedHint{"cmdGalleryStatus", "Upload your Historical count to our 'Vornhall'.", std::nullopt},
    FixedHint{"cmdDownloadThemeStatus",
              "Click 'Download Theme' to view Quellwin themes on our web site.", std::nullopt},
    FixedHint{"cmdApplyThemeStatus", "Click 'Apply Theme' to change the look of Quellwin.",
              std::nullopt},
    FixedHint{"cmdHelpStatus",
              "Click 'Help Topics' for help, 'Support' to mail us, 'About' for the version.",
              kFrameSection},
    FixedHint{"cmdHelpTopicsStatus", "Click here for Help Topics or press F1 on your keyboard.",
              std::nullopt},
    FixedHint{"cmdSupportStatus", "Click 'Support' to send an email to Techincal Support.",
              std::nullopt},
    FixedHint{"cmdAboutStatus",
              "Click 'About' for the version number and a link to corporate information.",
              std::nullopt},
    FixedHint{"cmdMoveStatus", "Click the caption and drag the form to a new location.",
              std::nullopt},
    FixedHint{"cmdCloseStatus", "Click the 'Close' button to exit Tandrel Quellwin.", std::nullopt},
    FixedHint{"cmdMinimizeStatus",
              "Click 'Minimize' button to send the form to the system tray icon.", std::nullopt},
    FixedHint{"cmdBackStatus", "Click 'Back' to reach the previous page.", std::nullopt},
};

// "Options"/"Tip" as a 32-bit number, 1 when missing.
std::int32_t TipSetting(Application& app) {
  return ToLong(GetSetting(app.platform().settings, "Options", "Tip", "1"));
}

}  // namespace

const FixedHint* FindFixedHint(const std::string& name) {
  for (const auto& hint : kFixedHints) {
    if (name == hint.name) {
      return &hint;
    }
  }
  return nullptr;
}

bool RunOptionCommand(Application& app, const std::string& name) {
  auto& status = *app.MainWindow().lblStatus;
  auto& settings = app.platform().settings;
  auto& state = app.state();
  if (name == "cmdSoundStatus") {
    status.SetText(GetSetting(settings, "Sound", "Boolean") == "T"
                       ? "Click 'Sound' to animate the system tray icon and disable the sound."
                       : "Click 'Sound' to turn off the animated tray icon and enable the sound.");
  } else if (name == "cmdTip") {
    if (TipSetting(app) != 0) {
      SaveSetting(settings, "Options", "Tip", "0");
      status.SetText("Show Tips on start-up disabled.");
    } else {
      SaveSetting(settings, "Options", "Tip", "1");
      status.SetText("Show Tips on start-up enabled.");
    }
  } else if (name == "cmdTipStatus") {
    status.SetText(TipSetting(app) != 0 ? "Click 'Tip' to disable 'Tip of the Day' on start-up."
                                        : "Click 'Tip' to enable 'Tip of the Day' on start-up.");
  } else if (name == "cmdNormalize") {
    if (!state.gNormalize) {
      SaveSetting(settings, "Options", "Normalize", "True");
      state.gNormalize = true;
      status.SetText("Normalize enabled.");
    } else {
      SaveSetting(settings, "Options", "Normalize", "False");
      state.gNormalize = false;
      status.SetText("Normalize disabled.");
    }
  } else if (name == "cmdNormalizeStatus") {
    status.SetText(state.gNormalize
                       ? "Normalize enabled. Browser Window is forced to show the close button."
                       : "Normalize disabled.");
  } else {
    return false;
  }
  return true;
}

}  // namespace quellwin

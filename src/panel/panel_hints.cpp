#include "panel/panel_hints.h"

#include <array>

#include "core/basic_numbers.h"
#include "core/settings.h"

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
std::int32_t TipSetting(SettingsStore& settings) {
  return ToLong(GetSetting(settings, setting::kTipAtStartup));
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

bool RunOptionCommand(Options& options, const std::string& name) {
  auto& status = options.status;
  auto& settings = options.settings;
  auto& state = options.state;
  if (name == "cmdSoundStatus") {
    status.SetText(GetSetting(settings, setting::kSound) == "T"
                       ? "Click 'Sound' to animate the system tray icon and disable the sound."
                       : "Click 'Sound' to turn off the animated tray icon and enable the sound.");
  } else if (name == "cmdTip") {
    if (TipSetting(settings) != 0) {
      SaveSetting(settings, setting::kTipAtStartup, "0");
      status.SetText("Show Tips on start-up disabled.");
    } else {
      SaveSetting(settings, setting::kTipAtStartup, "1");
      status.SetText("Show Tips on start-up enabled.");
    }
  } else if (name == "cmdTipStatus") {
    status.SetText(TipSetting(settings) != 0
                       ? "Click 'Tip' to disable 'Tip of the Day' on start-up."
                       : "Click 'Tip' to enable 'Tip of the Day' on start-up.");
  } else if (name == "cmdNormalize") {
    if (!state.gNormalize) {
      SaveSetting(settings, setting::kNormalize, "True");
      state.gNormalize = true;
      status.SetText("Normalize enabled.");
    } else {
      SaveSetting(settings, setting::kNormalize, "False");
      state.gNormalize = false;
      status.SetText("Normalize disabled.");
    }
  } else if (name == "cmdNotify") {
    const bool on = GetSetting(settings, setting::kNotify) == "T";
    SaveSetting(settings, setting::kNotify, on ? "F" : "T");
    status.SetText(on ? "Removal notices disabled." : "Removal notices enabled.");
  } else if (name == "cmdNotifyStatus") {
    status.SetText(GetSetting(settings, setting::kNotify) == "T"
                       ? "Click 'Notify' to stop the desktop notice for every removed popup."
                       : "Click 'Notify' to get a desktop notice for every removed popup.");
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

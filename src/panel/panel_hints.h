#pragma once
// The panel's fixed hint texts and the option commands whose texts depend on a
// stored value (Sound, Tip, Normalize).

#include <cstdint>
#include <optional>
#include <string>

#include "core/controls.h"
#include "core/settings.h"
#include "core/state.h"

namespace quellwin {

// Frames of the panel movie that the program moves to.
inline constexpr std::int32_t kFrameMainPage = 59;
inline constexpr std::int32_t kFrameSection = 70;
inline constexpr std::int32_t kFrameAbout = 85;

struct FixedHint {
  const char* name;
  const char* text;
  // Sent with GotoFrame after the text is written (the four section hints only).
  std::optional<std::int32_t> frame;
};

// The hint whose text never changes, or nullptr when name has none.
const FixedHint* FindFixedHint(const std::string& name);

// What the option commands read and change.
struct Options {
  SettingsStore& settings;
  SharedState& state;
  Label& status;
};

// cmdSoundStatus, cmdTip, cmdTipStatus, cmdNotify, cmdNotifyStatus, cmdNormalize,
// cmdNormalizeStatus. Returns
// false when name is not one of them. A "Tip" value that is no number throws
// RuntimeError 13.
bool RunOptionCommand(Options& options, const std::string& name);

}  // namespace quellwin

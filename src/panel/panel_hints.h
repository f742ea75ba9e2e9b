#pragma once
// The panel's fixed hint texts and the option commands whose texts depend on a
// stored value (Sound, Tip, Normalize).

#include <cstdint>
#include <optional>
#include <string>

#include "core/application.h"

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

// cmdSoundStatus, cmdTip, cmdTipStatus, cmdNormalize, cmdNormalizeStatus. Returns
// false when name is not one of them. A "Tip" value that is no number throws
// RuntimeError 13.
bool RunOptionCommand(Application& app, const std::string& name);

}  // namespace quellwin

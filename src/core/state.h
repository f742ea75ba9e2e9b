#pragma once
// The shared state record: the process-wide variables of the main program, with
// the widths the program gives them. One user-interface thread reads and writes
// them; nothing is locked.

#include <cstdint>
#include <string>

#include "core/text_list.h"

namespace quellwin {

struct SharedState {
  bool gNormalize = false;
  float gAnimFrame = 0;
  bool gBlockArmed = false;
  bool gSoundOn = false;
  std::int32_t gProbeResult = 0;
  std::string gSettingValue;
  std::int16_t gLoopIndex = 0;
  std::int16_t gSelectedIndex = 0;
  std::string gCurrentDomain;
  std::int16_t gSessionCount = 0;
  std::int32_t gHistoricalCount = 0;
  // The verdict's copy of the Exception List, in one block of bytes.
  TextList gExceptionList;
  std::string gEncodedCount;
};

}  // namespace quellwin

#pragma once
// The two tray icon animations, sharing gAnimFrame.

#include <cstdint>

#include "core/controls.h"
#include "core/state.h"
#include "core/tray_icon.h"

namespace quellwin {

// Frame index of gAnimFrame: its nearest whole number.
int AnimationFrame(float anim_frame);

// The tray icon and the two timers that animate it.
struct IconAnimation {
  SharedState& state;
  TrayIcon& TrayX1;
  Timer& tmrIcon;
  Timer& tmrHeart;
  std::int16_t& mHeartTicks;
};

void tmrIcon_Timer(IconAnimation& animation);
void tmrHeart_Timer(IconAnimation& animation);

}  // namespace quellwin

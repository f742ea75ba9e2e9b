#pragma once
// The two tray icon animations, sharing gAnimFrame.

#include "core/application.h"

namespace quellwin {

// Frame index of gAnimFrame: its nearest whole number.
int AnimationFrame(float anim_frame);

void tmrIcon_Timer(Application& app);
void tmrHeart_Timer(Application& app);

}  // namespace quellwin

#pragma once
// The two tray icon animations, sharing gAnimFrame.

#include "core/application.h"

namespace quellwin {

void tmrIcon_Timer(Application& app);
void tmrHeart_Timer(Application& app);

}  // namespace quellwin

#pragma once
// The tray menu and the tray icon's requests.

#include <cstdint>

#include "core/application.h"

namespace quellwin {

// The action of menu item index; the panel reaches items 2, 4 and 5 through it.
void mPop_Click(Application& app, std::int16_t index);
void TrayMenuRequest(Application& app);
void TrayOpenRequest(Application& app);
void TrayPointerActivity(Application& app);

}  // namespace quellwin

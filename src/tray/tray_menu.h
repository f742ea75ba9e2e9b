#pragma once
// The tray menu and the tray icon's requests.

#include <cstdint>

#include "core/application.h"

namespace quellwin {

// Items of mPop by index.
enum TrayMenuIndex : std::int16_t {
  kMenuOpen = 0,
  kMenuAddException = 2,
  kMenuResetCounter = 4,
  kMenuSound = 5,
  kMenuHelp = 7,
  kMenuAbout = 8,
  kMenuExit = 10,
  kMenuClose = 11,
};

// The action of menu item index; the panel reaches items 2, 4 and 5 through it.
void mPop_Click(Application& app, std::int16_t index);
void TrayMenuRequest(Application& app);
void TrayOpenRequest(Application& app);
void TrayPointerActivity(Application& app);

}  // namespace quellwin

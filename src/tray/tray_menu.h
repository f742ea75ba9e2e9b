#pragma once
// The tray menu and the tray icon's requests.

#include <cstdint>
#include <string>
#include <vector>

#include "core/application.h"
#include "tray/tray_icon.h"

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

inline constexpr const char* kTrayToolTip = "Tandrel Quellwin ";

// The twelve items of mPop as created: item 0 bold as the default, nothing checked.
std::vector<MenuItem> BuildTrayMenu();

// The action of menu item index; the panel reaches items 2, 4 and 5 through it.
void mPop_Click(Application& app, std::int16_t index);
void TrayMenuRequest(Application& app);
void TrayOpenRequest(Application& app);
void TrayPointerActivity(Application& app);

}  // namespace quellwin

#include "tray/tray_menu.h"

// FIXME: placeholder until the tray menu lands.
namespace quellwin {

void mPop_Click(Application&, std::int16_t) {}
void TrayMenuRequest(Application&) {}
void TrayOpenRequest(Application&) {}
void TrayPointerActivity(Application&) {}

}  // namespace quellwin

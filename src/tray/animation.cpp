#include "tray/animation.h"

// FIXME: placeholder until the animations land.
namespace quellwin {

void tmrIcon_Timer(Application&) {}
void tmrHeart_Timer(Application&) {}

}  // namespace quellwin

#include "tray/animation.h"

#include <cmath>
#include <limits>

namespace quellwin {
namespace {

constexpr float kLastRemovalStep = 6;  // frames 0..7, the complete mark last
constexpr float kLastHeartStep = 7;    // frames 0..8, the heart last
constexpr std::int16_t kHeartTicksToStop = 100;
constexpr int kCompleteMarkFrame = 6;

}  // namespace

int AnimationFrame(float anim_frame) {
  // Ties go to the even number, as the program's conversions round.
  return static_cast<int>(std::nearbyint(anim_frame));
}

void tmrIcon_Timer(IconAnimation& animation) {
  auto& state = animation.state;
  animation.TrayX1.SetIcon(AnimationFrame(state.gAnimFrame));
  if (state.gAnimFrame <= kLastRemovalStep) {
    state.gAnimFrame += 1;
  } else {
    state.gAnimFrame = 0;
    animation.tmrIcon.SetEnabled(false);
  }
}

void tmrHeart_Timer(IconAnimation& animation) {
  auto& state = animation.state;
  auto& heart_ticks = animation.mHeartTicks;
  animation.TrayX1.SetIcon(AnimationFrame(state.gAnimFrame));
  if (heart_ticks < std::numeric_limits<std::int16_t>::max()) {
    ++heart_ticks;
  }
  if (state.gAnimFrame <= kLastHeartStep) {
    state.gAnimFrame += 1;
    return;
  }
  state.gAnimFrame = 0;
  if (heart_ticks > kHeartTicksToStop) {
    animation.tmrHeart.SetEnabled(false);
    animation.TrayX1.SetIcon(kCompleteMarkFrame);
    heart_ticks = 0;
  }
}

}  // namespace quellwin

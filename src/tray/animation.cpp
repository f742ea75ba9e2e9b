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

void tmrIcon_Timer(Application& app) {
  auto& state = app.state();
  auto& main = app.MainWindow();
  main.TrayX1->SetIcon(AnimationFrame(state.gAnimFrame));
  if (state.gAnimFrame <= kLastRemovalStep) {
    state.gAnimFrame += 1;
  } else {
    state.gAnimFrame = 0;
    main.tmrIcon->SetEnabled(false);
  }
}

void tmrHeart_Timer(Application& app) {
  auto& state = app.state();
  auto& main = app.MainWindow();
  main.TrayX1->SetIcon(AnimationFrame(state.gAnimFrame));
  if (main.mHeartTicks < std::numeric_limits<std::int16_t>::max()) {
    ++main.mHeartTicks;
  }
  if (state.gAnimFrame <= kLastHeartStep) {
    state.gAnimFrame += 1;
    return;
  }
  state.gAnimFrame = 0;
  if (main.mHeartTicks > kHeartTicksToStop) {
    main.tmrHeart->SetEnabled(false);
    main.TrayX1->SetIcon(kCompleteMarkFrame);
    main.mHeartTicks = 0;
  }
}

}  // namespace quellwin

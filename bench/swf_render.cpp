// The SWF layer on the package's panel movie: load time of main.swf, one frame
// at 454 x 344 (goal: at most 2 ms) unchanged and with every shape redrawn, the
// first frame (of a renderer, and of a movie just loaded) and the one after a
// still movie's caches went, and the ticks a loaded, stopped movie asks for
// over 10 s (goal: none).

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <string>

#include "swf_player.h"
#include "swf_reader.h"
#include "swf_renderer.h"

namespace {

using quellwin::swf::Player;
using quellwin::swf::Renderer;

const std::string kMainSwf = QUELLWIN_PROGRAM_DIR "/main.swf";
constexpr int kWidth = 454, kHeight = 344;

// The panel played through its opening to the home page, where it stops.
void OpenHomePage(Player& player, benchmark::State& state) {
  if (!player.LoadFile(kMainSwf)) {
    state.SkipWithError(("cannot load " + kMainSwf + ": " + player.load_error()).c_str());
    return;
  }
  for (int i = 0; i < 100; ++i) {
    player.Tick();
  }
}

void BM_LoadMainSwf(benchmark::State& state) {
  for (auto _ : state) {
    Player player;
    if (!player.LoadFile(kMainSwf)) {
      state.SkipWithError(player.load_error().c_str());
      break;
    }
    benchmark::DoNotOptimize(player.root());
  }
}
BENCHMARK(BM_LoadMainSwf)->Unit(benchmark::kMillisecond);

// shrink alternates the target width by a pixel, which moves every shape: no
// picture drawn on the previous frame can be reused.
void RenderFrames(benchmark::State& state, bool every_shape_redrawn) {
  Player player;
  OpenHomePage(player, state);
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  Renderer renderer;
  int frame = 0;
  auto render = [&] {
    int shrink = every_shape_redrawn ? frame % 2 : 0;
    ++frame;
    QPainter painter(&image);
    renderer.Render(player, painter, QRectF(0, 0, kWidth - shrink, kHeight));
  };
  for (int i = 0; i < 3; ++i) {
    render();  // paths converted and, when still, pictures made
  }
  for (auto _ : state) {
    render();
  }
}

void BM_RenderFrameUnchanged(benchmark::State& state) {
  RenderFrames(state, false);
}
BENCHMARK(BM_RenderFrameUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderFrameEveryShapeRedrawn(benchmark::State& state) {
  RenderFrames(state, true);
}
BENCHMARK(BM_RenderFrameEveryShapeRedrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first frame a renderer draws: paths converted from the edges too.
void BM_RenderFirstFrame(benchmark::State& state) {
  Player player;
  OpenHomePage(player, state);
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    Renderer renderer;
    QPainter painter(&image);
    renderer.Render(player, painter, QRectF(0, 0, kWidth, kHeight));
  }
}
BENCHMARK(BM_RenderFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first frame of a movie just loaded: what its shapes' outlines need made
// from their records is made then.
void BM_RenderFirstFrameAfterLoad(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    state.PauseTiming();
    Player player;
    OpenHomePage(player, state);
    Renderer renderer;
    state.ResumeTiming();
    QPainter painter(&image);
    renderer.Render(player, painter, QRectF(0, 0, kWidth, kHeight));
  }
}
BENCHMARK(BM_RenderFirstFrameAfterLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame a still movie draws next once its widget has given the paths and
// pictures back: to set beside the first frame and the unchanged one.
void BM_RenderFrameAfterCachesReleased(benchmark::State& state) {
  Player player;
  OpenHomePage(player, state);
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  Renderer renderer;
  for (int i = 0; i < 3; ++i) {
    QPainter painter(&image);
    renderer.Render(player, painter, QRectF(0, 0, kWidth, kHeight));
  }
  for (auto _ : state) {
    renderer.ReleaseCaches();
    QPainter painter(&image);
    renderer.Render(player, painter, QRectF(0, 0, kWidth, kHeight));
  }
}
BENCHMARK(BM_RenderFrameAfterCachesReleased)->Unit(benchmark::kMillisecond)->UseRealTime();

// A host ticks only while the player asks for it; 10 s of virtual time at the
// movie's frame rate, with no pointer activity.
void BM_StoppedMovieTicksIn10s(benchmark::State& state) {
  Player player;
  OpenHomePage(player, state);
  int intervals = static_cast<int>(std::lround(10 * player.frame_rate()));
  int ticks = 0;
  for (auto _ : state) {
    ticks = 0;
    for (int i = 0; i < intervals; ++i) {
      if (player.NeedsTick()) {
        ++ticks;
        player.Tick();
      }
    }
  }
  state.counters["ticks"] = ticks;
  state.counters["stopped"] = player.playing() ? 0 : 1;
}
BENCHMARK(BM_StoppedMovieTicksIn10s);

}  // namespace

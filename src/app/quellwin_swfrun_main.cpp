// quellwin-swfrun: plays a SWF file with our player, without a window.
//
//   quellwin-swfrun FILE.swf [--frames N] [--input input.json]
//                   [--png out.png [--width W --height H]] [--no-antialias] [--urls]
//
//   --frames N       frames to run (default 1); the first runs frame 1.
//   --input FILE     pointer events in the conformance format (a JSON list of
//                    MouseMove/MouseDown/MouseUp with "pos" in stage pixels and
//                    "Wait"); the events before the k-th Wait are delivered after
//                    frame k has run.
//   --png FILE       after the last frame, writes the stage as a PNG of W x H
//                    pixels (default: the stage size), scaled to fit exactly.
//   --no-antialias   draws without anti-aliasing.
//   --urls           also prints "geturl <url> <target>" for other GetURL requests.
//   --bench          instead of playing, prints figures: reading time, time to
//                    draw the stage at W x H (default 454 x 344) after the run,
//                    from scratch and again unchanged, and how many of the
//                    next 10 s of ticks the movie needs once stopped.
//
// Prints, in order, each trace line and "fscommand <command> <args>" for each
// FSCommand. Exit status: 0 played, 1 the file could not be read (the reason on
// standard error), 2 bad arguments.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include <QPainter>

#include "swf_input_script.h"
#include "swf_player.h"
#include "swf_reader.h"
#include "swf_renderer.h"

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

int Bench(const std::string& file, long frames, int width, int height) {
  using namespace quellwin::swf;
  constexpr int kReads = 50, kRenders = 200;
  auto start = std::chrono::steady_clock::now();
  LoadResult loaded;
  for (int i = 0; i < kReads; ++i) {
    loaded = ReadSwfFile(file);
  }
  double read_ms = MillisecondsSince(start) / kReads;
  if (!loaded.ok()) {
    std::cerr << "quellwin-swfrun: " << loaded.error << "\n";
    return 1;
  }
  Player player;
  player.Load(loaded);
  for (long i = 0; i < frames; ++i) {
    player.Tick();
  }
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  Renderer renderer;
  auto render = [&](int shrink) {
    QPainter painter(&image);
    renderer.Render(player, painter, QRectF(0, 0, width - shrink, height));
  };
  render(0);
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRenders; ++i) {
    render(1 - i % 2);  // every shape moves: nothing can come from the picture cache
  }
  double first_ms = MillisecondsSince(start) / kRenders;
  render(0);
  render(0);
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRenders; ++i) {
    render(0);
  }
  double render_ms = MillisecondsSince(start) / kRenders;
  bool playing_after_run = player.NeedsTick();
  player.Stop();
  int needed = 0;
  int ticks_in_10s = static_cast<int>(10 * (player.frame_rate() > 0 ? player.frame_rate() : 12));
  for (int i = 0; i < ticks_in_10s; ++i) {
    if (player.NeedsTick()) {
      ++needed;
      player.Tick();
    }
  }
  std::printf(
      "read_ms %.3f\nrender_changed_ms %.3f\nrender_still_ms %.3f\n(%dx%d, frame %u)\n"
      "needs_ticks_after_run %s\nstopped_ticks_in_10s %d\n",
      read_ms, first_ms, render_ms, width, height, player.current_frame(),
      playing_after_run ? "yes" : "no", needed);
  return 0;
}

int Usage() {
  std::cerr << "usage: quellwin-swfrun FILE.swf [--frames N] [--input input.json] "
               "[--png out.png --width W --height H] [--no-antialias] [--urls] [--bench]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quellwin::swf;
  std::string file, input, png;
  long frames = 1, width = 0, height = 0;
  bool antialias = true, urls = false, bench = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* value = nullptr;
    if (arg == "--frames" && (value = next())) {
      frames = std::strtol(value, nullptr, 10);
    } else if (arg == "--input" && (value = next())) {
      input = value;
    } else if (arg == "--png" && (value = next())) {
      png = value;
    } else if (arg == "--width" && (value = next())) {
      width = std::strtol(value, nullptr, 10);
    } else if (arg == "--height" && (value = next())) {
      height = std::strtol(value, nullptr, 10);
    } else if (arg == "--no-antialias") {
      antialias = false;
    } else if (arg == "--urls") {
      urls = true;
    } else if (arg == "--bench") {
      bench = true;
    } else if (!arg.empty() && arg[0] != '-' && file.empty()) {
      file = arg;
    } else {
      return Usage();
    }
  }
  if (file.empty() || frames < 0 || width < 0 || height < 0 || width > 16384 || height > 16384) {
    return Usage();
  }

  if (bench) {
    return Bench(file, frames, width > 0 ? static_cast<int>(width) : 454,
                 height > 0 ? static_cast<int>(height) : 344);
  }

  Player player;
  player.callbacks.on_trace = [](const std::string& text) { std::cout << text << "\n"; };
  player.callbacks.on_fs_command = [](const std::string& command, const std::string& args) {
    std::cout << "fscommand " << command << " " << args << "\n";
  };
  if (urls) {
    player.callbacks.on_get_url = [](const std::string& url, const std::string& target) {
      std::cout << "geturl " << url << " " << target << "\n";
    };
  }
  LoadResult loaded = ReadSwfFile(file);
  if (!loaded.ok()) {
    std::cerr << "quellwin-swfrun: " << loaded.error << "\n";
    return 1;
  }
  player.Load(loaded);
  player.SetLoop(true);

  InputScript script;
  if (!input.empty()) {
    try {
      script = ReadInputScript(input);
    } catch (const std::exception& e) {
      std::cerr << "quellwin-swfrun: " << e.what() << "\n";
      return 2;
    }
  }
  for (long i = 0; i < frames; ++i) {
    player.Tick();
    if (const auto* events = script.ForFrame(static_cast<std::size_t>(i))) {
      Deliver(player, *events);
    }
  }
  std::cout.flush();

  if (!png.empty()) {
    int w = width > 0 ? static_cast<int>(width) : static_cast<int>(player.stage_width());
    int h = height > 0 ? static_cast<int>(height) : static_cast<int>(player.stage_height());
    Renderer renderer;
    if (!renderer.RenderImage(player, w, h, {antialias}).save(QString::fromStdString(png), "PNG")) {
      std::cerr << "quellwin-swfrun: cannot write " << png << "\n";
      return 1;
    }
  }
  return 0;
}

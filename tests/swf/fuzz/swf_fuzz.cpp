// libFuzzer entry: reads the input as a SWF file, plays a few frames with
// pointer activity and the host calls, as the movie control would.

#include <cstddef>
#include <cstdint>
#include <span>

#include "swf_player.h"
#include "swf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quellwin::swf;
  ReaderLimits limits;
  limits.max_file_bytes = 4u << 20;  // keeps each run short
  // Half a million edges already take seconds and hundreds of MB under ASan,
  // which keeps what it frees in quarantine; the regression test plays more.
  limits.max_edges = 500'000;
  Player player;
  player.limits.max_objects = 20'000;
  // A dozen steps a run: each one's scripts stay well inside the run's time.
  player.limits.max_work_per_step = 200'000;
  player.limits.max_step_ms = 200;
  player.callbacks.on_trace = [](const std::string&) {};
  player.callbacks.on_fs_command = [](const std::string&, const std::string&) {};
  player.Load(ReadSwf(std::span(data, size), limits));
  for (int frame = 0; frame < 6; ++frame) {
    player.Tick();
    double x = (size > 0 ? data[frame % size] : 0) * 2.0;
    player.PointerMove(x, x / 2);
    if (frame % 2 == 0) {
      player.PointerDown(x, x / 2);
    } else {
      player.PointerUp(x + 3, x / 2);
    }
  }
  player.GotoFrame(2);
  player.Play();
  player.TCallLabel("/", "start");
  player.Tick();
  return 0;
}

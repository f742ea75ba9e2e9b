#pragma once
// A movie of one action list per frame, played frame by frame: the lines it traced.

#include <string>
#include <vector>

#include "swf_builder.h"
#include "swf_player.h"
#include "swf_reader.h"

namespace swftest {

inline std::vector<std::string> TracesOfFrames(const std::vector<Actions>& frames,
                                               int version = 8) {
  SwfBuilder movie(100, 100, 24, version);
  for (const Actions& frame : frames) {
    movie.DoAction(frame);
    movie.ShowFrame();
  }
  quellwin::swf::Player player;
  std::vector<std::string> traces;
  player.callbacks.on_trace = [&](const std::string& t) { traces.push_back(t); };
  player.Load(quellwin::swf::ReadSwf(movie.Build()));
  for (std::size_t i = 0; i < frames.size(); ++i) {
    player.Tick();
  }
  return traces;
}

}  // namespace swftest

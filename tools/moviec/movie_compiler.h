#pragma once
// Compiles a parsed movie into SWF bytes, and describes its pages and buttons in a
// manifest (JSON) that tests use to find and press every button.

#include <cstdint>
#include <string>
#include <vector>

#include "movie_model.h"

namespace moviec {

struct CompiledMovie {
  std::vector<std::uint8_t> swf;
  std::string manifest_json;
};

CompiledMovie CompileMovie(const MovieSource& movie);

}  // namespace moviec

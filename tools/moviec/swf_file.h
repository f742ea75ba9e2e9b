#pragma once
// A whole SWF file: header (FWS, or CWS with the body after the first 8 bytes
// zlib-compressed), frame size, rate, count, the tags and the End tag.

#include <cstdint>
#include <string>
#include <vector>

#include "swf_records.h"
#include "swf_tags.h"

namespace swf {

struct MovieHeader {
  std::uint8_t version = 8;
  Rect frame_size;  // twips
  std::uint16_t frame_rate_8_8 = 24 << 8;
  std::uint16_t frame_count = 1;
  bool compressed = false;
};

// The End tag is appended here.
std::vector<std::uint8_t> EncodeMovie(const MovieHeader& header, const std::vector<Tag>& tags);
void WriteMovieFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace swf

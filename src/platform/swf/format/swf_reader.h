#pragma once
// Reads a SWF file (uncompressed FWS or zlib-compressed CWS) into a SwfMovie.
// Never throws: a file that cannot be read gives an error text; damage past
// the header is skipped (an unreadable tag is dropped, a tag that runs past the
// end of the file ends the movie there).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "swf_movie.h"

namespace quellwin::swf {

struct ReaderLimits {
  std::size_t max_file_bytes = 64u << 20;  // also caps the decompressed size
  std::size_t max_tags = 500'000;
  std::size_t max_frames = 100'000;   // per timeline
  std::size_t max_edges = 4'000'000;  // over all shapes
};

LoadResult ReadSwf(std::span<const std::uint8_t> file, const ReaderLimits& limits = {});
LoadResult ReadSwfFile(const std::string& path, const ReaderLimits& limits = {});

}  // namespace quellwin::swf

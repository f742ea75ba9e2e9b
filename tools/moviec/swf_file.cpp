#include "swf_file.h"

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace swf {

std::vector<std::uint8_t> EncodeMovie(const MovieHeader& header, const std::vector<Tag>& tags) {
  BitWriter body;
  WriteRect(body, header.frame_size);
  body.U16(header.frame_rate_8_8);
  body.U16(header.frame_count);
  for (const Tag& tag : tags) {
    if (tag.code == TagCode::End) {
      throw std::invalid_argument("End tag inside the tag list");
    }
    WriteTag(body, tag);
  }
  WriteTag(body, End());
  const std::vector<std::uint8_t>& plain = body.bytes();

  BitWriter out;
  out.U8(header.compressed ? 'C' : 'F');
  out.U8('W');
  out.U8('S');
  out.U8(header.version);
  out.U32(static_cast<std::uint32_t>(8 + plain.size()));
  if (!header.compressed) {
    out.Bytes(plain);
    return out.bytes();
  }
  uLongf packed_size = compressBound(static_cast<uLong>(plain.size()));
  std::vector<std::uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, plain.data(), static_cast<uLong>(plain.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    throw std::runtime_error("zlib compression failed");
  }
  packed.resize(packed_size);
  out.Bytes(packed);
  return out.bytes();
}

void WriteMovieFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::string temporary = path + ".part";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file) {
      throw std::runtime_error("cannot write " + temporary);
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    throw std::runtime_error("cannot rename " + temporary + " to " + path);
  }
}

}  // namespace swf

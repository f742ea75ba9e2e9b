#pragma once
// Reads the tag stream of the main timeline and of sprites into a SwfMovie.
// Internal to the reader.

#include <string>
#include <vector>

#include "swf_bytes.h"
#include "swf_movie.h"
#include "swf_reader.h"

namespace quellwin::swf {

class TagReader {
 public:
  TagReader(SwfMovie& movie, const ReaderLimits& limits, std::vector<std::string>& warnings)
      : movie_(movie), limits_(limits), warnings_(warnings) {}

  void ReadMainTimeline(ByteReader& in);

 private:
  // Reads tags until End or the end of `in`. Definitions are only taken from
  // the main timeline; inside a sprite they are skipped.
  void ReadTimeline(ByteReader& in, Timeline& timeline, bool main);
  // One tag other than End and ShowFrame.
  void ReadTag(std::uint16_t code, ByteReader& body, Timeline& timeline, Frame& frame, bool main);
  void Define(std::uint16_t id, Character character);
  void ReadSprite(ByteReader& body);
  void ReadButton2(ByteReader& body);
  void ReadButton1(ByteReader& body);
  PlaceObject ReadPlaceObject2(ByteReader& body, bool version3);
  std::shared_ptr<const std::vector<ClipAction>> ReadClipActions(ByteReader& body);
  void Warn(std::string text);

  SwfMovie& movie_;
  const ReaderLimits& limits_;
  std::vector<std::string>& warnings_;
  std::size_t tag_count_ = 0;
  std::size_t edge_count_ = 0;
  bool background_set_ = false;
};

}  // namespace quellwin::swf

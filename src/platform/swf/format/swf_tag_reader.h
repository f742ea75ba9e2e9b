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

  // `in` holds the data after the 8-byte file header.
  void ReadMainTimeline(ByteReader& in);
  // Where reading stopped short of the End tag, for the user; empty when it did not.
  const std::string& stop() const { return stop_; }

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
  void NoteStop(const std::string& what, std::size_t offset, const Timeline& timeline, bool main);

  static constexpr std::size_t kMovieHeaderBytes = 8;

  SwfMovie& movie_;
  const ReaderLimits& limits_;
  std::vector<std::string>& warnings_;
  std::size_t tag_count_ = 0;
  std::size_t edge_count_ = 0;
  bool background_set_ = false;
  std::string stop_;
  std::vector<std::uint8_t> jpeg_tables_;  // for DefineBits
  std::size_t bitmap_pixels_ = 0;
  static constexpr std::size_t kMaxFileBitmapPixels = 64u << 20;
};

}  // namespace quellwin::swf

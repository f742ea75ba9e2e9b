#pragma once
// A small SWF writer for the tests: enough tags to build movies that exercise
// the reader, player and renderer. Coordinates are in twips unless named _px.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace swftest {

using Bytes = std::vector<std::uint8_t>;

class BitWriter {
 public:
  void UB(std::uint32_t value, int bits);
  void SB(std::int32_t value, int bits);
  void Align();
  void U8(std::uint8_t v);
  void U16(std::uint16_t v);
  void U32(std::uint32_t v);
  void String(const std::string& s);
  void Append(const Bytes& more);
  const Bytes& bytes() {
    Align();
    return bytes_;
  }

 private:
  Bytes bytes_;
  int bit_pos_ = 0;  // bits used in the last byte; 0 when aligned
};

// Bits needed to hold a signed value.
int SignedBits(std::int32_t v);

struct Color {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Action lists.
class Actions {
 public:
  Actions& Trace(const std::string& text);
  Actions& PushString(const std::string& text);
  Actions& GetUrl(const std::string& url, const std::string& target);
  Actions& FsCommand(const std::string& command, const std::string& args) {
    return GetUrl("FSCommand:" + command, args);
  }
  Actions& Stop() { return Op(0x07); }
  Actions& Play() { return Op(0x06); }
  Actions& NextFrame() { return Op(0x04); }
  Actions& PreviousFrame() { return Op(0x05); }
  Actions& GotoFrame(std::uint16_t frame0);
  Actions& GotoLabel(const std::string& label);
  Actions& Op(std::uint8_t code);
  Actions& Raw(std::uint8_t code, const Bytes& payload);
  // Another list's actions, as they stand (without a closing 0).
  Actions& Append(const Actions& more);
  std::size_t size() const { return code_.size(); }
  Bytes Build() const;  // with the closing 0

 private:
  Bytes code_;
};

// SHAPEWITHSTYLE records.
class ShapeBuilder {
 public:
  explicit ShapeBuilder(int version = 3) : version_(version) {}
  ShapeBuilder& SolidFill(Color c);
  ShapeBuilder& LinearGradient(std::vector<std::pair<std::uint8_t, Color>> stops, double scale_x,
                               double tx, double ty);
  // Bitmap `bitmap` with its pixels `scale` twips wide, from the shape's origin.
  ShapeBuilder& BitmapFill(std::uint16_t bitmap, double scale, bool repeat, bool smooth);
  ShapeBuilder& Line(std::uint16_t width, Color c);
  ShapeBuilder& MoveTo(std::int32_t x, std::int32_t y);
  ShapeBuilder& Fill0(std::uint32_t index);
  ShapeBuilder& Fill1(std::uint32_t index);
  ShapeBuilder& LineStyle(std::uint32_t index);
  // Starts new style arrays: the fills and lines added after this call.
  ShapeBuilder& NewStyles();
  ShapeBuilder& LineTo(std::int32_t x, std::int32_t y);
  ShapeBuilder& CurveTo(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y);
  // A closed axis-aligned rectangle from the current selections.
  ShapeBuilder& Rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
  Bytes Build() const;

 private:
  struct Record {
    enum Kind { Move, Style, NewStyles, Line, Curve } kind;
    std::int32_t a = 0, b = 0, c = 0, d = 0;
    int which = 0;  // Style: 0 fill0, 1 fill1, 2 line
    std::size_t styles = 0;
  };
  struct Styles {
    std::vector<Bytes> fills;
    std::vector<Bytes> lines;
  };
  void WriteStyles(BitWriter& w, const Styles& s) const;

  int version_;
  std::vector<Styles> styles_{1};
  std::vector<Record> records_;
  std::int32_t pen_x_ = 0, pen_y_ = 0;
};

// A tag stream: the main timeline or a sprite's.
class TagStream {
 public:
  void Tag(std::uint16_t code, const Bytes& body);
  void ShowFrame() { Tag(1, {}); }
  void Label(const std::string& label);
  void Place(std::uint16_t depth, std::uint16_t id, std::int32_t tx = 0, std::int32_t ty = 0,
             const std::string& name = "");
  // Multipliers in 1/256, additions in colour units: {r, g, b, a}.
  void PlaceWithColor(std::uint16_t depth, std::uint16_t id, const std::int16_t (&mult)[4],
                      const std::int16_t (&add)[4]);
  void PlaceScaled(std::uint16_t depth, std::uint16_t id, double sx, double sy);
  // A clip layer: masks the depths above it up to `clip_depth`.
  void PlaceMask(std::uint16_t depth, std::uint16_t id, std::uint16_t clip_depth);
  void Move(std::uint16_t depth, std::int32_t tx, std::int32_t ty);
  void Remove(std::uint16_t depth);
  void DoAction(const Actions& actions);
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

struct ButtonCondition {
  std::uint16_t conditions;  // bits as the player's ButtonCondition
  Actions actions;
};

class SwfBuilder : public TagStream {
 public:
  SwfBuilder(int width_px, int height_px, double fps = 24, int version = 8);
  void Background(Color c);
  void Shape(std::uint16_t id, const ShapeBuilder& shape, int tag_version = 3);
  // A rectangle filled with one colour, in pixels.
  void RectShape(std::uint16_t id, int x_px, int y_px, int w_px, int h_px, Color c);
  void Sprite(std::uint16_t id, const TagStream& timeline, std::uint16_t frames);
  // One shape per state; 0 leaves a state empty.
  void Button(std::uint16_t id, std::uint16_t up, std::uint16_t over, std::uint16_t down,
              std::uint16_t hit, const std::vector<ButtonCondition>& actions,
              bool track_as_menu = false);
  Bytes Build(bool compress = false, std::uint16_t frame_count = 1) const;

 private:
  int width_px_, height_px_, version_;
  double fps_;
};

}  // namespace swftest

#include "swf_builder.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace swftest {

void BitWriter::UB(std::uint32_t value, int bits) {
  for (int i = bits - 1; i >= 0; --i) {
    if (bit_pos_ == 0) {
      bytes_.push_back(0);
    }
    if ((value >> i) & 1u) {
      bytes_.back() |= static_cast<std::uint8_t>(0x80u >> bit_pos_);
    }
    bit_pos_ = (bit_pos_ + 1) % 8;
  }
}

void BitWriter::SB(std::int32_t value, int bits) {
  UB(static_cast<std::uint32_t>(value) & (bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1)), bits);
}

void BitWriter::Align() {
  bit_pos_ = 0;
}
void BitWriter::U8(std::uint8_t v) {
  Align();
  bytes_.push_back(v);
}
void BitWriter::U16(std::uint16_t v) {
  U8(v & 0xFF);
  U8(v >> 8);
}
void BitWriter::U32(std::uint32_t v) {
  U16(v & 0xFFFF);
  U16(v >> 16);
}
void BitWriter::String(const std::string& s) {
  for (char c : s) {
    U8(static_cast<std::uint8_t>(c));
  }
  U8(0);
}
void BitWriter::Append(const Bytes& more) {
  Align();
  bytes_.insert(bytes_.end(), more.begin(), more.end());
}

int SignedBits(std::int32_t v) {
  int bits = 1;
  while (bits < 32 && (v < -(1 << (bits - 1)) || v >= (1 << (bits - 1)))) {
    ++bits;
  }
  return bits;
}

namespace {

void WriteMatrix(BitWriter& w, double scale_x, double scale_y, std::int32_t tx, std::int32_t ty) {
  w.Align();
  bool scaled = scale_x != 1 || scale_y != 1;
  w.UB(scaled ? 1 : 0, 1);
  if (scaled) {
    auto sx = static_cast<std::int32_t>(std::lround(scale_x * 65536));
    auto sy = static_cast<std::int32_t>(std::lround(scale_y * 65536));
    int bits = std::max(SignedBits(sx), SignedBits(sy));
    w.UB(static_cast<std::uint32_t>(bits), 5);
    w.SB(sx, bits);
    w.SB(sy, bits);
  }
  w.UB(0, 1);
  int bits = std::max(SignedBits(tx), SignedBits(ty));
  w.UB(static_cast<std::uint32_t>(bits), 5);
  w.SB(tx, bits);
  w.SB(ty, bits);
  w.Align();
}

void WriteRgba(BitWriter& w, Color c, bool alpha) {
  w.U8(c.r);
  w.U8(c.g);
  w.U8(c.b);
  if (alpha) {
    w.U8(c.a);
  }
}

void WriteRect(BitWriter& w, std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1) {
  int bits = std::max({SignedBits(x0), SignedBits(x1), SignedBits(y0), SignedBits(y1)});
  w.UB(static_cast<std::uint32_t>(bits), 5);
  w.SB(x0, bits);
  w.SB(x1, bits);
  w.SB(y0, bits);
  w.SB(y1, bits);
  w.Align();
}

int IndexBits(std::size_t count) {
  int bits = 0;
  while ((std::size_t{1} << bits) <= count) {
    ++bits;
  }
  return bits;
}

}  // namespace

Actions& Actions::Op(std::uint8_t code) {
  code_.push_back(code);
  return *this;
}

Actions& Actions::Raw(std::uint8_t code, const Bytes& payload) {
  code_.push_back(code);
  code_.push_back(static_cast<std::uint8_t>(payload.size() & 0xFF));
  code_.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
  code_.insert(code_.end(), payload.begin(), payload.end());
  return *this;
}

Actions& Actions::Append(const Actions& more) {
  code_.insert(code_.end(), more.code_.begin(), more.code_.end());
  return *this;
}

Actions& Actions::PushString(const std::string& text) {
  // Type 0 (a string), the text, its terminating zero. Sized at once: growing a
  // one-byte vector trips a false -Warray-bounds in GCC 12's release build.
  Bytes payload(text.size() + 2, 0);
  std::copy(text.begin(), text.end(), payload.begin() + 1);
  return Raw(0x96, payload);
}

Actions& Actions::Trace(const std::string& text) {
  return PushString(text).Op(0x26);
}

Actions& Actions::GetUrl(const std::string& url, const std::string& target) {
  Bytes payload(url.begin(), url.end());
  payload.push_back(0);
  payload.insert(payload.end(), target.begin(), target.end());
  payload.push_back(0);
  return Raw(0x83, payload);
}

Actions& Actions::GotoFrame(std::uint16_t frame0) {
  return Raw(0x81,
             {static_cast<std::uint8_t>(frame0 & 0xFF), static_cast<std::uint8_t>(frame0 >> 8)});
}

Actions& Actions::GotoLabel(const std::string& label) {
  Bytes payload(label.begin(), label.end());
  payload.push_back(0);
  return Raw(0x8C, payload);
}

Bytes Actions::Build() const {
  Bytes out = code_;
  out.push_back(0);
  return out;
}

ShapeBuilder& ShapeBuilder::SolidFill(Color c) {
  BitWriter w;
  w.U8(0x00);
  WriteRgba(w, c, version_ >= 3);
  styles_.back().fills.push_back(w.bytes());
  return *this;
}

ShapeBuilder& ShapeBuilder::LinearGradient(std::vector<std::pair<std::uint8_t, Color>> stops,
                                           double scale_x, double tx, double ty) {
  BitWriter w;
  w.U8(0x10);
  WriteMatrix(w, scale_x, scale_x, static_cast<std::int32_t>(tx), static_cast<std::int32_t>(ty));
  w.U8(static_cast<std::uint8_t>(stops.size()));
  for (const auto& [ratio, color] : stops) {
    w.U8(ratio);
    WriteRgba(w, color, version_ >= 3);
  }
  styles_.back().fills.push_back(w.bytes());
  return *this;
}

ShapeBuilder& ShapeBuilder::BitmapFill(std::uint16_t bitmap, double scale, bool repeat,
                                       bool smooth) {
  BitWriter w;
  w.U8(static_cast<std::uint8_t>(0x40 | (repeat ? 0 : 1) | (smooth ? 0 : 2)));
  w.U16(bitmap);
  WriteMatrix(w, scale, scale, 0, 0);
  styles_.back().fills.push_back(w.bytes());
  return *this;
}

ShapeBuilder& ShapeBuilder::Line(std::uint16_t width, Color c) {
  BitWriter w;
  w.U16(width);
  WriteRgba(w, c, version_ >= 3);
  styles_.back().lines.push_back(w.bytes());
  return *this;
}

ShapeBuilder& ShapeBuilder::MoveTo(std::int32_t x, std::int32_t y) {
  records_.push_back({Record::Move, x, y});
  pen_x_ = x;
  pen_y_ = y;
  return *this;
}

ShapeBuilder& ShapeBuilder::Fill0(std::uint32_t i) {
  records_.push_back({Record::Style, static_cast<std::int32_t>(i), 0, 0, 0, 0});
  return *this;
}
ShapeBuilder& ShapeBuilder::Fill1(std::uint32_t i) {
  records_.push_back({Record::Style, static_cast<std::int32_t>(i), 0, 0, 0, 1});
  return *this;
}
ShapeBuilder& ShapeBuilder::LineStyle(std::uint32_t i) {
  records_.push_back({Record::Style, static_cast<std::int32_t>(i), 0, 0, 0, 2});
  return *this;
}

ShapeBuilder& ShapeBuilder::NewStyles() {
  styles_.emplace_back();
  records_.push_back({Record::NewStyles, 0, 0, 0, 0, 0, styles_.size() - 1});
  return *this;
}

ShapeBuilder& ShapeBuilder::LineTo(std::int32_t x, std::int32_t y) {
  records_.push_back({Record::Line, x - pen_x_, y - pen_y_});
  pen_x_ = x;
  pen_y_ = y;
  return *this;
}

ShapeBuilder& ShapeBuilder::CurveTo(std::int32_t cx, std::int32_t cy, std::int32_t x,
                                    std::int32_t y) {
  records_.push_back({Record::Curve, cx - pen_x_, cy - pen_y_, x - cx, y - cy});
  pen_x_ = x;
  pen_y_ = y;
  return *this;
}

ShapeBuilder& ShapeBuilder::Rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  return MoveTo(x, y).LineTo(x + w, y).LineTo(x + w, y + h).LineTo(x, y + h).LineTo(x, y);
}

void ShapeBuilder::WriteStyles(BitWriter& w, const Styles& s) const {
  w.U8(static_cast<std::uint8_t>(s.fills.size()));
  for (const Bytes& f : s.fills) {
    w.Append(f);
  }
  w.U8(static_cast<std::uint8_t>(s.lines.size()));
  for (const Bytes& l : s.lines) {
    w.Append(l);
  }
}

Bytes ShapeBuilder::Build() const {
  BitWriter w;
  WriteStyles(w, styles_[0]);
  int fill_bits = IndexBits(styles_[0].fills.size());
  int line_bits = IndexBits(styles_[0].lines.size());
  w.UB(static_cast<std::uint32_t>(fill_bits), 4);
  w.UB(static_cast<std::uint32_t>(line_bits), 4);
  for (std::size_t i = 0; i < records_.size(); ++i) {
    const Record& r = records_[i];
    switch (r.kind) {
      case Record::Move: {
        int bits = std::max(SignedBits(r.a), SignedBits(r.b));
        w.UB(0, 1);
        w.UB(0x01, 5);
        w.UB(static_cast<std::uint32_t>(bits), 5);
        w.SB(r.a, bits);
        w.SB(r.b, bits);
        break;
      }
      case Record::Style:
        w.UB(0, 1);
        w.UB(r.which == 0 ? 0x02u : r.which == 1 ? 0x04u : 0x08u, 5);
        w.UB(static_cast<std::uint32_t>(r.a), r.which == 2 ? line_bits : fill_bits);
        break;
      case Record::NewStyles: {
        w.UB(0, 1);
        w.UB(0x10, 5);
        const Styles& s = styles_[r.styles];
        WriteStyles(w, s);
        fill_bits = IndexBits(s.fills.size());
        line_bits = IndexBits(s.lines.size());
        w.UB(static_cast<std::uint32_t>(fill_bits), 4);
        w.UB(static_cast<std::uint32_t>(line_bits), 4);
        break;
      }
      case Record::Line: {
        int bits = std::max({SignedBits(r.a), SignedBits(r.b), 2});
        w.UB(1, 1);
        w.UB(1, 1);
        w.UB(static_cast<std::uint32_t>(bits - 2), 4);
        w.UB(1, 1);  // general line
        w.SB(r.a, bits);
        w.SB(r.b, bits);
        break;
      }
      case Record::Curve: {
        int bits =
            std::max({SignedBits(r.a), SignedBits(r.b), SignedBits(r.c), SignedBits(r.d), 2});
        w.UB(1, 1);
        w.UB(0, 1);
        w.UB(static_cast<std::uint32_t>(bits - 2), 4);
        w.SB(r.a, bits);
        w.SB(r.b, bits);
        w.SB(r.c, bits);
        w.SB(r.d, bits);
        break;
      }
    }
  }
  w.UB(0, 6);  // end of shape
  return w.bytes();
}

void TagStream::Tag(std::uint16_t code, const Bytes& body) {
  BitWriter w;
  if (body.size() < 0x3F) {
    w.U16(static_cast<std::uint16_t>((code << 6) | body.size()));
  } else {
    w.U16(static_cast<std::uint16_t>((code << 6) | 0x3F));
    w.U32(static_cast<std::uint32_t>(body.size()));
  }
  w.Append(body);
  const Bytes& b = w.bytes();
  bytes_.insert(bytes_.end(), b.begin(), b.end());
}

void TagStream::Label(const std::string& label) {
  BitWriter w;
  w.String(label);
  Tag(43, w.bytes());
}

void TagStream::Place(std::uint16_t depth, std::uint16_t id, std::int32_t tx, std::int32_t ty,
                      const std::string& name) {
  BitWriter w;
  w.U8(static_cast<std::uint8_t>(0x02 | 0x04 | (name.empty() ? 0 : 0x20)));
  w.U16(depth);
  w.U16(id);
  WriteMatrix(w, 1, 1, tx, ty);
  if (!name.empty()) {
    w.String(name);
  }
  Tag(26, w.bytes());
}

void TagStream::PlaceWithColor(std::uint16_t depth, std::uint16_t id, const std::int16_t (&mult)[4],
                               const std::int16_t (&add)[4]) {
  BitWriter w;
  w.U8(0x02 | 0x04 | 0x08);
  w.U16(depth);
  w.U16(id);
  WriteMatrix(w, 1, 1, 0, 0);
  w.UB(1, 1);
  w.UB(1, 1);
  w.UB(15, 4);
  for (std::int16_t m : mult) {
    w.SB(m, 15);
  }
  for (std::int16_t a : add) {
    w.SB(a, 15);
  }
  w.Align();
  Tag(26, w.bytes());
}

void TagStream::PlaceScaled(std::uint16_t depth, std::uint16_t id, double sx, double sy) {
  BitWriter w;
  w.U8(0x02 | 0x04);
  w.U16(depth);
  w.U16(id);
  WriteMatrix(w, sx, sy, 0, 0);
  Tag(26, w.bytes());
}

void TagStream::PlaceMask(std::uint16_t depth, std::uint16_t id, std::uint16_t clip_depth) {
  BitWriter w;
  w.U8(0x02 | 0x40);
  w.U16(depth);
  w.U16(id);
  w.U16(clip_depth);
  Tag(26, w.bytes());
}

void TagStream::Move(std::uint16_t depth, std::int32_t tx, std::int32_t ty) {
  BitWriter w;
  w.U8(0x01 | 0x04);
  w.U16(depth);
  WriteMatrix(w, 1, 1, tx, ty);
  Tag(26, w.bytes());
}

void TagStream::Remove(std::uint16_t depth) {
  BitWriter w;
  w.U16(depth);
  Tag(28, w.bytes());
}

void TagStream::DoAction(const Actions& actions) {
  Tag(12, actions.Build());
}

SwfBuilder::SwfBuilder(int width_px, int height_px, double fps, int version)
    : width_px_(width_px), height_px_(height_px), version_(version), fps_(fps) {}

void SwfBuilder::Background(Color c) {
  BitWriter w;
  WriteRgba(w, c, false);
  Tag(9, w.bytes());
}

void SwfBuilder::Shape(std::uint16_t id, const ShapeBuilder& shape, int tag_version) {
  BitWriter w;
  w.U16(id);
  WriteRect(w, 0, width_px_ * 20, 0, height_px_ * 20);
  if (tag_version == 4) {
    WriteRect(w, 0, width_px_ * 20, 0, height_px_ * 20);
    w.U8(0);
  }
  w.Append(shape.Build());
  Tag(tag_version == 1 ? 2 : tag_version == 2 ? 22 : tag_version == 3 ? 32 : 83, w.bytes());
}

void SwfBuilder::RectShape(std::uint16_t id, int x, int y, int w, int h, Color c) {
  Shape(id, ShapeBuilder().SolidFill(c).Fill0(1).Rect(x * 20, y * 20, w * 20, h * 20));
}

void SwfBuilder::Sprite(std::uint16_t id, const TagStream& timeline, std::uint16_t frames) {
  BitWriter w;
  w.U16(id);
  w.U16(frames);
  w.Append(timeline.bytes());
  w.U16(0);  // End
  Tag(39, w.bytes());
}

void SwfBuilder::Button(std::uint16_t id, std::uint16_t up, std::uint16_t over, std::uint16_t down,
                        std::uint16_t hit, const std::vector<ButtonCondition>& actions,
                        bool track_as_menu) {
  BitWriter records;
  std::uint16_t depth = 1;
  for (auto [state, shape] : {std::pair{1, up}, {2, over}, {4, down}, {8, hit}}) {
    if (shape == 0) {
      continue;
    }
    records.U8(static_cast<std::uint8_t>(state));
    records.U16(shape);
    records.U16(depth++);
    WriteMatrix(records, 1, 1, 0, 0);
    records.UB(0, 1);  // colour transform: no add terms
    records.UB(0, 1);  // no mult terms
    records.UB(1, 4);
    records.Align();
  }
  records.U8(0);
  BitWriter w;
  w.U16(id);
  w.U8(track_as_menu ? 1 : 0);
  const Bytes& r = records.bytes();
  w.U16(actions.empty() ? 0 : static_cast<std::uint16_t>(r.size() + 2));
  w.Append(r);
  for (std::size_t i = 0; i < actions.size(); ++i) {
    Bytes code = actions[i].actions.Build();
    bool last = i + 1 == actions.size();
    w.U16(last ? 0 : static_cast<std::uint16_t>(code.size() + 4));
    w.U16(static_cast<std::uint16_t>((actions[i].conditions >> 8) |
                                     ((actions[i].conditions & 0xFF) << 8)));
    w.Append(code);
  }
  Tag(34, w.bytes());
}

Bytes SwfBuilder::Build(bool compress, std::uint16_t frame_count) const {
  BitWriter body;
  WriteRect(body, 0, width_px_ * 20, 0, height_px_ * 20);
  body.U16(static_cast<std::uint16_t>(std::lround(fps_ * 256)));
  body.U16(frame_count);
  body.Append(bytes());
  body.U16(0);  // End
  Bytes payload = body.bytes();
  Bytes out{static_cast<std::uint8_t>(compress ? 'C' : 'F'), 'W', 'S',
            static_cast<std::uint8_t>(version_)};
  std::uint32_t length = static_cast<std::uint32_t>(payload.size() + 8);
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
  }
  if (!compress) {
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
  }
  uLongf size = compressBound(static_cast<uLong>(payload.size()));
  Bytes packed(size);
  if (compress2(packed.data(), &size, payload.data(), static_cast<uLong>(payload.size()), 9) !=
      Z_OK) {
    throw std::runtime_error("zlib failed");
  }
  out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size));
  return out;
}

}  // namespace swftest

/*
 * Decodes the small bit-packed records that shape and tag bodies are built from. The rectangle,
 * matrix and colour transform readers align before and after their bit fields, so a caller can go
 * on with whole-byte reads; the colour readers take plain bytes.
 */
#include "swf_records.h"

namespace quellwin::swf {

Rect ReadRect(ByteReader& in) {
  in.AlignBits();
  unsigned bits = in.UB(5);
  Rect rect;
  rect.x_min = in.SB(bits);
  rect.x_max = in.SB(bits);
  rect.y_min = in.SB(bits);
  rect.y_max = in.SB(bits);
  in.AlignBits();
  return rect;
}

Matrix ReadMatrix(ByteReader& in) {
  in.AlignBits();
  Matrix m;
  if (in.UB(1) != 0) {
    unsigned bits = in.UB(5);
    m.a = in.FB(bits);
    m.d = in.FB(bits);
  }
  if (in.UB(1) != 0) {
    unsigned bits = in.UB(5);
    m.b = in.FB(bits);
    m.c = in.FB(bits);
  }
  // Translation has no presence bit, unlike the two pairs above, so its width field is read even
  // for an identity matrix.
  unsigned bits = in.UB(5);
  m.tx = in.SB(bits);
  m.ty = in.SB(bits);
  in.AlignBits();
  return m;
}

ColorTransform ReadColorTransform(ByteReader& in, bool with_alpha) {
  in.AlignBits();
  ColorTransform cx;
  bool has_add = in.UB(1) != 0;
  bool has_mult = in.UB(1) != 0;
  unsigned bits = in.UB(4);
  if (has_mult) {
    // Multipliers are stored in steps of 1/256, so a raw 128 becomes 0.5. They precede the addends
    // in the data although has_add is the first flag.
    cx.r_mult = in.SB(bits) / 256.0;
    cx.g_mult = in.SB(bits) / 256.0;
    cx.b_mult = in.SB(bits) / 256.0;
    if (with_alpha) {
      cx.a_mult = in.SB(bits) / 256.0;
    }
  }
  if (has_add) {
    cx.r_add = in.SB(bits);
    cx.g_add = in.SB(bits);
    cx.b_add = in.SB(bits);
    if (with_alpha) {
      cx.a_add = in.SB(bits);
    }
  }
  in.AlignBits();
  return cx;
}

Rgba ReadRgb(ByteReader& in) {
  Rgba c;
  c.r = in.U8();
  c.g = in.U8();
  c.b = in.U8();
  return c;
}

Rgba ReadRgba(ByteReader& in) {
  Rgba c = ReadRgb(in);
  c.a = in.U8();
  return c;
}

}  // namespace quellwin::swf

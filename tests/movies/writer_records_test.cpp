// The writer's encoding of bit fields and the basic records, bit for bit.

#include <gtest/gtest.h>

#include <climits>

#include "bit_reader.h"
#include "bit_writer.h"
#include "swf_records.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(BitCounts, SignedAndUnsignedWidths) {
  struct Case {
    std::int64_t value;
    int unsigned_bits, signed_bits;
  };
  const Case cases[] = {{0, 0, 0},      {1, 1, 2},         {2, 2, 3},        {255, 8, 9},
                        {256, 9, 10},   {-1, -1, 1},       {-2, -1, 2},      {-256, -1, 9},
                        {-257, -1, 10}, {INT_MAX, 31, 32}, {INT_MIN, -1, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    if (c.unsigned_bits >= 0) {
      EXPECT_EQ(swf::UnsignedBits(static_cast<std::uint32_t>(c.value)), c.unsigned_bits);
    }
    EXPECT_EQ(swf::SignedBits(static_cast<std::int32_t>(c.value)), c.signed_bits);
  }
  EXPECT_EQ(swf::UnsignedBits(0xFFFFFFFFu), 32);
}

TEST(BitWriter, PacksFromTheHighBitAndPadsBytes) {
  swf::BitWriter w;
  w.Ub(5, 3);
  w.Ub(1, 1);
  w.Sb(-1, 4);
  w.Sb(-4, 3);    // 100
  w.U16(0x1234);  // aligns first, little-endian
  EXPECT_EQ(w.bytes(), (Bytes{0xBF, 0x80, 0x34, 0x12}));
}

TEST(BitWriter, RefusesValuesThatDoNotFit) {
  swf::BitWriter w;
  EXPECT_THROW(w.Ub(8, 3), std::out_of_range);
  EXPECT_THROW(w.Sb(4, 3), std::out_of_range);
  EXPECT_THROW(w.Sb(-5, 3), std::out_of_range);
  EXPECT_THROW(w.U8(256), std::out_of_range);
  EXPECT_THROW(w.U16(0x10000), std::out_of_range);
  EXPECT_THROW(w.S16(32768), std::out_of_range);
  EXPECT_THROW(w.String(std::string("a\0b", 3)), std::invalid_argument);
  EXPECT_NO_THROW(w.Ub(0xFFFFFFFFu, 32));
  EXPECT_NO_THROW(w.Sb(INT_MIN, 32));
}

Bytes Encode(const swf::Rect& r) {
  swf::BitWriter w;
  swf::WriteRect(w, r);
  return w.bytes();
}

TEST(Rect, KnownEncodings) {
  // A 550 x 400 pixel stage, as authoring tools have always written it.
  EXPECT_EQ(Encode({0, 11000, 0, 8000}),
            (Bytes{0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00}));
  EXPECT_EQ(Encode({0, 0, 0, 0}), (Bytes{0x00}));
  // Two-bit signed fields: 00010 11 01 11 01.
  EXPECT_EQ(Encode({-1, 1, -1, 1}), (Bytes{0x16, 0xE8}));
}

TEST(Rect, EdgeValuesRoundTrip) {
  const swf::Rect cases[] = {
      {-(1 << 30), (1 << 30) - 1, 0, 0}, {-1, 0, -1, 0}, {9000, 9000, 5880, 5880}};
  for (const swf::Rect& r : cases) {
    BitReader in(Encode(r));
    const int bits = static_cast<int>(in.Ub(5));
    EXPECT_EQ(in.Sb(bits), r.x_min);
    EXPECT_EQ(in.Sb(bits), r.x_max);
    EXPECT_EQ(in.Sb(bits), r.y_min);
    EXPECT_EQ(in.Sb(bits), r.y_max);
  }
  EXPECT_EQ(Encode({-(1 << 30), 0, 0, 0}).size(), 17u);  // 5 + 4 x 31 bits
  EXPECT_THROW(Encode({0, 1 << 30, 0, 0}), std::out_of_range);
  EXPECT_THROW(Encode({INT_MIN, 0, 0, 0}), std::out_of_range);
}

Bytes Encode(const swf::Matrix& m) {
  swf::BitWriter w;
  swf::WriteMatrix(w, m);
  return w.bytes();
}

TEST(Matrix, IdentityAndTranslation) {
  EXPECT_EQ(Encode(swf::Matrix{}), (Bytes{0x00}));
  // 0 0 00110 010100 101100: translate (20, -20) in 6-bit fields.
  EXPECT_EQ(Encode(swf::Matrix::Translate(20, -20)), (Bytes{0x0C, 0xA5, 0x80}));
}

TEST(Matrix, ScaleAndRotateRoundTrip) {
  struct Case {
    swf::Matrix m;
  };
  swf::Matrix half;
  half.scale_x = 32768;
  half.scale_y = -98304;
  half.translate_x = -1;
  swf::Matrix turned;
  turned.scale_x = turned.scale_y = 0;
  turned.rotate_skew0 = 65536;
  turned.rotate_skew1 = -65536;
  swf::Matrix extreme;
  extreme.scale_x = INT_MAX / 2;
  extreme.scale_y = -(INT_MAX / 2);
  extreme.translate_x = (1 << 30) - 1;
  extreme.translate_y = -(1 << 30);
  for (const swf::Matrix& m : {half, turned, extreme}) {
    BitReader in(Encode(m));
    swf::Matrix back;
    if (in.Ub(1)) {
      const int bits = static_cast<int>(in.Ub(5));
      back.scale_x = in.Sb(bits);
      back.scale_y = in.Sb(bits);
    }
    if (in.Ub(1)) {
      const int bits = static_cast<int>(in.Ub(5));
      back.rotate_skew0 = in.Sb(bits);
      back.rotate_skew1 = in.Sb(bits);
    }
    const int bits = static_cast<int>(in.Ub(5));
    back.translate_x = in.Sb(bits);
    back.translate_y = in.Sb(bits);
    EXPECT_EQ(back, m);
  }
  swf::Matrix too_far;
  too_far.translate_x = 1 << 30;
  EXPECT_THROW(Encode(too_far), std::out_of_range);
}

TEST(ColorTransform, WithAndWithoutAlpha) {
  swf::ColorTransform half;
  half.mult_a = 128;
  {
    swf::BitWriter w;
    swf::WriteColorTransformWithAlpha(w, half);
    BitReader in(w.bytes());
    EXPECT_EQ(in.Ub(1), 0u);  // no add terms
    EXPECT_EQ(in.Ub(1), 1u);
    const int bits = static_cast<int>(in.Ub(4));
    EXPECT_EQ(bits, 10);  // 256 needs 10 signed bits
    EXPECT_EQ(in.Sb(bits), 256);
    EXPECT_EQ(in.Sb(bits), 256);
    EXPECT_EQ(in.Sb(bits), 256);
    EXPECT_EQ(in.Sb(bits), 128);
    EXPECT_EQ(w.bytes().size(), 6u);
  }
  {
    // Without alpha the alpha term is left out, and so is the whole multiply part.
    swf::BitWriter w;
    swf::WriteColorTransform(w, half);
    EXPECT_EQ(w.bytes(), (Bytes{0x00}));
  }
  swf::ColorTransform add;
  add.add_r = -255;
  add.add_a = 255;
  swf::BitWriter w;
  swf::WriteColorTransformWithAlpha(w, add);
  BitReader in(w.bytes());
  EXPECT_EQ(in.Ub(1), 1u);
  EXPECT_EQ(in.Ub(1), 0u);
  const int bits = static_cast<int>(in.Ub(4));
  EXPECT_EQ(bits, 9);
  EXPECT_EQ(in.Sb(bits), -255);
  EXPECT_EQ(in.Sb(bits), 0);
  EXPECT_EQ(in.Sb(bits), 0);
  EXPECT_EQ(in.Sb(bits), 255);
}

}  // namespace

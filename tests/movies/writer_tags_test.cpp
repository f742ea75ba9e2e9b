// The writer's shapes, tags, actions and file header, bit for bit.

#include <gtest/gtest.h>
#include <zlib.h>

#include "bit_reader.h"
#include "swf_actions.h"
#include "swf_file.h"
#include "swf_shape.h"
#include "swf_tags.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Records(const std::vector<swf::ShapeRecord>& records, int fill_bits = 1, int line_bits = 0) {
  swf::BitWriter w;
  swf::WriteShape(w, records, fill_bits, line_bits);
  return w.bytes();
}

TEST(ShapeRecords, StraightEdgesUseTheShortestForm) {
  struct Case {
    swf::StraightEdge edge;
    int general, vertical, bits;
  };
  const Case cases[] = {{{100, 0}, 0, 0, 8},
                        {{0, -100}, 0, 1, 8},
                        {{3, -3}, 1, -1, 3},
                        {{1, 1}, 1, -1, 2},
                        {{65535, 0}, 0, 0, 17}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge.dx);
    BitReader in(Records({c.edge}));
    in.Ub(8);                 // fill and line bit counts
    EXPECT_EQ(in.Ub(1), 1u);  // edge
    EXPECT_EQ(in.Ub(1), 1u);  // straight
    EXPECT_EQ(static_cast<int>(in.Ub(4)) + 2, c.bits);
    EXPECT_EQ(static_cast<int>(in.Ub(1)), c.general);
    if (c.general) {
      EXPECT_EQ(in.Sb(c.bits), c.edge.dx);
      EXPECT_EQ(in.Sb(c.bits), c.edge.dy);
    } else {
      EXPECT_EQ(static_cast<int>(in.Ub(1)), c.vertical);
      EXPECT_EQ(in.Sb(c.bits), c.vertical ? c.edge.dy : c.edge.dx);
    }
    EXPECT_EQ(in.Ub(6), 0u);  // end record
  }
  EXPECT_THROW(Records({swf::StraightEdge{65536, 0}}), std::out_of_range);
}

TEST(ShapeRecords, StyleChangeAndCurve) {
  swf::StyleChange change;
  change.move_to = std::make_pair(-5, 7);
  change.fill1 = 1;
  BitReader in(Records({change, swf::CurvedEdge{1, -2, 3, -4}}, 1, 1));
  EXPECT_EQ(in.Ub(4), 1u);
  EXPECT_EQ(in.Ub(4), 1u);
  EXPECT_EQ(in.Ub(6), 0b000101u);  // style change: fill 1 and move
  const int move_bits = static_cast<int>(in.Ub(5));
  EXPECT_EQ(move_bits, 4);
  EXPECT_EQ(in.Sb(move_bits), -5);
  EXPECT_EQ(in.Sb(move_bits), 7);
  EXPECT_EQ(in.Ub(1), 1u);     // fill style 1
  EXPECT_EQ(in.Ub(2), 0b10u);  // curved edge
  const int bits = static_cast<int>(in.Ub(4)) + 2;
  EXPECT_EQ(bits, 3);
  EXPECT_EQ(in.Sb(bits), 1);
  EXPECT_EQ(in.Sb(bits), -2);
  EXPECT_EQ(in.Sb(bits), 3);
  EXPECT_EQ(in.Sb(bits), -4);
  EXPECT_EQ(in.Ub(6), 0u);
  EXPECT_THROW(Records({swf::StyleChange{}}), std::invalid_argument);
}

TEST(ShapeRecords, MoveToTheOriginStillHasOneBit) {
  swf::StyleChange change;
  change.move_to = std::make_pair(0, 0);
  BitReader in(Records({change}, 0, 0));
  in.Ub(8);
  EXPECT_EQ(in.Ub(6), 0b000001u);
  EXPECT_EQ(in.Ub(5), 1u);
}

TEST(DefineShape, VersionsDecideColoursAndLineStyles) {
  swf::ShapeDefinition d;
  d.id = 7;
  d.bounds = {0, 20, 0, 20};
  d.shape.styles.fills.push_back(swf::FillStyle::SolidColour({1, 2, 3, 4}));
  swf::LineStyle line;
  line.width = 40;
  line.colour = {5, 6, 7, 8};
  line.start_cap = line.end_cap = swf::CapStyle::Square;
  d.shape.styles.lines.push_back(line);
  const swf::Tag v1 = swf::DefineShape(d, 1), v3 = swf::DefineShape(d, 3),
                 v4 = swf::DefineShape(d, 4);
  EXPECT_EQ(v1.code, swf::TagCode::DefineShape);
  EXPECT_EQ(v3.code, swf::TagCode::DefineShape3);
  EXPECT_EQ(v4.code, swf::TagCode::DefineShape4);
  // id (2) + rect (4: 6-bit fields) + fill count, type, RGB + line count, width, RGB + bits + end.
  EXPECT_EQ(v1.body,
            (Bytes{7, 0, 0x30, 0x0A, 0x00, 0xA0, 1, 0, 1, 2, 3, 1, 40, 0, 5, 6, 7, 0x11, 0x00}));
  EXPECT_EQ(v3.body.size(), v1.body.size() + 2);  // alpha of both colours
  // LINESTYLE2: caps and flags in two bytes, then RGBA; plus edge bounds and a flag byte.
  BitReader in(v4.body);
  in.U16();
  in.Align();
  const int bits = static_cast<int>(in.Ub(5));
  in.Ub(bits * 4);
  in.Align();
  const int edge_bits = static_cast<int>(in.Ub(5));
  in.Ub(edge_bits * 4);
  EXPECT_EQ(in.U8(), 0u);  // winding and stroke flags
  EXPECT_EQ(in.U8(), 1u);  // one fill
  in.U8();
  in.U8(), in.U8(), in.U8(), in.U8();
  EXPECT_EQ(in.U8(), 1u);  // one line
  EXPECT_EQ(in.U16(), 40u);
  EXPECT_EQ(in.Ub(2), 2u);  // square start cap
  EXPECT_EQ(in.Ub(2), 0u);  // round join
  in.Ub(4 + 5 + 1);
  EXPECT_EQ(in.Ub(2), 2u);  // square end cap
}

TEST(DefineShape, GradientLimitsByVersion) {
  swf::ShapeDefinition d;
  swf::FillStyle fill;
  fill.type = swf::FillType::LinearGradient;
  fill.gradient.stops.assign(9, swf::GradientStop{});
  d.shape.styles.fills.push_back(fill);
  EXPECT_THROW(swf::DefineShape(d, 3), std::invalid_argument);
  EXPECT_NO_THROW(swf::DefineShape(d, 4));
  d.shape.styles.fills[0].type = swf::FillType::FocalGradient;
  EXPECT_THROW(swf::DefineShape(d, 3), std::invalid_argument);
  d.shape.styles.fills.assign(255, swf::FillStyle{});
  EXPECT_THROW(swf::DefineShape(d, 1), std::invalid_argument);  // no extended count
  EXPECT_NO_THROW(swf::DefineShape(d, 2));
}

TEST(TagHeader, ShortUpTo62BytesLongFrom63) {
  for (std::size_t size : {0u, 62u, 63u, 1000u}) {
    swf::BitWriter w;
    swf::WriteTag(w, swf::Tag{swf::TagCode::PlaceObject2, Bytes(size, 0xAA)});
    BitReader in(w.bytes());
    const std::uint32_t head = in.U16();
    EXPECT_EQ(head >> 6, 26u);
    if (size < 63) {
      EXPECT_EQ(head & 0x3F, size);
      EXPECT_EQ(w.bytes().size(), size + 2);
    } else {
      EXPECT_EQ(head & 0x3F, 0x3Fu);
      EXPECT_EQ(in.U16() | (in.U16() << 16), size);
      EXPECT_EQ(w.bytes().size(), size + 6);
    }
  }
}

TEST(DefineButton2, OffsetsAndConditionBits) {
  swf::ButtonDefinition b;
  b.id = 3;
  swf::ButtonRecord r;
  r.state_up = r.state_hit = true;
  r.character_id = 1;
  b.records = {r};
  const Bytes hint = swf::ActionList().FsCommand("cmdTipStatus", "cmdTipStatus").bytes();
  const Bytes click = swf::ActionList().FsCommand("cmdTip", "cmdTip").GotoFrame(70).bytes();
  b.actions = {{swf::cond::kIdleToOverUp, hint}, {swf::cond::kOverDownToOverUp, click}};
  const Bytes body = swf::DefineButton2(b).body;
  // id, flags, offset 2 + record (1 + 2 + 2 + matrix 1 + cxform 1) + end flag.
  EXPECT_EQ(body[2], 0);
  EXPECT_EQ(body[3] | (body[4] << 8), 2 + 7 + 1);
  EXPECT_EQ(body[5], 0x09);  // hit and up
  const std::size_t first = 3 + 10;
  EXPECT_EQ(body[first] | (body[first + 1] << 8), static_cast<int>(4 + hint.size() + 1));
  EXPECT_EQ(body[first + 2], 0x01);  // idle to over up: roll over
  EXPECT_EQ(body[first + 3], 0x00);
  const std::size_t second = first + 4 + hint.size() + 1;
  EXPECT_EQ(body[second] | (body[second + 1] << 8), 0);  // the last one
  EXPECT_EQ(body[second + 2], 0x08);                     // over down to over up: release
  EXPECT_EQ(body.size(), second + 4 + click.size() + 1);
  EXPECT_EQ(body.back(), 0);
  EXPECT_EQ(swf::cond::KeyPress(13), 0x001A);

  b.records[0].state_up = b.records[0].state_hit = false;
  EXPECT_THROW(swf::DefineButton2(b), std::invalid_argument);
}

TEST(Actions, KnownEncodings) {
  EXPECT_EQ(swf::ActionList().Stop().Play().NextFrame().PreviousFrame().bytes(),
            (Bytes{0x07, 0x06, 0x04, 0x05}));
  EXPECT_EQ(swf::ActionList().GotoFrame(59).bytes(), (Bytes{0x81, 0x02, 0x00, 0x3B, 0x00}));
  EXPECT_EQ(swf::ActionList().FsCommand("a", "bc").bytes(),
            (Bytes{0x83, 0x0F, 0x00, 'F', 'S', 'C', 'o', 'm', 'm', 'a', 'n', 'd', ':', 'a', 0, 'b',
                   'c', 0}));
  EXPECT_EQ(swf::ActionList().GoToLabel("x").bytes(), (Bytes{0x8C, 0x02, 0x00, 'x', 0}));
  EXPECT_EQ(swf::ActionList().TraceText("hi").bytes(),
            (Bytes{0x96, 0x04, 0x00, 0x00, 'h', 'i', 0, 0x26}));
  EXPECT_EQ(swf::DoAction(swf::ActionList().Stop().bytes()).body, (Bytes{0x07, 0x00}));
}

TEST(PlaceObject2, FlagsFollowTheFields) {
  swf::PlaceObject p;
  p.depth = 5;
  p.character_id = 9;
  p.matrix = swf::Matrix{};
  EXPECT_EQ(swf::PlaceObject2(p).body, (Bytes{0x06, 5, 0, 9, 0, 0x00}));
  swf::PlaceObject move;
  move.depth = 5;
  move.move = true;
  move.colour_transform = swf::ColorTransform{};
  move.name = "n";
  EXPECT_EQ(swf::PlaceObject2(move).body, (Bytes{0x29, 5, 0, 0x00, 'n', 0}));
  EXPECT_EQ(swf::RemoveObject2(300).body, (Bytes{0x2C, 0x01}));
}

TEST(DefineSprite, HoldsOnlyControlTags) {
  const swf::Tag sprite = swf::DefineSprite(4, 1, {swf::ShowFrame()});
  EXPECT_EQ(sprite.body, (Bytes{4, 0, 1, 0, 0x40, 0x00, 0x00, 0x00}));
  EXPECT_THROW(swf::DefineSprite(4, 1, {swf::SetBackgroundColor({})}), std::invalid_argument);
}

TEST(MovieFile, HeaderAndCompression) {
  swf::MovieHeader header;
  header.frame_size = {0, 9000, 0, 5880};
  header.frame_count = 2;
  const std::vector<swf::Tag> tags = {swf::FileAttributes(false), swf::ShowFrame(),
                                      swf::ShowFrame()};
  const Bytes plain = swf::EncodeMovie(header, tags);
  ASSERT_GE(plain.size(), 8u);
  EXPECT_EQ(Bytes(plain.begin(), plain.begin() + 4), (Bytes{'F', 'W', 'S', 8}));
  EXPECT_EQ(plain[4] | (plain[5] << 8) | (plain[6] << 16) | (plain[7] << 24),
            static_cast<int>(plain.size()));
  // RECT (9 bytes: 15-bit fields), rate 24.0, two frames, the tags and the End tag.
  EXPECT_EQ(plain[8 + 9], 0x00);
  EXPECT_EQ(plain[8 + 10], 24);
  EXPECT_EQ(plain[8 + 11], 2);
  EXPECT_EQ(Bytes(plain.end() - 2, plain.end()), (Bytes{0x00, 0x00}));

  header.compressed = true;
  const Bytes packed = swf::EncodeMovie(header, tags);
  EXPECT_EQ(packed[0], 'C');
  EXPECT_EQ(Bytes(packed.begin() + 4, packed.begin() + 8),
            Bytes(plain.begin() + 4, plain.begin() + 8));
  Bytes body(plain.size() - 8);
  uLongf size = static_cast<uLongf>(body.size());
  ASSERT_EQ(
      uncompress(body.data(), &size, packed.data() + 8, static_cast<uLong>(packed.size() - 8)),
      Z_OK);
  EXPECT_EQ(body, Bytes(plain.begin() + 8, plain.end()));
  EXPECT_THROW(swf::EncodeMovie(header, {swf::End()}), std::invalid_argument);
}

}  // namespace

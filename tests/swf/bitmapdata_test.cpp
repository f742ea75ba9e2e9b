// BitmapData's painting methods as scripts call them: colour transforms,
// channel and pixel copies, flood fills and the colour matrix filter, each
// read back pixel by pixel with getPixel32.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "movie_traces.h"
#include "swf_builder.h"

namespace swftest {
namespace {

// A name (a string pushed), a number, or the value of a variable.
struct Var {
  std::string name;
};
using Item = std::variant<std::string, double, Var>;

constexpr std::uint8_t kGetVariable = 0x1C, kSetVariable = 0x1D, kGetMember = 0x4E,
                       kCallMethod = 0x52, kNewMethod = 0x53, kTrace = 0x26, kPop = 0x17;

void PushOne(Actions& a, const Item& item) {
  if (const auto* s = std::get_if<std::string>(&item)) {
    a.PushString(*s);
    return;
  }
  if (const auto* v = std::get_if<Var>(&item)) {
    a.PushString(v->name).Op(kGetVariable);
    return;
  }
  // Doubles are written as two little-endian halves, high word first.
  double d = std::get<double>(item);
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  Bytes payload{6};
  for (int shift : {32, 40, 48, 56, 0, 8, 16, 24}) {
    payload.push_back(static_cast<std::uint8_t>(bits >> shift));
  }
  a.Raw(0x96, payload);
}

// Leaves object.method(args...) (or new flash.X.Y(args...)) on the stack.
void Arguments(Actions& a, const std::vector<Item>& args) {
  for (auto it = args.rbegin(); it != args.rend(); ++it) {
    PushOne(a, *it);
  }
  PushOne(a, static_cast<double>(args.size()));
}

// var = new flash.<package>.<cls>(args...)
void New(Actions& a, const std::string& var, const std::string& package, const std::string& cls,
         const std::vector<Item>& args) {
  PushOne(a, var);
  Arguments(a, args);
  PushOne(a, Var{"flash"});
  PushOne(a, package);
  a.Op(kGetMember);
  PushOne(a, cls);
  a.Op(kNewMethod).Op(kSetVariable);
}

void Call(Actions& a, const std::string& object, const std::string& method,
          const std::vector<Item>& args) {
  Arguments(a, args);
  PushOne(a, Var{object});
  PushOne(a, method);
  a.Op(kCallMethod);
}

// Traces getPixel32(x, y) of each place, as unsigned hexadecimal is not at
// hand: the traced number is the signed one.
void TracePixels(Actions& a, const std::string& bitmap,
                 const std::vector<std::pair<int, int>>& at) {
  for (auto [x, y] : at) {
    Call(a, bitmap, "getPixel32", {static_cast<double>(x), static_cast<double>(y)});
    a.Op(kTrace);
  }
}

std::string Signed(std::uint32_t argb) {
  return std::to_string(static_cast<std::int32_t>(argb));
}

Item Colour(std::uint32_t argb) {
  return static_cast<double>(argb);
}

TEST(BitmapDataPaint, ColorTransformWorksInFixedPointAndSaturatesAtTheEnd) {
  struct Case {
    const char* what;
    std::vector<double> ct;  // multipliers r g b a, offsets r g b a
    std::uint32_t before, after;
  } cases[] = {
      {"offsets add and clamp", {1, 1, 1, 1, 50, -50, 300, 0}, 0xFF804020, 0xFFB20EFF},
      {"multipliers scale", {0.5, 2, 1, 1, 0, 0, 0, 0}, 0xFF804020, 0xFF408020},
      {"the sum saturates only at the end",
       {127.99609375, 1, 1, 1, -16255, 0, 0, 0},
       0xFFC00000,
       0xFFFF0000},
      {"alpha alone raised changes nothing", {1, 1, 1, 2, 0, 0, 0, 0}, 0x80FF0000, 0x80FF0000},
      {"alpha lowered", {1, 1, 1, 0.5, 0, 0, 0, 0}, 0xFFFF0000, 0x7FFF0000},
      {"no alpha gains none", {1, 1, 1, 1, 0, 0, 0, 50}, 0x00000000, 0x00000000},
  };
  for (const Case& c : cases) {
    Actions a;
    New(a, "b", "display", "BitmapData", {2.0, 1.0, 1.0, Colour(c.before)});
    std::vector<Item> ct(c.ct.begin(), c.ct.end());
    New(a, "ct", "geom", "ColorTransform", ct);
    New(a, "r", "geom", "Rectangle", {0.0, 0.0, 1.0, 1.0});
    Call(a, "b", "colorTransform", {Var{"r"}, Var{"ct"}});
    a.Op(kTrace);
    TracePixels(a, "b", {{0, 0}, {1, 0}});
    EXPECT_EQ(TracesOfFrames({a}),
              (std::vector<std::string>{"0", Signed(c.after), Signed(c.before)}))
        << c.what;
  }
}

TEST(BitmapDataPaint, CopyChannelMovesOneChannelAndOpaqueBitmapsKeepTheirAlpha) {
  struct Case {
    bool transparent;
    double from, to;
    std::uint32_t before, after;
  } cases[] = {
      {true, 1, 4, 0xFF112233, 0xFF112211},   // red into blue
      {true, 8, 2, 0xFF112233, 0xFF11FF33},   // alpha into green
      {true, 4, 8, 0xFFFF00FF, 0x33FF00FF},   // blue into alpha
      {false, 4, 8, 0xFF112233, 0xFF112233},  // an opaque bitmap has no alpha to write
      {true, 3, 4, 0xFF112233, 0xFF112233},   // two channels at once name none
  };
  for (const Case& c : cases) {
    Actions a;
    New(a, "s", "display", "BitmapData", {1.0, 1.0, 1.0, Colour(0xFF112233)});
    New(a, "d", "display", "BitmapData", {1.0, 1.0, c.transparent ? 1.0 : 0.0, Colour(c.before)});
    New(a, "r", "geom", "Rectangle", {0.0, 0.0, 1.0, 1.0});
    New(a, "p", "geom", "Point", {0.0, 0.0});
    Call(a, "d", "copyChannel", {Var{"s"}, Var{"r"}, Var{"p"}, c.from, c.to});
    a.Op(kTrace);
    TracePixels(a, "d", {{0, 0}});
    EXPECT_EQ(TracesOfFrames({a}), (std::vector<std::string>{"0", Signed(c.after)}))
        << c.from << " -> " << c.to;
  }
}

TEST(BitmapDataPaint, CopyPixelsPlacesTheRectangleAtThePointAndClipsToBoth) {
  Actions a;
  New(a, "s", "display", "BitmapData", {2.0, 2.0, 1.0, Colour(0xFF0000FF)});
  Call(a, "s", "setPixel32", {1.0, 1.0, Colour(0x80FF0000)});
  a.Op(kPop);
  New(a, "d", "display", "BitmapData", {3.0, 3.0, 1.0, Colour(0xFF00FF00)});
  New(a, "r", "geom", "Rectangle", {1.0, 1.0, 5.0, 5.0});
  New(a, "p", "geom", "Point", {2.0, 0.0});
  Call(a, "d", "copyPixels", {Var{"s"}, Var{"r"}, Var{"p"}});
  a.Op(kTrace);
  TracePixels(a, "d", {{2, 0}, {1, 0}, {2, 1}});
  // With mergeAlpha the half-transparent red lies over the green.
  New(a, "e", "display", "BitmapData", {1.0, 1.0, 1.0, Colour(0xFF00FF00)});
  New(a, "o", "geom", "Point", {0.0, 0.0});
  Call(a, "e", "copyPixels", {Var{"s"}, Var{"r"}, Var{"o"}, Var{"u"}, Var{"u"}, 1.0});
  a.Op(kPop);
  TracePixels(a, "e", {{0, 0}});
  // A source that is not a bitmap is named by its code.
  Call(a, "d", "copyPixels", {Var{"r"}, Var{"r"}, Var{"p"}});
  a.Op(kTrace);
  EXPECT_EQ(TracesOfFrames({a}),
            (std::vector<std::string>{"0", Signed(0x80FF0000), Signed(0xFF00FF00),
                                      Signed(0xFF00FF00), Signed(0xFF807F00), "-2"}));
}

TEST(BitmapDataPaint, FloodFillTakesTheJoinedPixelsOfOneColourOnly) {
  // A 4x3 bitmap with a wall of blue in column 1 except at the bottom.
  Actions a;
  New(a, "b", "display", "BitmapData", {4.0, 3.0, 0.0, Colour(0xFFFFFFFF)});
  for (double y : {0.0, 1.0}) {
    Call(a, "b", "setPixel", {1.0, y, Colour(0x0000FF)});
    a.Op(kPop);
  }
  Call(a, "b", "setPixel", {3.0, 0.0, Colour(0x0000FF)});
  a.Op(kPop);
  Call(a, "b", "floodFill", {0.0, 0.0, Colour(0xFFFF0000)});
  a.Op(kTrace);
  TracePixels(a, "b", {{0, 0}, {1, 0}, {2, 0}, {3, 2}, {3, 0}});
  // Outside the bitmap nothing happens.
  Call(a, "b", "floodFill", {9.0, 9.0, Colour(0xFF00FF00)});
  a.Op(kTrace);
  EXPECT_EQ(
      TracesOfFrames({a}),
      (std::vector<std::string>{"0", Signed(0xFFFF0000), Signed(0xFF0000FF), Signed(0xFFFF0000),
                                Signed(0xFFFF0000), Signed(0xFF0000FF), "0"}));
}

TEST(BitmapDataPaint, FloodFillOfALargeBitmapDoesNotRecurse) {
  Actions a;
  New(a, "b", "display", "BitmapData", {2880.0, 2880.0, 0.0, Colour(0xFF000000)});
  Call(a, "b", "floodFill", {1440.0, 1440.0, Colour(0xFF00FF00)});
  a.Op(kTrace);
  TracePixels(a, "b", {{0, 0}, {2879, 2879}});
  EXPECT_EQ(TracesOfFrames({a}),
            (std::vector<std::string>{"0", Signed(0xFF00FF00), Signed(0xFF00FF00)}));
}

TEST(BitmapDataPaint, ApplyFilterWorksAColourMatrixFromTheSource) {
  Actions a;
  New(a, "s", "display", "BitmapData", {1.0, 1.0, 1.0, Colour(0xFF102030)});
  New(a, "d", "display", "BitmapData", {1.0, 1.0, 1.0, Colour(0)});
  // Swaps red and blue, halves green, adds 16 to alpha's row (clamped).
  std::vector<Item> rows;
  for (double v : {0.0, 0.0, 1.0, 0.0, 0.0,  //
                   0.0, 0.5, 0.0, 0.0, 0.0,  //
                   1.0, 0.0, 0.0, 0.0, 0.0,  //
                   0.0, 0.0, 0.0, 1.0, 16.0}) {
    rows.push_back(v);
  }
  // new Array(...) through the global Array.
  PushOne(a, std::string("m"));
  Arguments(a, rows);
  PushOne(a, std::string("Array"));
  a.Op(0x40).Op(kSetVariable);
  New(a, "f", "filters", "ColorMatrixFilter", {Var{"m"}});
  New(a, "r", "geom", "Rectangle", {0.0, 0.0, 1.0, 1.0});
  New(a, "p", "geom", "Point", {0.0, 0.0});
  Call(a, "d", "applyFilter", {Var{"s"}, Var{"r"}, Var{"p"}, Var{"f"}});
  a.Op(kTrace);
  TracePixels(a, "d", {{0, 0}});
  EXPECT_EQ(TracesOfFrames({a}), (std::vector<std::string>{"0", Signed(0xFF301010)}));
}

TEST(BitmapDataRead, ColourBoundsTestTheStoredColour) {
  // 0xAABBCCDD keeps blue as 0x93 premultiplied (bit 1 set) and reads back
  // 0xDC (bit 1 clear): only the stored colour differs from 0 under mask 2.
  Actions a;
  New(a, "b", "display", "BitmapData", {3.0, 2.0, 1.0, Colour(0xAABBCCDD)});
  for (double mask : {2.0, 1.0}) {
    PushOne(a, std::string("r"));
    Call(a, "b", "getColorBoundsRect", {mask, 0.0, 0.0});
    a.Op(kSetVariable);
    for (const char* field : {"width", "height"}) {
      PushOne(a, Var{"r"});
      PushOne(a, std::string(field));
      a.Op(kGetMember).Op(kTrace);
    }
  }
  // An opaque bitmap's masked colours meet the colour unmasked, alpha left
  // out: under mask 0 no pixel is 0xFF0000, under 255 every one is 0xDD, and
  // under an alpha mask every one is 0xAA000000.
  New(a, "o", "display", "BitmapData", {3.0, 2.0, 0.0, Colour(0xAABBCCDD)});
  const std::pair<double, double> opaque[] = {{0, 0xFF0000}, {255, 221}, {0xFF000000, 0xAA000000}};
  for (auto [mask, colour] : opaque) {
    PushOne(a, std::string("r"));
    Call(a, "o", "getColorBoundsRect", {mask, colour, 1.0});
    a.Op(kSetVariable);
    PushOne(a, Var{"r"});
    PushOne(a, std::string("width"));
    a.Op(kGetMember).Op(kTrace);
  }
  EXPECT_EQ(TracesOfFrames({a}), (std::vector<std::string>{"3", "2", "3", "2", "0", "3", "3"}));
}

TEST(BitmapDataRead, ThresholdTestsAndWritesStoredPremultipliedColours) {
  // 0x12345678 is stored as 0x12040608: its red is 0x04 below 0x33, though
  // it reads back as 0x39. An opaque bitmap takes what is written as it is.
  struct Case {
    const char* operation;
    const char* count;
    std::uint32_t after;
  } cases[] = {
      {"<", "1", 0xAA717171},
      {"?", "1", 0xAA717171},  // an unknown operation tests as "<"
      {">", "0", 0x12040608},  // copySource: the source's pixel as stored
  };
  for (const Case& c : cases) {
    Actions a;
    New(a, "s", "display", "BitmapData", {1.0, 1.0, 1.0, Colour(0x12345678)});
    New(a, "d", "display", "BitmapData", {2.0, 1.0, 0.0, Colour(0xFFBBCCDD)});
    New(a, "r", "geom", "Rectangle", {0.0, 0.0, 1.0, 1.0});
    New(a, "p", "geom", "Point", {0.0, 0.0});
    Call(a, "d", "threshold",
         {Var{"s"}, Var{"r"}, Var{"p"}, std::string(c.operation), Colour(0x33333333),
          Colour(0xAAAAAAAA), Colour(0x00FF0000), 1.0});
    a.Op(kTrace);
    TracePixels(a, "d", {{0, 0}, {1, 0}});
    EXPECT_EQ(TracesOfFrames({a}),
              (std::vector<std::string>{c.count, Signed(c.after), Signed(0xFFBBCCDD)}))
        << c.operation;
  }
}

}  // namespace
}  // namespace swftest

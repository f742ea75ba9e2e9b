// The drawing methods of MovieClip.prototype: lineStyle, beginFill,
// beginGradientFill, lineGradientStyle, moveTo, lineTo, curveTo, endFill and
// clear. Coordinates are the clip's own pixels; the drawing keeps twips.

#include <algorithm>
#include <cmath>

#include "avm1_machine.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

// Turns script arguments into twips, colours, fills and line styles, and hands them to the Drawing
// that a clip owns. InstallDrawing registers each method through one wrapper, which finds the clip
// behind the script's object, makes its Drawing on first use and then runs the method's own body.
// The bodies use the readers above them, which do all the conversion, so Drawing receives finished
// values. An empty optional has two meanings here: from ReadGradient it means the call changes
// nothing, while passed to BeginFill or SetLineStyle it means no fill or no line.
constexpr std::size_t kMaxGradientStops = 15;

// Makes the drawing on first use. The wrapper calls this before a method looks at its arguments,
// so even a lineTo with too few of them leaves the clip with an empty Drawing.
Drawing& DrawingOf(MovieClip& clip) {
  if (!clip.drawing) {
    clip.drawing = std::make_unique<Drawing>();
  }
  return *clip.drawing;
}

// A pixel is 20 twips and fractions are cut toward zero: 1.99 pixels is 39.8, stored as 39. The
// clamp to 2e9 keeps the cast inside 32 bits, and NaN or infinity becomes 0.
std::int32_t PixelsToTwips(double pixels) {
  double twips = pixels * 20;
  return std::isfinite(twips) ? static_cast<std::int32_t>(std::clamp(twips, -2e9, 2e9)) : 0;
}

// The braces fix the order of evaluation, so x is converted before y, which a script can notice
// through valueOf. The caller checks that both arguments exist.
IntPoint PointArg(Machine& m, const std::vector<Value>& args, std::size_t at) {
  return {PixelsToTwips(m.ArgNumber(args, at)), PixelsToTwips(m.ArgNumber(args, at + 1))};
}

// The colour is 0xRRGGBB and bits above the low 24 are dropped. Alpha is a percentage, opaque when
// undefined, and is cut to a byte: 50 gives 127.5, stored as 127.
Rgba ColorArg(Machine& m, const Value& rgb, const Value& alpha) {
  std::uint32_t c = ToUint32(m.ToNumber(rgb));
  double a = alpha.is_undefined() ? 100 : m.ToNumber(alpha);
  // Positive infinity counts as 100; negative infinity and NaN fail the comparison and count as 0.
  a = std::isfinite(a) ? std::clamp(a, 0.0, 100.0) : (a > 0 ? 100 : 0);
  return {static_cast<std::uint8_t>(c >> 16 & 0xFF), static_cast<std::uint8_t>(c >> 8 & 0xFF),
          static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>(a * 255 / 100)};
}

double FiniteOr(double v, double fallback) {
  return std::isfinite(v) ? v : fallback;
}

// A gradient's matrix from a script's object, in pixels: either a, b, c, d,
// tx, ty, or matrixType "box" with x, y, w, h and r (radians). The gradient
// square is 1638.4 pixels wide.
Matrix GradientMatrix(Machine& m, const Value& object) {
  // A missing or unreadable number counts as 0, so a partial object still gives a finite matrix.
  auto number = [&](const char* name) { return FiniteOr(m.ToNumber(m.Get(object, name)), 0); };
  Matrix out;
  if (m.ToString(m.Get(object, "matrixType")) == "box") {
    double w = number("w"), h = number("h"), r = number("r");
    // The scales map the 1638.4 pixel square onto the box: a width of 163.84 gives 0.1.
    double sx = w / 1638.4, sy = h / 1638.4;
    out.a = std::cos(r) * sx;
    out.b = std::sin(r) * sx;
    out.c = -std::sin(r) * sy;
    out.d = std::cos(r) * sy;
    // The gradient square is centred on its origin, so the translation is the middle of the box,
    // in twips: x 10 and w 100 give (10 + 50) * 20 = 1200.
    out.tx = (number("x") + w / 2) * 20;
    out.ty = (number("y") + h / 2) * 20;
    return out;
  }
  // Here a to d are taken as they are, as scales of the gradient square, and only the translation
  // is changed from pixels to twips.
  out.a = number("a");
  out.b = number("b");
  out.c = number("c");
  out.d = number("d");
  out.tx = number("tx") * 20;
  out.ty = number("ty") * 20;
  return out;
}

// beginGradientFill and lineGradientStyle take the same arguments: type,
// colors, alphas, ratios, matrix and optionally spread, interpolation and
// focal point. Anything the player does not accept leaves things as they were.
std::optional<FillStyle> ReadGradient(Machine& m, const std::vector<Value>& args) {
  if (args.size() < 5 || args.size() > 8 || !args[1].is_object() || !args[2].is_object() ||
      !args[3].is_object() || !args[4].is_object()) {
    return std::nullopt;
  }
  std::string type = m.ToString(args[0]);
  if (type != "linear" && type != "radial") {
    return std::nullopt;
  }
  // NaN, negative and infinite lengths count as 0, and the limit of 1e6 keeps the cast in range.
  auto length = [&](const Value& array) {
    double n = m.ToNumber(m.Get(array, "length"));
    return std::isfinite(n) && n > 0 ? static_cast<std::size_t>(std::min(n, 1e6)) : 0;
  };
  std::size_t count = length(args[1]);
  // The lengths are compared before the stop limit applies, so three lists of 20 are accepted and
  // their first 15 entries used.
  if (count == 0 || count != length(args[2]) || count != length(args[3])) {
    return std::nullopt;
  }
  FillStyle fill;
  fill.kind = type == "linear" ? FillKind::LinearGradient : FillKind::RadialGradient;
  for (std::size_t i = 0; i < std::min(count, kMaxGradientStops); ++i) {
    std::string index = std::to_string(i);
    double ratio = m.ToNumber(m.Get(args[3], index));
    // Both bounds are open, so -0.5 and 255.9 pass and are stored as 0 and 255. NaN fails both
    // comparisons, passes as well, and becomes 0 below. One bad ratio refuses the whole gradient.
    if (ratio <= -1 || ratio >= 256) {
      return std::nullopt;
    }
    GradientStop stop;
    stop.ratio = static_cast<std::uint8_t>(std::clamp(FiniteOr(ratio, 0), 0.0, 255.0));
    stop.color = ColorArg(m, m.Get(args[1], index), m.Get(args[2], index));
    fill.gradient.stops.push_back(stop);
  }
  fill.matrix = GradientMatrix(m, args[4]);
  std::string spread = args.size() > 5 ? m.ToString(args[5]) : "";
  fill.gradient.spread = spread == "reflect"  ? SpreadMode::Reflect
                         : spread == "repeat" ? SpreadMode::Repeat
                                              : SpreadMode::Pad;
  fill.gradient.linear_rgb = args.size() > 6 && m.ToString(args[6]) == "linearRGB";
  if (fill.kind == FillKind::RadialGradient && args.size() > 7) {
    double focal = std::clamp(FiniteOr(m.ToNumber(args[7]), 0), -1.0, 1.0);
    // A focal point of 0 is the centre, which is what a plain radial gradient already draws, so
    // the kind changes only for another value. Linear gradients never get here.
    if (focal != 0) {
      fill.kind = FillKind::FocalGradient;
      fill.gradient.focal_point = focal;
    }
  }
  return fill;
}

// Needs at least one argument, which lineStyle checks. Each later argument that is left out takes
// the default written beside it: black, opaque, normal scaling, round caps and joins.
LineStyle ReadLineStyle(Machine& m, const std::vector<Value>& args) {
  LineStyle line;
  double thickness = std::clamp(FiniteOr(m.ToNumber(args[0]), 0), 0.0, 255.0);
  // The clamp to 255 keeps the width at 5100 twips or less, well within 16 bits; 1.5 pixels is 30.
  line.width = static_cast<std::uint16_t>(thickness * 20);
  line.color = ColorArg(m, args.size() > 1 ? args[1] : Value::Number(0),
                        args.size() > 2 ? args[2] : Value::Undefined());
  std::string scale = args.size() > 4 ? m.ToString(args[4]) : "normal";
  // Each word names the direction in which the thickness does not scale, "none" names both, and an
  // unknown word acts as "normal".
  line.no_hscale = scale == "none" || scale == "horizontal";
  line.no_vscale = scale == "none" || scale == "vertical";
  std::string caps = args.size() > 5 ? m.ToString(args[5]) : "round";
  line.start_cap = line.end_cap = caps == "none"     ? CapStyle::None
                                  : caps == "square" ? CapStyle::Square
                                                     : CapStyle::Round;
  std::string joints = args.size() > 6 ? m.ToString(args[6]) : "round";
  line.join = joints == "miter"   ? JoinStyle::Miter
              : joints == "bevel" ? JoinStyle::Bevel
                                  : JoinStyle::Round;
  if (args.size() > 7) {
    // The limit is stored whatever the join is. A value that is not finite reads as 3, and without
    // the argument the LineStyle default stays.
    line.miter_limit = std::clamp(FiniteOr(m.ToNumber(args[7]), 3), 1.0, 255.0);
  }
  return line;
}

}  // namespace

void Machine::InstallDrawing() {
  auto method = [this](const char* name, auto body) {
    // The body is captured by value because the native outlives this function. When the script's
    // object is no clip, the arguments are not converted at all, and either way the script gets
    // undefined.
    Native(clip_proto, name, [body](Machine& m, const Value& self, std::vector<Value>& args) {
      if (MovieClip* clip = m.ClipOf(self)) {
        body(m, DrawingOf(*clip), args);
      }
      return Value::Undefined();
    });
  };
  method("lineStyle", [](Machine& m, Drawing& d, std::vector<Value>& args) {
    if (args.empty() || args[0].is_undefined()) {
      d.SetLineStyle(std::nullopt);
    } else {
      d.SetLineStyle(ReadLineStyle(m, args));
    }
  });
  method("lineGradientStyle", [](Machine& m, Drawing& d, std::vector<Value>& args) {
    // A refused gradient leaves the current line as it is.
    if (std::optional<FillStyle> fill = ReadGradient(m, args)) {
      d.SetLineFill(*fill);
    }
  });
  method("beginFill", [](Machine& m, Drawing& d, std::vector<Value>& args) {
    if (args.empty() || args[0].is_undefined()) {
      d.BeginFill(std::nullopt);
      return;
    }
    FillStyle fill;
    fill.color = ColorArg(m, args[0], args.size() > 1 ? args[1] : Value::Undefined());
    d.BeginFill(fill);
  });
  method("beginGradientFill", [](Machine& m, Drawing& d, std::vector<Value>& args) {
    // No argument sets no fill, as in beginFill, but a gradient that ReadGradient refuses keeps
    // the current fill. So a bare call and a call with just "linear" behave differently.
    if (args.empty() || args[0].is_undefined()) {
      d.BeginFill(std::nullopt);
    } else if (std::optional<FillStyle> fill = ReadGradient(m, args)) {
      d.BeginFill(fill);
    }
  });
  method("moveTo", [](Machine& m, Drawing& d, std::vector<Value>& args) {
    // A call with too few coordinates is ignored rather than filled up with zeros.
    if (args.size() >= 2) {
      d.MoveTo(PointArg(m, args, 0));
    }
  });
  method("lineTo", [](Machine& m, Drawing& d, std::vector<Value>& args) {
    if (args.size() >= 2) {
      d.LineTo(PointArg(m, args, 0));
    }
  });
  method("curveTo", [](Machine& m, Drawing& d, std::vector<Value>& args) {
    if (args.size() >= 4) {
      // The first pair is the control point and the second is the end of the curve.
      d.CurveTo(PointArg(m, args, 0), PointArg(m, args, 2));
    }
  });
  method("endFill", [](Machine&, Drawing& d, std::vector<Value>&) { d.EndFill(); });
  method("clear", [](Machine&, Drawing& d, std::vector<Value>&) { d.Clear(); });
}

}  // namespace quellwin::swf

// flash.geom.Point and flash.geom.Rectangle: plain objects with x, y (and
// width, height) fields, the derived edges as getters on the prototype.

#include <cmath>

#include "avm1_xml.h"

namespace quellwin::swf {
namespace {

// Script handles for Point, held so that natives can build and recognise Points without looking
// the class up by name again. InstallPoint fills it, and the natives keep their own copies. The
// pointers are plain references that this struct does not own.
struct Geom {
  Object* point_proto = nullptr;
  Object* point_ctor = nullptr;
};

Value Num(double v) {
  return Value::Number(v);
}

// Reads a field and converts it to a number, so a field holding the string "3" counts as 3.
// Natives that copy a field unchanged use Get directly instead.
double N(Machine& m, const Value& o, const char* field) {
  return m.ToNumber(m.Get(o, field));
}

// Builds the object from the stored prototype and writes the fields itself, without running the
// script constructor. The values go in unconverted, so callers that do arithmetic wrap their
// results in Num, while callers that copy pass the raw field.
Value NewPoint(Machine& m, const Geom& g, Value x, Value y) {
  Object* p = m.NewObject(g.point_proto);
  m.Put(Value::Obj(p), "x", std::move(x));
  m.Put(Value::Obj(p), "y", std::move(y));
  return Value::Obj(p);
}

// Scripts may pass fewer arguments than a native expects; a missing one reads as undefined instead
// of running past the end of the vector.
Value Arg(const std::vector<Value>& args, std::size_t i) {
  return i < args.size() ? args[i] : Value::Undefined();
}

void InstallPoint(Machine& m, Object* package, Geom& g) {
  Object* proto = m.NewObject(m.object_proto);
  Object* ctor = m.NewFunction([](Machine& mm, const Value& self, std::vector<Value>& args) {
    if (self.is_object()) {
      // The zero default applies only when there are no arguments at all: new Point() is (0, 0),
      // but new Point(5) has x 5 and y undefined.
      mm.Put(self, "x", args.empty() ? Num(0) : args[0]);
      mm.Put(self, "y", args.empty() ? Num(0) : Arg(args, 1));
    }
    return Value::Undefined();
  });
  m.Define(proto, "constructor", Value::Obj(ctor));
  m.Define(ctor, "prototype", Value::Obj(proto));
  g.point_proto = proto;
  g.point_ctor = ctor;
  KeepAlive(m, proto);
  KeepAlive(m, ctor);
  m.Put(Value::Obj(package), "Point", Value::Obj(ctor));
  // The natives run long after this call, while g refers to a local of InstallGeom, so they
  // capture this copy by value. It has to be taken after both pointers are set above.
  Geom geom = g;
  m.Native(proto, "toString", [](Machine& mm, const Value& self, std::vector<Value>&) {
    return Value::String("(x=" + mm.ToString(mm.Get(self, "x")) +
                         ", y=" + mm.ToString(mm.Get(self, "y")) + ")");
  });
  // One body serves both methods, with sign as the factor on the argument: (5, 7) subtract (2, 3)
  // gives 5 + -1 * 2 = 3 and 7 + -1 * 3 = 4. The answer is a new Point and self stays as it was.
  for (int sign : {1, -1}) {
    m.Native(proto, sign > 0 ? "add" : "subtract",
             [geom, sign](Machine& mm, const Value& self, std::vector<Value>& args) {
               Value o = Arg(args, 0);
               return NewPoint(mm, geom, Num(N(mm, self, "x") + sign * N(mm, o, "x")),
                               Num(N(mm, self, "y") + sign * N(mm, o, "y")));
             });
  }
  m.Native(proto, "equals", [geom](Machine& mm, const Value& self, std::vector<Value>& args) {
    Value o = Arg(args, 0);
    // A plain object with the same x and y is not equal; it has to be an instance of this
    // constructor. The fields then compare as numbers, so a Point with a NaN coordinate does not
    // even equal itself.
    if (!mm.InstanceOf(o, geom.point_ctor)) {
      return Value::Bool(false);
    }
    return Value::Bool(mm.ToBoolean(
        Value::Bool(N(mm, o, "x") == N(mm, self, "x") && N(mm, o, "y") == N(mm, self, "y"))));
  });
  m.Native(proto, "clone", [geom](Machine& mm, const Value& self, std::vector<Value>&) {
    return NewPoint(mm, geom, mm.Get(self, "x"), mm.Get(self, "y"));
  });
  // Changes self in place and answers undefined, unlike add, which leaves self alone and returns a
  // new Point.
  m.Native(proto, "offset", [](Machine& mm, const Value& self, std::vector<Value>& args) {
    mm.Put(self, "x", Num(N(mm, self, "x") + mm.ToNumber(Arg(args, 0))));
    mm.Put(self, "y", Num(N(mm, self, "y") + mm.ToNumber(Arg(args, 1))));
    return Value::Undefined();
  });
  m.Native(proto, "normalize", [](Machine& mm, const Value& self, std::vector<Value>& args) {
    Value x = mm.Get(self, "x"), y = mm.Get(self, "y");
    // Tests the stored type and converts nothing, so a Point whose x is the string "3" is left
    // untouched here, although add or offset would take it as 3.
    if (!x.is_number() || !y.is_number()) {
      return Value::Undefined();
    }
    double length = std::hypot(x.number, y.number);
    // A zero length has no direction and would divide by zero, so such a Point stays as it is; a
    // NaN length fails the test as well. For (3, 4) and an argument of 10 the length is 5 and f is
    // 2, which gives (6, 8).
    if (length > 0) {
      double f = mm.ToNumber(Arg(args, 0)) / length;
      mm.Put(self, "x", Num(x.number * f));
      mm.Put(self, "y", Num(y.number * f));
    }
    return Value::Undefined();
  });
  // Worked out from x and y at each read, so it cannot go stale when a script or offset changes a
  // field.
  m.Accessor(
      proto, "length",
      [](Machine& mm, const Value& self, std::vector<Value>&) {
        double x = N(mm, self, "x"), y = N(mm, self, "y");
        return Num(std::sqrt(x * x + y * y));
      },
      {}, kDontEnum);
  m.Native(ctor, "distance", [](Machine& mm, const Value&, std::vector<Value>& args) {
    Value a = Arg(args, 0);
    if (!a.is_object()) {
      return Value::Undefined();
    }
    // Goes through the subtract method that the first argument has at run time, so a script's own
    // override takes part. For (1, 1) and (4, 5) the difference is (-3, -4) and its length 5.
    return mm.Get(mm.CallMethod(a, "subtract", {Arg(args, 1)}), "length");
  });
  m.Native(ctor, "interpolate", [geom](Machine& mm, const Value&, std::vector<Value>& args) {
    Value a = Arg(args, 0), b = Arg(args, 1);
    double f = mm.ToNumber(Arg(args, 2));
    // The factor runs from the second point to the first: 1 gives a, 0 gives b, and 0.25 between
    // a.x = 10 and b.x = 0 gives 2.5. It is not clamped, so values outside 0 to 1 land beyond the
    // two points.
    return NewPoint(mm, geom, Num(N(mm, b, "x") + f * (N(mm, a, "x") - N(mm, b, "x"))),
                    Num(N(mm, b, "y") + f * (N(mm, a, "y") - N(mm, b, "y"))));
  });
  m.Native(ctor, "polar", [geom](Machine& mm, const Value&, std::vector<Value>& args) {
    // The angle is in radians, as std::cos and std::sin take it.
    double length = mm.ToNumber(Arg(args, 0)), angle = mm.ToNumber(Arg(args, 1));
    return NewPoint(mm, geom, Num(length * std::cos(angle)), Num(length * std::sin(angle)));
  });
}

// A numeric snapshot of a rectangle object. Changes to it reach the script object only through
// PutBox.
struct Box {
  double x, y, w, h;
  double right() const { return x + w; }
  double bottom() const { return y + h; }
};

// Accepts any value with these four fields, not just a Rectangle. The braces make C++ evaluate the
// reads from left to right, which keeps the order of script visible conversions fixed.
Box BoxOf(Machine& m, const Value& r) {
  return {N(m, r, "x"), N(m, r, "y"), N(m, r, "width"), N(m, r, "height")};
}

void PutBox(Machine& m, const Value& r, const Box& b) {
  m.Put(r, "x", Num(b.x));
  m.Put(r, "y", Num(b.y));
  m.Put(r, "width", Num(b.w));
  m.Put(r, "height", Num(b.h));
}

// Containment answers undefined when a coordinate is not a number.
Value Contains(const Box& b, double x, double y) {
  // Only the point is tested here. A NaN in the box makes a comparison below fail, so the answer
  // is then false, not undefined.
  if (std::isnan(x) || std::isnan(y)) {
    return Value::Undefined();
  }
  // Left and top edges belong to the box, right and bottom do not: with x 0 and width 10, 0 is
  // inside and 10 is outside. A box of zero width or height therefore contains nothing.
  return Value::Bool(x >= b.x && x < b.right() && y >= b.y && y < b.bottom());
}

void InstallRectangleMethods(Machine& m, Object* proto, Object* ctor) {
  m.Native(proto, "equals", [ctor](Machine& mm, const Value& self, std::vector<Value>& args) {
    Value o = Arg(args, 0);
    if (!mm.InstanceOf(o, ctor)) {
      return Value::Bool(false);
    }
    Box a = BoxOf(mm, self), b = BoxOf(mm, o);
    return Value::Bool(a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h);
  });
  m.Native(proto, "contains", [](Machine& mm, const Value& self, std::vector<Value>& args) {
    return Contains(BoxOf(mm, self), mm.ToNumber(Arg(args, 0)), mm.ToNumber(Arg(args, 1)));
  });
  m.Native(proto, "containsPoint", [](Machine& mm, const Value& self, std::vector<Value>& args) {
    Value p = Arg(args, 0);
    return Contains(BoxOf(mm, self), N(mm, p, "x"), N(mm, p, "y"));
  });
  m.Native(proto, "containsRectangle",
           [](Machine& mm, const Value& self, std::vector<Value>& args) {
             Box a = BoxOf(mm, self), b = BoxOf(mm, Arg(args, 0));
             if (std::isnan(b.x) || std::isnan(b.y) || std::isnan(b.w) || std::isnan(b.h)) {
               return Value::Undefined();
             }
             // Here all four edges are inclusive, unlike in Contains, so a rectangle contains
             // itself.
             return Value::Bool(b.x >= a.x && b.y >= a.y && b.right() <= a.right() &&
                                b.bottom() <= a.bottom());
           });
  auto inflate = [](Machine& mm, const Value& self, double dx, double dy) {
    Box b = BoxOf(mm, self);
    // The origin moves out by the amount and the extent grows by twice as much, which keeps the
    // centre: x 10 and width 20 with dx 5 become x 5 and width 30. Negative amounts shrink, and
    // nothing stops the extent from going below zero.
    PutBox(mm, self, {b.x - dx, b.y - dy, b.w + 2 * dx, b.h + 2 * dy});
    return Value::Undefined();
  };
  m.Native(proto, "inflate", [inflate](Machine& mm, const Value& self, std::vector<Value>& args) {
    return inflate(mm, self, mm.ToNumber(Arg(args, 0)), mm.ToNumber(Arg(args, 1)));
  });
  m.Native(proto, "inflatePoint",
           [inflate](Machine& mm, const Value& self, std::vector<Value>& args) {
             Value p = Arg(args, 0);
             return inflate(mm, self, N(mm, p, "x"), N(mm, p, "y"));
           });
  auto offset = [](Machine& mm, const Value& self, double dx, double dy) {
    // Writes the origin only, so width and height keep their stored values, while inflate rewrites
    // all four fields as numbers.
    mm.Put(self, "x", Num(N(mm, self, "x") + dx));
    mm.Put(self, "y", Num(N(mm, self, "y") + dy));
    return Value::Undefined();
  };
  m.Native(proto, "offset", [offset](Machine& mm, const Value& self, std::vector<Value>& args) {
    return offset(mm, self, mm.ToNumber(Arg(args, 0)), mm.ToNumber(Arg(args, 1)));
  });
  m.Native(proto, "offsetPoint",
           [offset](Machine& mm, const Value& self, std::vector<Value>& args) {
             Value p = Arg(args, 0);
             return offset(mm, self, N(mm, p, "x"), N(mm, p, "y"));
           });
  // Comparisons written so that a coordinate that is not a number wins.
  auto intersection = [](Machine& mm, const Value& self, const Value& other) {
    Box a = BoxOf(mm, self), b = BoxOf(mm, other);
    // The overlap runs from the larger of the near edges to the smaller of the far ones: (0, 0,
    // 10, 10) and (5, 5, 10, 10) give 5 to 10 on both axes, so (5, 5, 5, 5).
    double x0 = a.x > b.x ? a.x : b.x, y0 = a.y > b.y ? a.y : b.y;
    double x1 = a.right() < b.right() ? a.right() : b.right();
    double y1 = a.bottom() < b.bottom() ? a.bottom() : b.bottom();
    // Rectangles that merely touch have x1 equal to x0 and count as no overlap. The test is
    // negated so that a NaN edge, for which every comparison is false, also ends in the zero box.
    if (!(x1 > x0 && y1 > y0)) {
      return Box{0, 0, 0, 0};
    }
    return Box{x0, y0, x1 - x0, y1 - y0};
  };
  m.Native(proto, "intersection",
           [ctor, intersection](Machine& mm, const Value& self, std::vector<Value>& args) {
             Box b = intersection(mm, self, Arg(args, 0));
             return mm.Construct(Value::Obj(ctor), {Num(b.x), Num(b.y), Num(b.w), Num(b.h)});
           });
  m.Native(proto, "intersects",
           [intersection](Machine& mm, const Value& self, std::vector<Value>& args) {
             Box b = intersection(mm, self, Arg(args, 0));
             // No overlap comes back as the zero box, so a positive size is enough to tell the
             // cases apart.
             return Value::Bool(b.w > 0 && b.h > 0);
           });
  m.Native(proto, "union", [ctor](Machine& mm, const Value& self, std::vector<Value>& args) {
    Box a = BoxOf(mm, self), b = BoxOf(mm, Arg(args, 0));
    // The smallest box around both: (0, 0, 10, 10) and (20, 5, 10, 10) give (0, 0, 30, 15). An
    // empty rectangle gets no special treatment, so its position still stretches the result.
    double x0 = a.x < b.x ? a.x : b.x, y0 = a.y < b.y ? a.y : b.y;
    double x1 = a.right() > b.right() ? a.right() : b.right();
    double y1 = a.bottom() > b.bottom() ? a.bottom() : b.bottom();
    return mm.Construct(Value::Obj(ctor), {Num(x0), Num(y0), Num(x1 - x0), Num(y1 - y0)});
  });
}

void InstallRectangle(Machine& m, Object* package, const Geom& g) {
  Object* proto = m.NewObject(m.object_proto);
  Object* ctor = m.NewFunction([](Machine& mm, const Value& self, std::vector<Value>& args) {
    if (self.is_object()) {
      const char* fields[] = {"x", "y", "width", "height"};
      for (std::size_t i = 0; i < 4; ++i) {
        // As with Point, zeros are used only for a call without arguments; new Rectangle(1, 2)
        // leaves width and height undefined.
        mm.Put(self, fields[i], args.empty() ? Num(0) : Arg(args, i));
      }
    }
    return Value::Undefined();
  });
  m.Define(proto, "constructor", Value::Obj(ctor));
  m.Define(ctor, "prototype", Value::Obj(proto));
  m.Put(Value::Obj(package), "Rectangle", Value::Obj(ctor));
  KeepAlive(m, ctor);
  m.Native(proto, "toString", [](Machine& mm, const Value& self, std::vector<Value>&) {
    return Value::String("(x=" + mm.ToString(mm.Get(self, "x")) +
                         ", y=" + mm.ToString(mm.Get(self, "y")) +
                         ", w=" + mm.ToString(mm.Get(self, "width")) +
                         ", h=" + mm.ToString(mm.Get(self, "height")) + ")");
  });
  m.Native(proto, "clone", [ctor](Machine& mm, const Value& self, std::vector<Value>&) {
    // Four arguments are passed even if the fields are undefined, so the constructor copies them
    // and does not fall back to zeros.
    return mm.Construct(Value::Obj(ctor), {mm.Get(self, "x"), mm.Get(self, "y"),
                                           mm.Get(self, "width"), mm.Get(self, "height")});
  });
  m.Native(proto, "isEmpty", [](Machine& mm, const Value& self, std::vector<Value>&) {
    // Written as "not greater than zero" so that a NaN extent counts as empty along with zero and
    // negative ones.
    return Value::Bool(!(N(mm, self, "width") > 0) || !(N(mm, self, "height") > 0));
  });
  m.Native(proto, "setEmpty", [](Machine& mm, const Value& self, std::vector<Value>&) {
    for (const char* f : {"x", "y", "width", "height"}) {
      mm.Put(self, f, Num(0));
    }
    return Value::Undefined();
  });
  InstallRectangleMethods(m, proto, ctor);
  // Edges: moving the left or top edge keeps the opposite one in place.
  struct Edge {
    const char* name;
    const char* origin;
    const char* extent;
    // True for left and top, whose setters move the origin and adjust the extent; false for right
    // and bottom, whose setters change the extent alone.
    bool near;
  };
  for (Edge e : {Edge{"left", "x", "width", true}, Edge{"top", "y", "height", true},
                 Edge{"right", "x", "width", false}, Edge{"bottom", "y", "height", false}}) {
    m.Accessor(
        proto, e.name,
        [e](Machine& mm, const Value& self, std::vector<Value>&) {
          return e.near ? mm.Get(self, e.origin)
                        : Num(N(mm, self, e.origin) + N(mm, self, e.extent));
        },
        [e](Machine& mm, const Value& self, std::vector<Value>& args) {
          Value v = Arg(args, 0);
          if (e.near) {
            // The far edge must be computed before either field is written. With x 10 and width
            // 20, setting left to 15 keeps far at 30, so width becomes 15 and then x becomes 15.
            double far = N(mm, self, e.origin) + N(mm, self, e.extent);
            mm.Put(self, e.extent, Num(far - mm.ToNumber(v)));
            mm.Put(self, e.origin, v);
          } else {
            // With x 10, setting right to 50 makes width 40; a value left of x makes it negative.
            mm.Put(self, e.extent, Num(mm.ToNumber(v) - N(mm, self, e.origin)));
          }
          return Value::Undefined();
        },
        kDontEnum);
  }
  // Moving the top left corner keeps the bottom right one in place.
  m.Accessor(
      proto, "topLeft",
      [g](Machine& mm, const Value& self, std::vector<Value>&) {
        return NewPoint(mm, g, mm.Get(self, "x"), mm.Get(self, "y"));
      },
      [](Machine& mm, const Value& self, std::vector<Value>& args) {
        Value p = Arg(args, 0);
        double x = N(mm, p, "x"), y = N(mm, p, "y");
        // Both extents are updated from the old x and y, so these lines must precede the writes to
        // x and y. For (10, 10, 20, 20) and a new corner (15, 12), width is 20 + 10 - 15 = 15 and
        // height 20 + 10 - 12 = 18.
        mm.Put(self, "width", Num(N(mm, self, "width") + N(mm, self, "x") - x));
        mm.Put(self, "height", Num(N(mm, self, "height") + N(mm, self, "y") - y));
        mm.Put(self, "x", mm.Get(p, "x"));
        mm.Put(self, "y", mm.Get(p, "y"));
        return Value::Undefined();
      },
      kDontEnum);
  m.Accessor(
      proto, "bottomRight",
      [g](Machine& mm, const Value& self, std::vector<Value>&) {
        // The Point is a fresh one, so changing its fields does not resize the rectangle; a script
        // has to assign the property.
        return NewPoint(mm, g, Num(N(mm, self, "x") + N(mm, self, "width")),
                        Num(N(mm, self, "y") + N(mm, self, "height")));
      },
      [](Machine& mm, const Value& self, std::vector<Value>& args) {
        Value p = Arg(args, 0);
        mm.Put(self, "width", Num(N(mm, p, "x") - N(mm, self, "x")));
        mm.Put(self, "height", Num(N(mm, p, "y") - N(mm, self, "y")));
        return Value::Undefined();
      },
      kDontEnum);
  m.Accessor(
      proto, "size",
      [g](Machine& mm, const Value& self, std::vector<Value>&) {
        // The width travels as x and the height as y, both unconverted, and the setter maps them
        // back the same way.
        return NewPoint(mm, g, mm.Get(self, "width"), mm.Get(self, "height"));
      },
      [](Machine& mm, const Value& self, std::vector<Value>& args) {
        Value p = Arg(args, 0);
        mm.Put(self, "width", mm.Get(p, "x"));
        mm.Put(self, "height", mm.Get(p, "y"));
        return Value::Undefined();
      },
      kDontEnum);
}

}  // namespace

void InstallGeom(Machine& m) {
  if (m.version < 8) {
    return;
  }
  // The stubs made the flash packages.
  Value package = m.Get(m.Get(Value::Obj(m.global), "flash"), "geom");
  if (!package.is_object()) {
    return;
  }
  Geom g;
  // Point comes first because it fills g; Rectangle's getters copy g when they are installed and
  // would otherwise hold null pointers.
  InstallPoint(m, package.object, g);
  InstallRectangle(m, package.object, g);
  InstallMatrix(m, package.object);
  InstallColorTransform(m, package.object);
}

}  // namespace quellwin::swf

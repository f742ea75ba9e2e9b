// flash.geom.Matrix: six plain fields a script may set to anything; the
// methods read them as numbers and write numbers back.

#include <cmath>

#include "avm1_xml.h"

namespace quellwin::swf {
namespace {

// This order ties the file together: Read and Write pair their slots with it, constructor
// arguments follow it, and the loops that stop at 4 count on the linear part coming first.
constexpr const char* kFields[] = {"a", "b", "c", "d", "tx", "ty"};

// The defaults are the identity, which is why Affine{} serves for identity(), for inverting a
// singular matrix and for a constructor without arguments. A point maps to x' = a*x + c*y + tx and
// y' = b*x + d*y + ty.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

// Takes a snapshot as doubles, so a method can compute its whole result before Write changes a
// field.
Affine Read(Machine& m, const Value& o) {
  Affine r;
  double* slots[] = {&r.a, &r.b, &r.c, &r.d, &r.tx, &r.ty};
  for (int i = 0; i < 6; ++i) {
    *slots[i] = m.ToNumber(m.Get(o, kFields[i]));
  }
  return r;
}

void Write(Machine& m, const Value& o, const Affine& r) {
  const double values[] = {r.a, r.b, r.c, r.d, r.tx, r.ty};
  for (int i = 0; i < 6; ++i) {
    m.Put(o, kFields[i], Value::Number(values[i]));
  }
}

// This matrix followed by `then`.
Affine Concat(const Affine& m, const Affine& then) {
  // A point goes through m first and `then` second, so m's translation passes through the linear
  // part of `then`. Moving by tx = 10 and then scaling by a = 2 gives tx = 10 * 2 + 0 + 0 = 20.
  return {m.a * then.a + m.b * then.c,
          m.a * then.b + m.b * then.d,
          m.c * then.a + m.d * then.c,
          m.c * then.b + m.d * then.d,
          m.tx * then.a + m.ty * then.c + then.tx,
          m.tx * then.b + m.ty * then.d + then.ty};
}

Affine Box(double sx, double sy, double rotation, double tx, double ty) {
  double cos = std::cos(rotation), sin = std::sin(rotation);
  // Note the pairing: b takes sy and c takes sx. A quarter turn with sx = 2 and sy = 3 gives b = 3
  // and c = -2, with a and d next to zero. With both scales 1 this is a plain rotation, which is
  // how rotate uses it.
  return {cos * sx, sin * sy, -sin * sx, cos * sy, tx, ty};
}

Value Arg(const std::vector<Value>& args, std::size_t i) {
  return i < args.size() ? args[i] : Value::Undefined();
}

// The fallback stands in only for an absent argument; one passed as undefined still goes through
// ToNumber.
double Number(Machine& m, const std::vector<Value>& args, std::size_t i, double fallback) {
  return i < args.size() ? m.ToNumber(args[i]) : fallback;
}

// The class is looked up through the global object on every call, so a Point that a script has put
// in flash.geom is the one constructed.
Value NewPoint(Machine& m, double x, double y) {
  Value geom = m.Get(m.Get(Value::Obj(m.global), "flash"), "geom");
  Value point = geom.is_object() ? m.Get(geom, "Point") : Value::Undefined();
  return m.Construct(point, {Value::Number(x), Value::Number(y)});
}

// Methods that make a new linear part only work on real matrices; lent to a
// plain object they leave it (or its linear part) as it was.
bool IsMatrix(Machine& m, const Value& self, Object* ctor) {
  // The test uses the constructor captured at install time, so rebinding the package's Matrix name
  // does not change which objects pass.
  return m.InstanceOf(self, ctor);
}

void InstallTransforms(Machine& m, Object* proto, Object* ctor) {
  m.Native(proto, "identity", [](Machine& mm, const Value& self, std::vector<Value>&) {
    Write(mm, self, Affine{});
    return Value::Undefined();
  });
  m.Native(proto, "invert", [ctor](Machine& mm, const Value& self, std::vector<Value>&) {
    Affine r = Read(mm, self);
    // With a = 2, d = 4, tx = 6 and the rest 0, det is 8 and the result is a = 0.5, d = 0.25, tx =
    // (0 - 4 * 6) / 8 = -3. A zero det would divide by zero, so that case becomes the identity.
    double det = r.a * r.d - r.b * r.c;
    if (det == 0) {
      Write(mm, self, Affine{});
      return Value::Undefined();
    }
    double nan = std::nan("");
    // A plain object still gets its linear part inverted, but its tx and ty become NaN.
    bool real = IsMatrix(mm, self, ctor);
    Write(
        mm, self,
        {r.d / det, -r.b / det, -r.c / det, r.a / det, real ? (r.c * r.ty - r.d * r.tx) / det : nan,
         real ? (r.b * r.tx - r.a * r.ty) / det : nan});
    return Value::Undefined();
  });
  m.Native(proto, "concat", [](Machine& mm, const Value& self, std::vector<Value>& args) {
    if (!Arg(args, 0).is_object()) {
      return Value::Undefined();
    }
    // Both reads finish before the write, so concatenating a matrix with itself works.
    Write(mm, self, Concat(Read(mm, self), Read(mm, args[0])));
    return Value::Undefined();
  });
  m.Native(proto, "scale", [ctor](Machine& mm, const Value& self, std::vector<Value>& args) {
    if (!IsMatrix(mm, self, ctor)) {
      return Value::Undefined();
    }
    Affine scale{mm.ToNumber(Arg(args, 0)), 0, 0, mm.ToNumber(Arg(args, 1)), 0, 0};
    // The scale is appended after the existing transform, so tx and ty are scaled too.
    Write(mm, self, Concat(Read(mm, self), scale));
    return Value::Undefined();
  });
  m.Native(proto, "rotate", [ctor](Machine& mm, const Value& self, std::vector<Value>& args) {
    if (!IsMatrix(mm, self, ctor)) {
      return Value::Undefined();
    }
    Write(mm, self, Concat(Read(mm, self), Box(1, 1, mm.ToNumber(Arg(args, 0)), 0, 0)));
    return Value::Undefined();
  });
  m.Native(proto, "translate", [](Machine& mm, const Value& self, std::vector<Value>& args) {
    Affine r = Read(mm, self);
    // The offset is added to the translation directly, without passing through the linear part.
    r.tx += mm.ToNumber(Arg(args, 0));
    r.ty += mm.ToNumber(Arg(args, 1));
    Write(mm, self, r);
    return Value::Undefined();
  });
  // The translation is taken as it is given, text and all.
  m.Native(proto, "createBox", [ctor](Machine& mm, const Value& self, std::vector<Value>& args) {
    // Only the linear part depends on this test; tx and ty are stored below on other objects as
    // well.
    if (IsMatrix(mm, self, ctor)) {
      Affine box = Box(mm.ToNumber(Arg(args, 0)), mm.ToNumber(Arg(args, 1)),
                       mm.ToNumber(Arg(args, 2)), 0, 0);
      const double values[] = {box.a, box.b, box.c, box.d};
      for (int i = 0; i < 4; ++i) {
        mm.Put(self, kFields[i], Value::Number(values[i]));
      }
    }
    mm.Put(self, "tx", args.size() > 3 ? args[3] : Value::Number(0));
    mm.Put(self, "ty", args.size() > 4 ? args[4] : Value::Number(0));
    return Value::Undefined();
  });
  // A gradient's square is 1638.4 twips wide, centred on the box: half the
  // size is added to the translation as the + operator adds.
  m.Native(proto, "createGradientBox",
           [ctor](Machine& mm, const Value& self, std::vector<Value>& args) {
             // Unlike createBox, this leaves a plain object wholly untouched, translation
             // included.
             if (!IsMatrix(mm, self, ctor)) {
               return Value::Undefined();
             }
             double width = mm.ToNumber(Arg(args, 0)), height = mm.ToNumber(Arg(args, 1));
             // A width of 819.2 gives a scale of 0.5. An absent rotation counts as 0, while an
             // absent width or height is converted from undefined.
             Affine box = Box(width / 1638.4, height / 1638.4, Number(mm, args, 2, 0), 0, 0);
             const double values[] = {box.a, box.b, box.c, box.d};
             for (int i = 0; i < 4; ++i) {
               mm.Put(self, kFields[i], Value::Number(values[i]));
             }
             auto shifted = [&mm](const std::vector<Value>& a, std::size_t i, double half) {
               Value v = i < a.size() ? a[i] : Value::Number(0);
               // With half = 50, the number 10 gives 60 but the text "10" gives "1050".
               if (v.is_string()) {
                 return Value::String(v.text + NumberToString(half));
               }
               return Value::Number(mm.ToNumber(v) + half);
             };
             mm.Put(self, "tx", shifted(args, 3, width / 2));
             mm.Put(self, "ty", shifted(args, 4, height / 2));
             return Value::Undefined();
           });
}

void InstallPointMethods(Machine& m, Object* proto) {
  // Both names share one body; the delta form leaves out tx and ty, so it suits offsets rather
  // than positions.
  for (bool delta : {false, true}) {
    m.Native(proto, delta ? "deltaTransformPoint" : "transformPoint",
             [delta](Machine& mm, const Value& self, std::vector<Value>& args) {
               Affine r = Read(mm, self);
               Value p = Arg(args, 0);
               double x = mm.ToNumber(mm.Get(p, "x")), y = mm.ToNumber(mm.Get(p, "y"));
               return NewPoint(mm, r.a * x + r.c * y + (delta ? 0 : r.tx),
                               r.b * x + r.d * y + (delta ? 0 : r.ty));
             });
  }
}

}  // namespace

void InstallMatrix(Machine& m, Object* package) {
  Object* proto = m.NewObject(m.object_proto);
  Object* ctor = m.NewFunction([](Machine& mm, const Value& self, std::vector<Value>& args) {
    if (!self.is_object()) {
      return Value::Undefined();
    }
    if (args.empty()) {
      Write(mm, self, Affine{});
      return Value::Undefined();
    }
    // Once one argument is given, the missing ones are stored as undefined, not as identity
    // values: a lone 2 sets a to 2 and leaves the other five undefined. Nothing is converted until
    // a method reads the fields.
    for (std::size_t i = 0; i < 6; ++i) {
      mm.Put(self, kFields[i], Arg(args, i));
    }
    return Value::Undefined();
  });
  m.Define(proto, "constructor", Value::Obj(ctor));
  m.Define(ctor, "prototype", Value::Obj(proto));
  // Native methods installed below capture ctor as a bare pointer, so it has to outlive a script
  // that drops Matrix from the package.
  KeepAlive(m, ctor);
  m.Put(Value::Obj(package), "Matrix", Value::Obj(ctor));
  m.Native(proto, "toString", [](Machine& mm, const Value& self, std::vector<Value>&) {
    std::string text = "(";
    for (std::size_t i = 0; i < 6; ++i) {
      text +=
          std::string(i > 0 ? ", " : "") + kFields[i] + "=" + mm.ToString(mm.Get(self, kFields[i]));
    }
    return Value::String(text + ")");
  });
  // The raw field values go through the constructor, so text or undefined survives in the copy.
  // The result is built with ctor even when the source is a plain object.
  m.Native(proto, "clone", [ctor](Machine& mm, const Value& self, std::vector<Value>&) {
    std::vector<Value> fields;
    for (const char* f : kFields) {
      fields.push_back(mm.Get(self, f));
    }
    return mm.Construct(Value::Obj(ctor), fields);
  });
  InstallTransforms(m, proto, ctor);
  InstallPointMethods(m, proto);
}

}  // namespace quellwin::swf

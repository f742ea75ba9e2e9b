// flash.geom.Point and flash.geom.Rectangle: plain objects with x, y (and
// width, height) fields, the derived edges as getters on the prototype.

#include <cmath>

#include "avm1_xml.h"

namespace quellwin::swf {
namespace {

struct Geom {
  Object* point_proto = nullptr;
  Object* point_ctor = nullptr;
};

Value Num(double v) {
  return Value::Number(v);
}

double N(Machine& m, const Value& o, const char* field) {
  return m.ToNumber(m.Get(o, field));
}

Value NewPoint(Machine& m, const Geom& g, Value x, Value y) {
  Object* p = m.NewObject(g.point_proto);
  m.Put(Value::Obj(p), "x", std::move(x));
  m.Put(Value::Obj(p), "y", std::move(y));
  return Value::Obj(p);
}

Value Arg(const std::vector<Value>& args, std::size_t i) {
  return i < args.size() ? args[i] : Value::Undefined();
}

void Property(Machine& m, Object* proto, const std::string& name, NativeFn get, NativeFn set) {
  auto make = [&m](NativeFn fn) {
    Object* f = m.NewObject(m.function_proto);
    f->cls = ObjectClass::Function;
    f->native = std::move(fn);
    return f;
  };
  proto->SetWithFlags(m.Key(name), name, Value::Undefined(), kDontEnum);
  ::quellwin::swf::Property* p = proto->Find(m.Key(name));
  p->getter = make(std::move(get));
  p->setter = set ? make(std::move(set)) : nullptr;
}

void InstallPoint(Machine& m, Object* package, Geom& g) {
  Object* proto = m.NewObject(m.object_proto);
  Object* ctor = m.NewFunction([](Machine& mm, const Value& self, std::vector<Value>& args) {
    if (self.is_object()) {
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
  Geom geom = g;
  m.Native(proto, "toString", [](Machine& mm, const Value& self, std::vector<Value>&) {
    return Value::String("(x=" + mm.ToString(mm.Get(self, "x")) +
                         ", y=" + mm.ToString(mm.Get(self, "y")) + ")");
  });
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
    if (!mm.InstanceOf(o, geom.point_ctor)) {
      return Value::Bool(false);
    }
    return Value::Bool(mm.ToBoolean(
        Value::Bool(N(mm, o, "x") == N(mm, self, "x") && N(mm, o, "y") == N(mm, self, "y"))));
  });
  m.Native(proto, "clone", [geom](Machine& mm, const Value& self, std::vector<Value>&) {
    return NewPoint(mm, geom, mm.Get(self, "x"), mm.Get(self, "y"));
  });
  m.Native(proto, "offset", [](Machine& mm, const Value& self, std::vector<Value>& args) {
    mm.Put(self, "x", Num(N(mm, self, "x") + mm.ToNumber(Arg(args, 0))));
    mm.Put(self, "y", Num(N(mm, self, "y") + mm.ToNumber(Arg(args, 1))));
    return Value::Undefined();
  });
  m.Native(proto, "normalize", [](Machine& mm, const Value& self, std::vector<Value>& args) {
    Value x = mm.Get(self, "x"), y = mm.Get(self, "y");
    if (!x.is_number() || !y.is_number()) {
      return Value::Undefined();
    }
    double length = std::hypot(x.number, y.number);
    if (length > 0) {
      double f = mm.ToNumber(Arg(args, 0)) / length;
      mm.Put(self, "x", Num(x.number * f));
      mm.Put(self, "y", Num(y.number * f));
    }
    return Value::Undefined();
  });
  Property(m, proto, "length",
           [](Machine& mm, const Value& self, std::vector<Value>&) {
             double x = N(mm, self, "x"), y = N(mm, self, "y");
             return Num(std::sqrt(x * x + y * y));
           },
           {});
  m.Native(ctor, "distance", [](Machine& mm, const Value&, std::vector<Value>& args) {
    Value a = Arg(args, 0);
    if (!a.is_object()) {
      return Value::Undefined();
    }
    return mm.Get(mm.CallMethod(a, "subtract", {Arg(args, 1)}), "length");
  });
  m.Native(ctor, "interpolate", [geom](Machine& mm, const Value&, std::vector<Value>& args) {
    Value a = Arg(args, 0), b = Arg(args, 1);
    double f = mm.ToNumber(Arg(args, 2));
    return NewPoint(mm, geom, Num(N(mm, b, "x") + f * (N(mm, a, "x") - N(mm, b, "x"))),
                    Num(N(mm, b, "y") + f * (N(mm, a, "y") - N(mm, b, "y"))));
  });
  m.Native(ctor, "polar", [geom](Machine& mm, const Value&, std::vector<Value>& args) {
    double length = mm.ToNumber(Arg(args, 0)), angle = mm.ToNumber(Arg(args, 1));
    return NewPoint(mm, geom, Num(length * std::cos(angle)), Num(length * std::sin(angle)));
  });
}

void InstallRectangle(Machine& m, Object* package, const Geom& g) {
  Object* proto = m.NewObject(m.object_proto);
  Object* ctor = m.NewFunction([](Machine& mm, const Value& self, std::vector<Value>& args) {
    if (self.is_object()) {
      const char* fields[] = {"x", "y", "width", "height"};
      for (std::size_t i = 0; i < 4; ++i) {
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
    return mm.Construct(Value::Obj(ctor), {mm.Get(self, "x"), mm.Get(self, "y"),
                                           mm.Get(self, "width"), mm.Get(self, "height")});
  });
  m.Native(proto, "isEmpty", [](Machine& mm, const Value& self, std::vector<Value>&) {
    return Value::Bool(N(mm, self, "width") <= 0 || N(mm, self, "height") <= 0);
  });
  m.Native(proto, "setEmpty", [](Machine& mm, const Value& self, std::vector<Value>&) {
    for (const char* f : {"x", "y", "width", "height"}) {
      mm.Put(self, f, Num(0));
    }
    return Value::Undefined();
  });
  // Edges: moving the left or top edge keeps the opposite one in place.
  struct Edge {
    const char* name;
    const char* origin;
    const char* extent;
    bool near;
  };
  for (Edge e : {Edge{"left", "x", "width", true}, Edge{"top", "y", "height", true},
                 Edge{"right", "x", "width", false}, Edge{"bottom", "y", "height", false}}) {
    Property(
        m, proto, e.name,
        [e](Machine& mm, const Value& self, std::vector<Value>&) {
          return e.near ? mm.Get(self, e.origin)
                        : Num(N(mm, self, e.origin) + N(mm, self, e.extent));
        },
        [e](Machine& mm, const Value& self, std::vector<Value>& args) {
          Value v = Arg(args, 0);
          if (e.near) {
            double far = N(mm, self, e.origin) + N(mm, self, e.extent);
            mm.Put(self, e.extent, Num(far - mm.ToNumber(v)));
            mm.Put(self, e.origin, v);
          } else {
            mm.Put(self, e.extent, Num(mm.ToNumber(v) - N(mm, self, e.origin)));
          }
          return Value::Undefined();
        });
  }
  Property(m, proto, "topLeft",
           [g](Machine& mm, const Value& self, std::vector<Value>&) {
             return NewPoint(mm, g, mm.Get(self, "x"), mm.Get(self, "y"));
           },
           {});
  Property(m, proto, "bottomRight",
           [g](Machine& mm, const Value& self, std::vector<Value>&) {
             return NewPoint(mm, g, Num(N(mm, self, "x") + N(mm, self, "width")),
                             Num(N(mm, self, "y") + N(mm, self, "height")));
           },
           {});
  Property(m, proto, "size",
           [g](Machine& mm, const Value& self, std::vector<Value>&) {
             return NewPoint(mm, g, mm.Get(self, "width"), mm.Get(self, "height"));
           },
           {});
}

}  // namespace

void InstallGeom(Machine& m) {
  if (m.version < 8) {
    return;
  }
  Value flash = m.Get(Value::Obj(m.global), "flash");
  if (!flash.is_object()) {
    flash = Value::Obj(m.NewObject());
    m.Define(m.global, "flash", flash);
  }
  Value package = m.Get(flash, "geom");
  if (!package.is_object()) {
    package = Value::Obj(m.NewObject());
    m.Put(flash, "geom", package);
  }
  Geom g;
  InstallPoint(m, package.object, g);
  InstallRectangle(m, package.object, g);
  InstallMatrix(m, package.object);
  InstallColorTransform(m, package.object);
}

}  // namespace quellwin::swf

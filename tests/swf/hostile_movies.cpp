#include "hostile_movies.h"

#include <cstdint>

namespace swftest {
namespace {

constexpr std::uint8_t kPop = 0x17;
constexpr std::uint8_t kGetVariable = 0x1C;
constexpr std::uint8_t kSetVariable = 0x1D;
constexpr std::uint8_t kCallFunction = 0x3D;
constexpr std::uint8_t kAdd2 = 0x47;
constexpr std::uint8_t kGetMember = 0x4E;
constexpr std::uint8_t kSetMember = 0x4F;
constexpr std::uint8_t kCallMethod = 0x52;
constexpr std::uint8_t kEnumerate2 = 0x55;
constexpr std::uint8_t kNewObject = 0x40;

Bytes Le16(int v) {
  return {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF)};
}

Actions& PushInt(Actions& a, std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  return a.Raw(0x96, {7, static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                      static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)});
}

Actions& PushNull(Actions& a) {
  return a.Raw(0x96, {2});
}

Actions& GetVariable(Actions& a, const std::string& name) {
  return a.PushString(name).Op(kGetVariable);
}

// name(); with its result dropped.
Actions& CallAndDrop(Actions& a, const std::string& name) {
  PushInt(a, 0);
  return a.PushString(name).Op(kCallFunction).Op(kPop);
}

// DefineFunction (version 1) without parameters; an empty name leaves the
// function on the stack.
Actions& Function(Actions& a, const std::string& name, const Actions& body) {
  Bytes header(name.begin(), name.end());
  header.push_back(0);
  Bytes count = Le16(0);
  header.insert(header.end(), count.begin(), count.end());
  Bytes size = Le16(static_cast<int>(body.size()));
  header.insert(header.end(), size.begin(), size.end());
  return a.Raw(0x9B, header).Append(body);
}

// with (the object on the stack) { body }
Actions& With(Actions& a, const Actions& body) {
  return a.Raw(0x94, Le16(static_cast<int>(body.size()))).Append(body);
}

// for (;;) { body }
Actions& Forever(Actions& a, const Actions& body) {
  a.Append(body);
  return a.Raw(0x99, Le16(-static_cast<int>(body.size()) - 5));
}

// The harm in frame 1, the proof of playing on in frame 2 (after `first`).
Bytes TwoFrames(const Actions& harm, const Actions& first = {}) {
  SwfBuilder movie(100, 100);
  movie.DoAction(harm);
  movie.ShowFrame();
  movie.DoAction(Actions(first).Trace(kNextFrame).Stop());
  movie.ShowFrame();
  return movie.Build(false, 2);
}

}  // namespace

Bytes CallOfItsOwnFrame() {
  Actions a;
  a.PushString("1").Raw(0x9E, {});
  return TwoFrames(a);
}

Bytes RecursionInsideWith() {
  Actions inner;
  CallAndDrop(inner, "f");
  Actions body;
  GetVariable(body, "_root");
  With(body, inner);
  Actions a;
  Function(a, "f", body);
  CallAndDrop(a, "f");
  return TwoFrames(a);
}

Bytes RecursionThroughAGetter() {
  // o = new Object(); o.addProperty("p", function () { return this.p; }, null); o.p;
  Actions a;
  a.PushString("o");
  PushInt(a, 0);
  a.PushString("Object").Op(kNewObject).Op(kSetVariable);
  Actions getter;
  getter.PushString("this").Op(kGetVariable).PushString("p").Op(kGetMember).Op(0x3E);
  PushNull(a);
  Function(a, "", getter);
  a.PushString("p");
  PushInt(a, 3);
  GetVariable(a, "o").PushString("addProperty").Op(kCallMethod).Op(kPop);
  GetVariable(a, "o").PushString("p").Op(kGetMember).Op(kPop);
  return TwoFrames(a);
}

Bytes RecursionThroughToString() {
  // o = new Object(); o.toString = function () { return "" + this; }; trace(o);
  // ("" + this asks valueOf first, which gives the object, so toString again.)
  Actions a;
  a.PushString("o");
  PushInt(a, 0);
  a.PushString("Object").Op(kNewObject).Op(kSetVariable);
  Actions method;
  method.PushString("").PushString("this").Op(kGetVariable).Op(kAdd2).Op(0x3E);
  GetVariable(a, "o").PushString("toString");
  Function(a, "", method);
  a.Op(kSetMember);
  GetVariable(a, "o").Op(0x26);
  return TwoFrames(a);
}

Bytes GrowingStrings(int doublings) {
  Actions a;
  a.PushString("s").PushString("x").Op(kSetVariable);
  for (int i = 0; i < doublings; ++i) {
    a.PushString("s");
    GetVariable(a, "s");
    GetVariable(a, "s").Op(kAdd2).Op(kSetVariable);
  }
  a.PushString("n");
  PushInt(a, 0).Op(kSetVariable);
  Actions body;
  body.PushString("t");
  GetVariable(body, "s");
  GetVariable(body, "s").Op(kAdd2).Op(kSetVariable);
  body.PushString("n");
  GetVariable(body, "n").Op(0x50).Op(kSetVariable);  // n++
  Forever(a, body);
  Actions count;
  GetVariable(count, "n").Op(0x26);
  return TwoFrames(a, count);
}

Bytes EnumerateInAFunction(int properties) {
  // o = new Object(); o[0] = 0 ... ; function f() { for (;;) enumerate o } f();
  Actions a;
  a.PushString("o");
  PushInt(a, 0);
  a.PushString("Object").Op(kNewObject).Op(kSetVariable);
  for (int i = 0; i < properties; ++i) {
    GetVariable(a, "o");
    PushInt(a, i);
    PushInt(a, i).Op(kSetMember);
  }
  Actions loop;
  GetVariable(loop, "o").Op(kEnumerate2);
  Actions body;
  Forever(body, loop);
  Function(a, "f", body);
  CallAndDrop(a, "f");
  return TwoFrames(a);
}

Bytes EndlessPushes() {
  Actions push;
  PushInt(push, 1);
  Actions a;
  Forever(a, push);
  return TwoFrames(a);
}

Bytes NestedTries(int depth) {
  // try { try { ... trace("innermost") ... } } with no catch or finally.
  Actions inner;
  inner.Trace("innermost");
  for (int i = 0; i < depth; ++i) {
    Bytes header{0};  // no catch, no finally, catch name in a string
    Bytes sizes[3] = {Le16(static_cast<int>(inner.size())), Le16(0), Le16(0)};
    for (const Bytes& s : sizes) {
      header.insert(header.end(), s.begin(), s.end());
    }
    header.insert(header.end(), {'e', 0});
    Actions outer;
    outer.Raw(0x8F, header).Append(inner);
    inner = outer;
  }
  return TwoFrames(inner);
}

Bytes ManySharedEdges(int edges) {
  ShapeBuilder shape;
  // Tiny coordinates keep each record a few bits: the file stays under 4 MB
  // once inflated.
  shape.SolidFill({40, 90, 200}).Fill1(1);
  for (int i = 0; i < edges / 2; ++i) {
    shape.MoveTo(1, 1).LineTo(3, 2);
  }
  for (int i = 0; i < edges / 2; ++i) {
    shape.MoveTo(3, 2).LineTo(1, 1);
  }
  SwfBuilder movie(100, 100);
  movie.Shape(1, shape);
  movie.Place(1, 1);
  movie.ShowFrame();
  movie.DoAction(Actions().Trace(kNextFrame).Stop());
  movie.ShowFrame();
  return movie.Build(true, 2);
}

std::vector<std::pair<std::string, Bytes>> RegressionMovies() {
  return {
      {"call_own_frame.swf", CallOfItsOwnFrame()},
      {"recursion_in_with.swf", RecursionInsideWith()},
      {"recursion_getter.swf", RecursionThroughAGetter()},
      {"recursion_tostring.swf", RecursionThroughToString()},
      {"growing_strings_64k.swf", GrowingStrings(16)},
      {"growing_strings_1m.swf", GrowingStrings(20)},
      {"enumerate_in_function.swf", EnumerateInAFunction(2000)},
      {"endless_pushes.swf", EndlessPushes()},
      {"nested_tries.swf", NestedTries(2000)},
      {"million_shared_edges.swf", ManySharedEdges(1'000'000)},
  };
}

}  // namespace swftest

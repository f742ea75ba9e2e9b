// The actions on variables, objects, functions and timelines, and the
// dispatch of every action to its handler.

#include <algorithm>
#include <chrono>
#include <cmath>

#include "avm1_machine.h"
#include "avm1_strings.h"
#include "avm1_xml.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

// Takes the count from the top of the stack, then that many values; the first one popped becomes
// args[0], so scripts push their last argument first. A count that is negative, NaN or infinite
// gives no arguments, and 2.7 gives two. The limit by the stack's size is taken after the count
// itself is gone, so it covers just the values that are left.
std::vector<Value> PopArgs(Machine& m, const std::function<Value()>& pop) {
  double n = m.ToNumber(pop());
  std::size_t count =
      std::isfinite(n) && n > 0 ? static_cast<std::size_t>(std::min(n, 65535.0)) : 0;
  count = std::min(count, m.stack.size());
  std::vector<Value> args;
  args.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    args.push_back(pop());
  }
  return args;
}

}  // namespace

// Undefined is written as the word itself, without going through ToString.
void Machine::TraceValue(const Value& v) {
  player.Trace(v.is_undefined() ? "undefined" : PrintableText(ToString(v)));
}

// Runs one action: operands come off the stack in the reverse of the order they were pushed, and a
// result goes back on top. On entry pc is the index of the action that follows in act.code; jumps,
// skipped actions and function bodies work by moving it. The payload holds the data stored with
// the action itself.
void Machine::Step(Activation& act, std::uint8_t code, ByteReader& payload, std::size_t& pc,
                   std::size_t end, int depth) {
  (void)end;
  // True means the action was handled there, operands and result included, so the switch must not
  // see it again.
  if (ArithmeticOp(act, code)) {
    return;
  }
  auto pop = [this] { return Pop(); };
  // Two clips are kept apart from here on: target is the strict one and may be null, timeline may
  // fall back to the root. Frame actions use timeline; properties, loads and Call use target.
  MovieClip* target = TargetClip(act);
  // Frame actions aimed at a target that is not there go to the root, but
  // not when it was looked for from a clip that was removed.
  MovieClip* timeline =
      target != nullptr || act.target_valid || act.base_gone_target ? target : player.root_.get();
  switch (code) {
    case 0x04:  // NextFrame
      if (timeline != nullptr) {
        player.GotoAndStop(*timeline, timeline->current_frame + 1);
      }
      return;
    case 0x05:  // PreviousFrame
      // Frames count from 1, so on the first frame there is nothing to go back to.
      if (timeline != nullptr && timeline->current_frame > 1) {
        player.GotoAndStop(*timeline, timeline->current_frame - 1);
      }
      return;
    case 0x06:  // Play
      if (timeline != nullptr) {
        timeline->playing = true;
      }
      return;
    case 0x07:  // Stop
      if (timeline != nullptr) {
        timeline->playing = false;
      }
      return;
    case 0x08:  // ToggleQuality
    case 0x09:  // StopSounds
      return;
    case 0x1C:  // GetVariable
      PushValue(GetVariable(act, ToString(Pop())));
      return;
    case 0x1D: {  // SetVariable
      // The value lies above the name. It is popped in a statement of its own, because the order
      // in which call arguments are evaluated is not fixed.
      Value v = Pop();
      SetVariable(act, ToString(Pop()), std::move(v));
      return;
    }
    case 0x20:  // SetTarget2
      SetTarget(act, Pop());
      return;
    case 0x22: {  // GetProperty
      double index = ToNumber(Pop());
      MovieClip* clip = PropertyTarget(act, Pop(), target);
      // A NaN or infinite index names no property and reads as undefined, but both operands are
      // popped all the same.
      PushValue(clip != nullptr && std::isfinite(index) ? GetPropertyByIndex(*clip, ToInt32(index))
                                                        : Value::Undefined());
      return;
    }
    case 0x23: {  // SetProperty
      Value v = Pop();
      double index = ToNumber(Pop());
      MovieClip* clip = PropertyTarget(act, Pop(), target);
      if (clip != nullptr && std::isfinite(index)) {
        SetPropertyByIndex(*clip, ToInt32(index), v);
      } else if (v.is_object()) {
        // Without a clip the value still converts as the property would
        // take it: _name as text, _target, _droptarget and _url not at all.
        int i = std::isfinite(index) ? ToInt32(index) : -1;
        if (i == 13) {
          ToString(v);
        } else if (i != 11 && i != 14 && i != 15) {
          ToNumber(v);
        }
      }
      return;
    }
    case 0x24: {  // CloneSprite
      double clone_depth = ToNumber(Pop());
      std::string name = ToString(Pop());
      Value source = Pop();
      Value found;
      MovieClip* clip = ClipOf(source);
      // Only a source that is not itself a clip is turned into text and looked up as a path.
      if (clip == nullptr && ResolvePath(act, ToString(source), found)) {
        clip = ClipOf(found);
      }
      // Covers what ClipOf does not return, such as a text field, whether it was given directly or
      // found by path.
      DisplayObject* shown = source.is_object()  ? DisplayOf(source.object)
                             : found.is_object() ? DisplayOf(found.object)
                                                 : nullptr;
      // The action's depth already counts from the timeline's base.
      auto slot = static_cast<int>(
          std::clamp<std::int64_t>(std::int64_t{ToInt32(clone_depth)} - 16384, -65536, 65536));
      if (clip != nullptr && std::isfinite(clone_depth)) {
        CloneClip(*clip, name, std::int64_t{ToInt32(clone_depth)} - 16384);
      } else if (shown != nullptr && shown->kind() == ObjectKind::EditText &&
                 std::isfinite(clone_depth)) {
        CloneTextField(static_cast<EditTextObject&>(*shown), name, slot);
      }
      return;
    }
    case 0x25: {  // RemoveSprite
      Value where = Pop();
      Value found;
      DisplayObject* object = where.is_object() ? DisplayOf(where.object) : nullptr;
      // The path is tried only when the operand is not a display object already.
      if (object == nullptr && ResolvePath(act, ToString(where), found) && found.is_object()) {
        object = DisplayOf(found.object);
      }
      if (object != nullptr) {
        RemoveClip(*object);
      }
      return;
    }
    case 0x26: {  // Trace
      TraceValue(Pop());
      return;
    }
    case 0x27: {  // StartDrag
      // The target, then the centre lock and the constraint flag as numbers;
      // a constraint of 1 brings four bounds.
      Value where = Pop();
      MovieClip* clip = ClipOf(where);
      // Converting an object to text can run script, so it is done here, before the operands below
      // are popped and converted. The path itself is resolved only after they are all off the
      // stack.
      std::string path = clip == nullptr ? ToString(where) : std::string();
      double lock = ToNumber(Pop());
      std::optional<Rect> bounds;
      if (ToNumber(Pop()) == 1) {
        // Declarators in one statement are evaluated from left to right, so the order is fixed as
        // bottom, right, top, left. Popping inside the call to DragBounds would leave it open.
        double bottom = ToNumber(Pop()), right = ToNumber(Pop());
        double top = ToNumber(Pop()), left = ToNumber(Pop());
        bounds = DragBounds(left, top, right, bottom);
      }
      Value found;
      if (clip == nullptr && ResolvePath(act, path, found)) {
        clip = ClipOf(found);
      }
      if (clip != nullptr) {
        // NaN compares unequal to 0 and would switch the lock on without the second test.
        player.StartDrag(*clip, lock != 0 && !std::isnan(lock), bounds);
      }
      return;
    }
    case 0x28:  // EndDrag
      player.StopDrag();
      return;
    case 0x2A:  // Throw
      // Leaves Step as a C++ exception that carries the script's value, so nothing after it in
      // this action runs.
      throw ScriptThrow{Pop()};
    case 0x2B: {  // CastOp
      Value object = Pop();
      Value ctor = Pop();
      // A cast gives back the object itself, or null where it does not fit, never a boolean.
      PushValue(ctor.is_object() && InstanceOf(object, ctor.object) ? object : Value::Null());
      return;
    }
    case 0x2C: {  // ImplementsOp
      Value ctor = Pop();
      std::vector<Value> interfaces = PopArgs(*this, pop);
      Value proto = ctor.is_object() ? Get(ctor, "prototype") : Value::Undefined();
      if (proto.is_object()) {
        // The list is replaced, not extended, so running the action twice leaves no duplicates.
        // Values that are not objects are left out.
        proto.object->interfaces.clear();
        for (const Value& i : interfaces) {
          if (i.is_object()) {
            proto.object->interfaces.push_back(i.object);
          }
        }
      }
      return;
    }
    case 0x34: {  // GetTime
      PushValue(Value::Number(player.MillisecondsSinceStart()));
      return;
    }
    case 0x3A: {  // Delete
      std::string name = ToString(Pop());
      Value object = Pop();
      PushValue(Value::Bool(object.is_object() && Delete(object.object, name)));
      return;
    }
    case 0x3B: {  // Delete2
      std::string name = ToString(Pop());
      bool done = false;
      // Walks from the innermost scope outwards. Only the first object that holds the name is
      // tried, even if the deletion fails there.
      for (std::size_t i = act.scope.size(); i-- > 0;) {
        if (act.scope[i]->Find(Key(name)) != nullptr) {
          done = Delete(act.scope[i], name);
          break;
        }
      }
      PushValue(Value::Bool(done));
      return;
    }
    case 0x3C: {  // DefineLocal
      // Inside a with, an object that holds the name itself takes the value.
      Value v = Pop();
      std::string name = ToString(Pop());
      for (std::size_t i = act.scope.size();
           i-- > act.target_scope + 1 && act.scope[i] != act.locals;) {
        if (act.scope[i]->Find(Key(name)) != nullptr) {
          Put(Value::Obj(act.scope[i]), name, std::move(v));
          return;
        }
      }
      Put(Value::Obj(act.locals), name, std::move(v));
      return;
    }
    case 0x41: {  // DefineLocal2
      std::string name = ToString(Pop());
      // Declaring a name without a value must not reset one that already has a value.
      if (!HasProperty(act.locals, name)) {
        act.locals->Set(Key(name), name, Value::Undefined());
      }
      return;
    }
    case 0x3D: {  // CallFunction
      std::string name = ToString(Pop());
      // The arguments are taken off before the lookup, so the stack is the same whether or not a
      // function is found.
      std::vector<Value> args = PopArgs(*this, pop);
      // A function is called on the scope object it was found on (a with
      // object, a function's locals, the timeline); one found on _global or
      // not found runs on the current target.
      Value fn;
      Value self = Value::Obj(current_target_object());
      bool found = false;
      bool plain_name = name.find_first_of(".:/") == std::string::npos && Key(name) != "this";
      // Index 0 is left out. A function found only there is fetched by GetVariable further down
      // and keeps the current target as its this.
      for (std::size_t i = act.scope.size(); plain_name && i-- > 1;) {
        if (Lookup(act.scope[i], name, fn)) {
          self = Value::Obj(act.scope[i]);
          found = true;
          break;
        }
      }
      // A path ("_root.clip.method") calls on the object it leads to.
      std::size_t split = name.find_last_of(".:");
      // "_root.clip.method" splits into "_root.clip" and "method". A separator at either end
      // leaves no holder or no method name, and the whole name then goes to GetVariable.
      if (!found && split != std::string::npos && split > 0 && split + 1 < name.size()) {
        Value holder;
        bool resolved = name[split] == '.' ? ResolveDotted(act, name.substr(0, split), holder)
                                           : ResolvePath(act, name.substr(0, split), holder);
        if (resolved && holder.is_object()) {
          fn = Get(holder, name.substr(split + 1));
          self = holder;
          found = true;
        }
      }
      if (!found) {
        fn = GetVariable(act, name);
      }
      PushValue(Call(fn, self, std::move(args)));
      return;
    }
    case 0x3E:  // Return
      // Only records the result and the flag; Step does not end the function itself, so its caller
      // has to look at act.returned.
      act.result = Pop();
      act.returned = true;
      return;
    case 0x40: {  // NewObject
      std::string name = ToString(Pop());
      std::vector<Value> args = PopArgs(*this, pop);
      PushValue(Construct(GetVariable(act, name), std::move(args)));
      return;
    }
    case 0x42: {  // InitArray
      std::vector<Value> items = PopArgs(*this, pop);
      PushValue(Value::Obj(NewArray(items)));
      return;
    }
    case 0x43: {  // InitObject
      double n = ToNumber(Pop());
      std::size_t count =
          std::isfinite(n) && n > 0 ? static_cast<std::size_t>(std::min(n, 65535.0)) : 0;
      Object* o = NewObject();
      // The stack is tested on each round, so a count larger than the stack ends the loop early.
      // Each value lies above its name, and the pair pushed last is put first.
      for (std::size_t i = 0; i < count && !stack.empty(); ++i) {
        Value v = Pop();
        std::string name = ToString(Pop());
        Put(Value::Obj(o), name, std::move(v));
      }
      PushValue(Value::Obj(o));
      return;
    }
    case 0x45: {  // TargetPath
      Value v = Pop();
      MovieClip* clip = ClipOf(v);
      PushValue(clip != nullptr ? Value::String(ClipPath(*clip)) : Value::Undefined());
      return;
    }
    case 0x46:    // Enumerate
    case 0x55: {  // Enumerate2
      Value v = Pop();
      Value object = v;
      if (code == 0x46) {
        std::string name = ToString(v);
        object = GetVariable(act, name);
      }
      // Lies beneath the names and marks their end for the loop that pops them. It is pushed even
      // when there is nothing to enumerate, so such a loop still ends.
      PushValue(Value::Undefined());
      if (object.is_object()) {
        std::vector<std::string> names = EnumerableNames(object.object);
        ChargeActions(8 * names.size());  // each name is looked up, kept and pushed
        // Pushed backwards, so the first name of the list is on top and is popped first.
        for (std::size_t i = names.size(); i-- > 0;) {
          PushValue(Value::String(names[i]));
        }
      }
      return;
    }
    case 0x4E: {  // GetMember
      std::string name = ToString(Pop());
      Value object = Pop();
      PushValue(Get(object, name));
      return;
    }
    case 0x4F: {  // SetMember
      Value v = Pop();
      std::string name = ToString(Pop());
      Value object = Pop();
      Put(object, name, std::move(v));
      return;
    }
    case 0x52: {  // CallMethod
      Value name = Pop();
      Value object = Pop();
      std::vector<Value> args = PopArgs(*this, pop);
      std::string method = name.is_undefined() ? std::string() : ToString(name);
      // Without a method name the object is itself the function, and it is called with an
      // undefined this.
      if (method.empty()) {
        PushValue(Call(object, Value::Undefined(), std::move(args)));
      } else {
        PushValue(CallMethod(object, method, std::move(args)));
      }
      return;
    }
    case 0x53: {  // NewMethod
      Value name = Pop();
      Value object = Pop();
      std::vector<Value> args = PopArgs(*this, pop);
      // As in CallMethod, a missing name means the object is the constructor. Here the test comes
      // before any conversion, so an object whose text is empty is still used as a name.
      if (name.is_undefined() || (name.is_string() && name.text.empty())) {
        PushValue(Construct(object, std::move(args)));
      } else {
        PushValue(Construct(Get(object, ToString(name)), std::move(args)));
      }
      return;
    }
    case 0x54: {  // InstanceOf
      Value ctor = Pop();
      Value object = Pop();
      PushValue(Value::Bool(ctor.is_object() && InstanceOf(object, ctor.object)));
      return;
    }
    case 0x69: {  // Extends
      Value super_class = Pop();
      Value sub_class = Pop();
      // Both operands are off the stack before this test, so giving up leaves it balanced.
      if (!sub_class.is_object() || !super_class.is_object()) {
        return;
      }
      // The subclass gets a new prototype whose own link leads to the superclass's prototype, so a
      // member missing in the one is looked up in the other. It takes the place of the old
      // prototype; methods put on that one earlier are no longer reached through the subclass.
      Object* proto = NewObject(nullptr);
      proto->proto = Get(super_class, "prototype");
      Define(proto, "__constructor__", super_class);
      Put(sub_class, "prototype", Value::Obj(proto));
      return;
    }
    case 0x81: {  // GotoFrame
      std::uint16_t frame = payload.U16();
      if (timeline != nullptr) {
        // The file counts frames from 0 and the timeline from 1: a stored 4 goes to frame 5.
        player.GotoAndStop(*timeline, frame + 1u);
      }
      return;
    }
    case 0x83: {  // GetURL
      std::string url = payload.String();
      std::string window = payload.String();
      int level = 0;
      // A window that names a level loads a movie into it; other windows are passed on with the
      // address.
      if (LevelNumber(window, level)) {
        player.StartMovieLoad(url, {0, level}, Value::Undefined());
      } else {
        player.GetUrl(url, window);
      }
      return;
    }
    case 0x87: {  // StoreRegister
      std::uint8_t r = payload.U8();
      // The value is copied and stays on the stack. Entries up to stack_base_ are not looked at,
      // so with nothing above it the register takes undefined.
      Value v = stack.size() > stack_base_ ? stack.back() : Value::Undefined();
      if (Value* slot = Register(act, r)) {
        *slot = v;
      }
      return;
    }
    case 0x88: {  // ConstantPool
      std::uint16_t count = payload.U16();
      // A new pool is built instead of changing the old one, so whoever still shares the earlier
      // pointer keeps its strings. If the data ends before count is reached, the pool is shorter
      // than announced.
      auto pool = std::make_shared<std::vector<std::string>>();
      for (std::uint16_t i = 0; i < count && !payload.at_end(); ++i) {
        pool->push_back(payload.String());
      }
      act.pool = std::move(pool);
      last_pool_ = act.pool;
      return;
    }
    case 0x8A:    // WaitForFrame
    case 0x8D: {  // WaitForFrame2
      // The whole movie is loaded; the player counts frames up to 16001 as
      // there, past the end too, and anything that is not a whole number.
      double frame = 0;
      if (code == 0x8A) {
        // Stored from 0, compared from 1: a stored 16000 is frame 16001 and counts as loaded,
        // 16001 does not.
        frame = payload.U16() + 1.0;
      } else {
        Value v = Pop();
        frame = v.is_object() ? StringToNumber(ToString(v), version) : ToNumber(v);
      }
      std::uint8_t skip = payload.U8();
      bool loaded = !std::isfinite(frame) || frame != std::trunc(frame) || ToInt32(frame) <= 16001;
      const std::vector<std::uint8_t>& bytes = *act.code;
      // skip counts actions, not bytes. Codes from 0x80 on are followed by a two-byte length, low
      // byte first: 96 05 00 and its five bytes of data move pc by 8 as one action.
      for (std::uint8_t i = 0; !loaded && i < skip && pc < bytes.size(); ++i) {
        std::uint8_t op = bytes[pc++];
        if (op >= 0x80 && pc + 2 <= bytes.size()) {
          pc += 2 + static_cast<std::size_t>(bytes[pc] | (bytes[pc + 1] << 8));
        }
      }
      return;
    }
    case 0x8B: {  // SetTarget
      SetTarget(act, Value::String(payload.String()));
      return;
    }
    case 0x8C: {  // GoToLabel
      std::string label = payload.String();
      if (timeline != nullptr) {
        player.GotoLabel(*timeline, label, true);
      }
      return;
    }
    case 0x8E:    // DefineFunction2
    case 0x9B: {  // DefineFunction
      std::size_t length = 0;
      Object* fn = DefineFunction(act, payload, pc, code == 0x8E, length);
      // The body lies right behind the definition. Moving past it keeps it from running now;
      // length is filled in by DefineFunction.
      pc += length;
      const std::string& name = fn->script->name;
      // A function without a name is an expression and leaves its value on the stack. A named one
      // becomes a local and pushes nothing.
      if (name.empty()) {
        PushValue(Value::Obj(fn));
      } else {
        Put(Value::Obj(act.locals), name, Value::Obj(fn));
      }
      return;
    }
    case 0x8F:  // Try
      DoTry(act, payload, pc, depth);
      return;
    case 0x94:  // With
      DoWith(act, payload, pc, depth);
      return;
    case 0x96:  // Push
      DoPush(act, payload);
      return;
    case 0x99: {  // Jump
      std::int16_t offset = payload.S16();
      // The offset is signed and counts from the following action, so 0 has no effect. A target
      // before the start of the code becomes its end: pc 10 with offset -20 would be -10 and is
      // set to the code's size.
      pc = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(pc) + offset);
      if (static_cast<std::ptrdiff_t>(pc) < 0) {
        pc = act.code->size();
      }
      return;
    }
    case 0x9D: {  // If
      std::int16_t offset = payload.S16();
      // The condition is popped whether or not the branch is taken.
      if (ToBoolean(Pop())) {
        pc = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(pc) + offset);
        if (static_cast<std::ptrdiff_t>(pc) < 0) {
          pc = act.code->size();
        }
      }
      return;
    }
    case 0x9A: {  // GetURL2
      std::uint8_t flags = payload.U8();
      std::string window = ToString(Pop());
      std::string url = ToString(Pop());
      int level = 0;
      bool is_level = LevelNumber(window, level);
      const char* const kMethods[] = {"", "GET", "POST", ""};
      // The low two bits pick the method; 3 gives an empty one, just like 0.
      std::string method = kMethods[flags & 3];
      // The order of the tests matters: loading variables comes before a level, and a level before
      // the clip flag, so a level name is never resolved as a clip path.
      if ((flags & 0x80) != 0) {  // loadVariables(Num)
        // Into a clip, a level or a text field.
        Object* into = nullptr;
        if (is_level) {
          MovieClip* clip = player.Level(level);
          into = clip != nullptr ? ClipObject(*clip) : nullptr;
        } else if (Value found; ResolvePath(act, window, found) && found.is_object() &&
                                DisplayOf(found.object) != nullptr) {
          into = found.object;
        }
        if (into != nullptr) {
          StartVariablesLoad(*this, into, url, method,
                             target != nullptr ? ClipObject(*target) : nullptr);
        }
      } else if (is_level) {  // loadMovieNum, or a load into "_levelN"
        player.StartMovieLoad(url, {0, level}, Value::Undefined());
      } else if ((flags & 0x40) != 0) {  // loadMovie into a clip
        MovieClip* into = target != nullptr ? player.ResolvePath(*target, window) : nullptr;
        if (into != nullptr) {
          // A clip is addressed by its serial with level -1, whereas the level loads pass serial 0
          // with the level's number.
          player.StartMovieLoad(url, {into->serial, -1}, Value::Undefined());
        }
      } else {
        player.GetUrl(url, window, method, target != nullptr ? ClipObject(*target) : nullptr);
      }
      return;
    }
    case 0x9E: {  // Call
      Value frame = Pop();
      // Uses target, not timeline, so without a valid target nothing is called and the root does
      // not step in.
      if (target != nullptr) {
        player.CallFrame(*target, frame);
      }
      return;
    }
    case 0x9F: {  // GotoFrame2
      std::uint8_t flags = payload.U8();
      // The bias is stored only when its flag is set; reading it without the flag would run past
      // the payload.
      std::uint32_t bias = (flags & 0x02) != 0 ? payload.U16() : 0;
      Value frame = Pop();
      if (timeline != nullptr) {
        // The frame is handed over unconverted, since it may be a number or a label.
        GotoFrameValue(*timeline, frame, (flags & 0x01) != 0, bias);
      }
      return;
    }
    default:
      return;  // unknown: skipped by its length
  }
}

}  // namespace quellwin::swf

// The machine's core: running action lists and functions, the stack, Push,
// DefineFunction(2), Try and With. The other actions live in avm1_ops.cpp
// (values) and avm1_actions.cpp (variables, objects and timelines).

#include "avm1_machine.h"

#include <pthread.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>

#include "avm1_strings.h"
#include "avm1_text.h"
#include "avm1_xml.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

constexpr int kMaxCallDepth = 256;
// Try bodies inside Try bodies of one action list; far past what a compiler
// makes, short of what the native stack holds.
constexpr int kMaxBlockNesting = 64;
// Units of work between two looks at the clock.
constexpr std::size_t kClockEvery = 4096;
// Bytes of a text pushed (copied) that count as one unit of work.
constexpr std::size_t kCopiedBytesPerUnit = 1024;

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The lowest address a script run may reach on this thread's stack: what
// lies below is kept for the native work under the last check (conversions,
// natives, the allocator). Frames are far larger in a sanitized build, so the
// call depth alone cannot keep a run off the end of the stack.
std::uintptr_t StackFloor() {
  thread_local const std::uintptr_t floor = [] {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) {
      return std::uintptr_t{0};
    }
    void* low = nullptr;
    std::size_t size = 0;
    int got = pthread_attr_getstack(&attr, &low, &size);
    pthread_attr_destroy(&attr);
    if (got != 0 || low == nullptr) {
      return std::uintptr_t{0};
    }
    std::size_t reserve = std::min<std::size_t>(size / 2, 1u << 20);
    return reinterpret_cast<std::uintptr_t>(low) + reserve;
  }();
  return floor;
}

}  // namespace

Machine::Nesting::Nesting(Machine& m, Kind kind) : machine(m) {
  auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  if (here < StackFloor()) {
    throw ScriptAbort{"went too deep"};
  }
  if (kind == Level) {
    if (machine.call_depth_ >= kMaxCallDepth) {
      throw ScriptAbort{"went too deep"};
    }
    ++machine.call_depth_;
    counted = 1;
  }
}

Machine::Machine(Player& owner) : player(owner) {}

Machine::~Machine() = default;

std::string Machine::Key(const std::string& name) const {
  if (names_version >= 7) {
    return name;
  }
  std::string lower = name;
  bool wide = false;
  for (char& c : lower) {
    wide = wide || static_cast<unsigned char>(c) >= 0x80;
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (!wide) {
    return lower;
  }
  // Letters past ASCII fold by the player's case table too.
  std::u16string units = Utf16(name);
  for (char16_t& c : units) {
    c = LowerUnit(c);
  }
  return Utf8(units);
}

void Machine::Reset(int swf_version) {
  NewStep();
  stack.clear();
  running_.clear();
  registered_classes.clear();
  last_pool_.reset();
  heap.Clear();
  version = names_version = swf_version;
  empty_bounds_rounded = swf_version >= 8;
  object_proto = heap.New();
  function_proto = NewObject(object_proto);
  global = NewObject(object_proto);
  global->proto = Value::Undefined();  // _global is bare: no valueOf, no toString
  InstallObject();
  InstallFunction();
  InstallGlobals();
  InstallArray();
  InstallString();
  InstallNumberBoolean();
  InstallMath();
  InstallError();
  InstallDate();
  InstallMovieClip();
  InstallInput();
  InstallColor();
  InstallStubs();
  InstallSelection();
  InstallContextMenu();
  InstallXml(*this, InstallXmlNode(*this));
  InstallLoadVars(*this);
  InstallMovieClipLoader(*this);
  InstallXmlSocket(*this);
  InstallLocalConnection(*this);
  InstallNetConnection(*this);
  InstallBitmapData(*this);
  InstallGeom(*this);
  InstallClipPictures(*this);
  InstallFilters(*this);
  InstallTextFormat();
  InstallTextField();
  InstallTextSnapshot(*this);
  InstallAsNative(*this);
}

void Machine::CollectGarbage() {
  if (!running_.empty() || heap.size() < 20'000) {
    return;
  }
  std::vector<Object*> roots{global, object_proto, function_proto};
  for (const Value& v : stack) {
    if (v.is_object()) {
      roots.push_back(v.object);
    }
  }
  for (const auto& [name, ctor] : registered_classes) {
    (void)name;
    roots.push_back(ctor);
  }
  player.AddScriptRoots(roots);
  heap.Collect(roots);
}

void Machine::NewStep() {
  if (running_.empty()) {
    work_ = 0;
    next_clock_check_ = 0;
    step_timed_ = false;
  }
}

void Machine::ChargeActions(std::size_t n) {
  work_ += n;
  if (running_.empty() && call_depth_ == 0) {
    return;  // the player's own work, outside any script, is never cut short
  }
  if (work_ > player.limits.max_work_per_step) {
    throw ScriptAbort{"ran too long"};
  }
  if (work_ >= next_clock_check_) {
    CheckClock();
  }
}

void Machine::CheckClock() {
  next_clock_check_ = work_ + kClockEvery;
  std::int64_t now = NowNs();
  if (!step_timed_) {
    step_timed_ = true;
    step_deadline_ns_ = now + std::int64_t{player.limits.max_step_ms} * 1'000'000;
  } else if (now > step_deadline_ns_) {
    work_ = player.limits.max_work_per_step + 1;  // the rest of the step is over too
    throw ScriptAbort{"ran too long"};
  }
}

void Machine::Abandoned(const ScriptAbort& abort) {
  player.ScriptAbandoned(abort.why);
}

void Machine::PushValue(Value v) {
  // A text is copied onto the stack; copying long ones over and over is work.
  if (v.text.size() >= kCopiedBytesPerUnit) {
    ChargeActions(v.text.size() / kCopiedBytesPerUnit);
  }
  if (stack.size() >= player.limits.max_stack) {
    throw ScriptAbort{"filled its stack"};
  }
  stack.push_back(std::move(v));
}

Value Machine::Pop() {
  if (stack.size() <= stack_base_) {
    return Value::Undefined();
  }
  Value v = std::move(stack.back());
  stack.pop_back();
  return v;
}

int Machine::VersionOf(const MovieClip& clip) const {
  const DisplayObject* cur = &clip;
  for (int depth = 0; cur != nullptr && depth < 1000; cur = cur->parent, ++depth) {
    if (const MovieClip* c = AsClip(const_cast<DisplayObject*>(cur)); c != nullptr && c->movie) {
      return c->movie->version;
    }
  }
  return names_version;
}

void Machine::RunBlock(MovieClip& clip, const CodePtr& code) {
  if (!code || code->empty()) {
    return;
  }
  struct RestoreVersion {
    int& version;
    int saved;
    ~RestoreVersion() { version = saved; }
  } restore_version{version, version};
  version = VersionOf(clip);
  Activation act;
  act.code = code;
  act.pool = last_pool_;  // a block may use the pool an earlier one declared
  Object* target = ClipObject(clip);
  act.scope = {global, target};
  act.target_scope = 1;
  act.locals = target;
  act.self = Value::Obj(target);
  act.registers.resize(4);
  act.base = act.target = clip.serial;
  act.guard_base = true;
  act.base_was_removed = clip.pending_removal;
  bool top = running_.empty();
  std::size_t base = stack_base_;
  std::size_t entry_size = stack.size();
  // Action lists of one step share the stack; a nested run (the Call action)
  // sees only its own values.
  stack_base_ = top ? 0 : stack.size();
  running_.push_back(&act);
  try {
    // A list run from another (the Call action) is a level of nesting.
    std::optional<Nesting> nested;
    if (!top) {
      nested.emplace(*this);
    }
    Execute(act, 0, code->size(), 0);
  } catch (const ScriptThrow& thrown) {
    // An uncaught throw ends the list, with a word in the log.
    player.Trace("Warning: Uncaught exception, " + ToString(thrown.value));
  } catch (const ScriptAbort& abort) {
    if (!top) {
      running_.pop_back();
      stack.resize(std::min(stack.size(), stack_base_));
      stack_base_ = base;
      throw;
    }
    stack.resize(std::min(stack.size(), entry_size));  // an abandoned list leaves nothing
    Abandoned(abort);
  } catch (const SwfFormatError&) {
    // A damaged action ends its list; what ran before stays done.
  }
  running_.pop_back();
  if (!top) {
    stack.resize(std::min(stack.size(), stack_base_));
  }
  stack_base_ = base;
}

void Machine::Execute(Activation& act, std::size_t start, std::size_t end, int depth) {
  const std::vector<std::uint8_t>& code = *act.code;
  end = std::min(end, code.size());
  std::size_t pc = start;
  while (pc < end && !act.returned) {
    ChargeActions(1);
    std::uint8_t op = code[pc++];
    if (op == 0) {
      return;
    }
    ByteReader payload;
    if (op >= 0x80) {
      if (pc + 2 > code.size()) {
        return;
      }
      std::size_t length = code[pc] | (code[pc + 1] << 8);
      pc += 2;
      if (pc + length > code.size()) {
        return;
      }
      payload = ByteReader(std::span<const std::uint8_t>(code.data() + pc, length));
      pc += length;
    }
    Step(act, op, payload, pc, end, depth);
    // A call (gotoAndPlay on the parent, removeMovieClip ...) that takes away
    // the clip whose actions these are ends them.
    bool call = op == 0x3D || op == 0x52 || op == 0x40 || op == 0x53;
    if (act.guard_base && call) {
      const DisplayObject* base = player.ClipBySerial(act.base);
      if (base == nullptr || (base->pending_removal && !act.base_was_removed)) {
        act.returned = true;  // the clip whose actions these are is gone
        return;
      }
    }
    if (pc < start || pc > end) {
      act.resume = pc;
      act.jumped_out = true;
      return;
    }
  }
}

Value* Machine::Register(Activation& act, std::uint8_t r) {
  if (r < act.registers.size()) {
    return &act.registers[r];
  }
  // Past a function's own registers lie the four of the action list below; a
  // player before version 11 gives them only to a function with none of its
  // own.
  bool shared = act.registers.empty() || player.player_version >= 11;
  if (shared && !running_.empty() && running_.front() != &act &&
      r < running_.front()->registers.size()) {
    return &running_.front()->registers[r];
  }
  return nullptr;
}

void Machine::DoPush(Activation& act, ByteReader& payload) {
  while (!payload.at_end()) {
    std::uint8_t type = payload.U8();
    switch (type) {
      case 0:
        PushValue(Value::String(payload.String()));
        break;
      case 1:
        PushValue(Value::Number(payload.F32()));
        break;
      case 2:
        PushValue(Value::Null());
        break;
      case 3:
        PushValue(Value::Undefined());
        break;
      case 4: {
        std::uint8_t r = payload.U8();
        Value* slot = Register(act, r);
        PushValue(slot != nullptr ? *slot : Value::Undefined());
        break;
      }
      case 5:
        PushValue(Value::Bool(payload.U8() != 0));
        break;
      case 6:
        PushValue(Value::Number(payload.F64Swapped()));
        break;
      case 7:
        PushValue(Value::Number(payload.S32()));
        break;
      case 8:
      case 9: {
        std::size_t index = type == 8 ? payload.U8() : payload.U16();
        const auto* pool = act.pool.get();
        PushValue(pool != nullptr && index < pool->size() ? Value::String((*pool)[index])
                                                          : Value::Undefined());
        break;
      }
      default:
        return;  // unknown type: the rest of the record cannot be read
    }
  }
}

Object* Machine::DefineFunction(Activation& act, ByteReader& payload, std::size_t body_start,
                                bool v2, std::size_t& body_length) {
  auto fn = std::make_unique<ScriptFunction>();
  fn->name = payload.String();
  std::uint16_t count = payload.U16();
  fn->v2 = v2;
  if (v2) {
    fn->register_count = payload.U8();
    fn->flags = payload.U16();
  }
  for (std::uint16_t i = 0; i < count; ++i) {
    fn->param_registers.push_back(v2 ? payload.U8() : 0);
    fn->params.push_back(payload.String());
  }
  body_length = payload.U16();
  fn->code = act.code;
  fn->start = body_start;
  fn->length = body_length;
  fn->scope = act.scope;

  fn->pool = act.pool;
  fn->base_clip = act.base;
  fn->version = version;
  Object* f = NewFunction({});
  f->script = std::move(fn);
  return f;
}

Value Machine::CallScript(Object* fn, const Value& self, std::vector<Value>& args, Object* home) {
  const ScriptFunction& s = *fn->script;
  int limit = player.movie_ ? std::min<int>(kMaxCallDepth, player.movie_->max_recursion) : 0;
  if (call_depth_ + 1 >= limit) {        // the action list itself is a level
    throw ScriptAbort{"went too deep"};  // the whole action list stops
  }
  struct RestoreVersion {
    int& version;
    int saved;
    ~RestoreVersion() { version = saved; }
  } restore_version{version, version};
  version = s.version;
  Activation act;
  act.code = s.code;
  act.scope = s.scope;
  if (act.scope.empty()) {
    act.scope.push_back(global);
  }
  act.target_scope = std::min<std::size_t>(1, act.scope.size() - 1);
  for (std::size_t i = act.scope.size(); i-- > 0;) {
    if (act.scope[i]->cls == ObjectClass::Clip) {
      act.target_scope = i;
      break;
    }
  }
  Object* locals = NewObject(nullptr);
  locals->proto = Value::Undefined();
  act.scope.push_back(locals);
  act.locals = locals;
  act.self = self;
  act.pool = s.pool;
  act.callee = fn;
  act.home = home;
  act.base = act.target = s.base_clip;
  if (version < 6) {
    // Version 5 functions have no closures: they run on the timeline of a
    // clip `this`, else on the one they were defined on.
    MovieClip* timeline = ClipOf(self);
    if (timeline == nullptr) {
      timeline = player.ClipBySerial(s.base_clip);
    }
    if (timeline != nullptr) {
      act.scope = {global, ClipObject(*timeline), locals};
      act.target_scope = 1;
      act.base = act.target = timeline->serial;
    }
  }
  if (MovieClip* clip = ClipOf(self);
      clip != nullptr && player.ClipBySerial(s.base_clip) == nullptr) {
    act.base = act.target = clip->serial;
  }
  Object* arguments = NewArray(args);
  Define(arguments, "callee", Value::Obj(fn));
  // The caller is the script function running the call (native ones such as
  // apply are passed over); code outside any function reads as null.
  Define(arguments, "caller", Value::Obj(running_.empty() ? nullptr : running_.back()->callee));
  Value super_value = Value::Undefined();
  Object* home_proto =
      home != nullptr ? home : (self.is_object() ? self.object->proto_object() : nullptr);
  if (home_proto != nullptr) {
    Object* super = NewObject(nullptr);
    super->cls = ObjectClass::Plain;
    super->proto = home_proto->proto;
    super->primitive = self;  // the `this` of calls through super
    super->super_home = home_proto;
    super_value = Value::Obj(super);
  }
  if (s.v2) {
    // Preloading or suppressing `this` takes it from the names (it then
    // reads as the timeline); suppressing also wins over preloading.
    act.suppress_this = (s.flags & 0x03) != 0;
    act.registers.resize(s.register_count);
    std::size_t r = 1;
    auto preload = [&](std::uint16_t bit, const Value& v) {
      bool suppressed = (bit == 0x01 || bit == 0x10) && (s.flags & (bit << 1)) != 0;
      if ((s.flags & bit) != 0 && r < act.registers.size()) {
        act.registers[r++] = suppressed ? Value::Undefined() : v;
      }
    };
    preload(0x01, self);
    preload(0x04, Value::Obj(arguments));
    preload(0x10, super_value);
    Object* root = player.root_ ? ClipObject(*player.root_) : nullptr;
    preload(0x40, Value::Obj(root));
    MovieClip* base_clip = player.ClipBySerial(act.base);
    MovieClip* parent = base_clip != nullptr ? AsClip(base_clip->parent) : nullptr;
    preload(0x80, parent != nullptr ? Value::Obj(ClipObject(*parent)) : Value::Undefined());
    preload(0x100, Value::Obj(global));
    if ((s.flags & 0x08) == 0 && (s.flags & 0x04) == 0) {
      Define(locals, "arguments", Value::Obj(arguments), 0);
    }
    if ((s.flags & 0x20) == 0 && (s.flags & 0x10) == 0) {
      Define(locals, "super", super_value, 0);
    }
    for (std::size_t i = 0; i < s.params.size(); ++i) {
      Value v = i < args.size() ? args[i] : Value::Undefined();
      std::uint8_t reg = s.param_registers[i];
      if (reg != 0 && reg < act.registers.size()) {
        act.registers[reg] = v;
      } else if (reg == 0) {
        locals->Set(Key(s.params[i]), s.params[i], v);
      }
    }
  } else {
    act.registers.resize(4);
    Define(locals, "arguments", Value::Obj(arguments), 0);
    Define(locals, "super", super_value, 0);
    for (std::size_t i = 0; i < s.params.size(); ++i) {
      locals->Set(Key(s.params[i]), s.params[i], i < args.size() ? args[i] : Value::Undefined());
    }
  }
  // A function shares the caller's stack: what it leaves there stays.
  Nesting nesting(*this);
  running_.push_back(&act);
  struct Restore {
    Machine& m;
    ~Restore() { m.running_.pop_back(); }
  } restore{*this};
  std::size_t end = std::min(s.start + s.length, s.code->size());
  Execute(act, s.start, end, 0);
  return act.returned ? act.result : Value::Undefined();
}

Value Machine::Call(const Value& fn, const Value& self, std::vector<Value> args, Object* home) {
  if (!fn.is_object()) {
    return Value::Undefined();
  }
  if (running_.empty() && call_depth_ == 0) {
    // From the player (a getter it reads, a listener it tells): a throw or a
    // limit ends the call here, not the player's work.
    std::size_t entry_size = stack.size();
    try {
      return CallFunction(fn, self, std::move(args), home);
    } catch (const ScriptThrow& thrown) {
      player.Trace("Warning: Uncaught exception, " + ToString(thrown.value));
    } catch (const ScriptAbort& abort) {
      stack.resize(std::min(stack.size(), entry_size));
      Abandoned(abort);
    } catch (const SwfFormatError&) {
      // A damaged function ends; what ran before stays done.
    }
    return Value::Undefined();
  }
  return CallFunction(fn, self, std::move(args), home);
}

Value Machine::CallFunction(const Value& fn, const Value& self, std::vector<Value> args,
                            Object* home) {
  Object* f = fn.object;
  if (f->super_home != nullptr) {
    // Calling super(): the constructor of the class above.
    Value ctor = Get(Value::Obj(f->super_home), "__constructor__");
    return Call(ctor, f->primitive, std::move(args), f->super_home->proto_object());
  }
  if (f->script) {
    return CallScript(f, self, args, home);
  }
  if (f->native) {
    Nesting nesting(*this);
    return f->native(*this, self, args);
  }
  return Value::Undefined();
}

Value Machine::CallMethod(const Value& obj, const std::string& name, std::vector<Value> args) {
  Object* o = obj.is_object() ? obj.object : ToObject(obj);
  if (o == nullptr) {
    return Value::Undefined();
  }
  Value fn;
  Object* found = nullptr;
  if (!Lookup(o, name, fn, &found)) {
    return Value::Undefined();
  }
  Value self = obj;
  if (o->super_home != nullptr) {
    self = o->primitive;
  }
  return Call(fn, self, std::move(args), found);
}

bool Machine::CallMethodIfAny(const Value& obj, const std::string& name, std::vector<Value> args) {
  if (!obj.is_object()) {
    return false;
  }
  Value fn;
  Object* found = nullptr;
  if (!Lookup(obj.object, name, fn, &found) || !fn.is_object() || !fn.object->is_function()) {
    return false;
  }
  bool top = running_.empty();
  try {
    Call(fn, obj, std::move(args), found);
  } catch (const ScriptThrow& thrown) {
    player.Trace("Warning: Uncaught exception, " + ToString(thrown.value));
  } catch (const ScriptAbort& abort) {
    if (!top) {
      throw;
    }
    Abandoned(abort);
  } catch (const SwfFormatError&) {
  }
  return true;
}

Value Machine::Construct(const Value& fn, std::vector<Value> args) {
  if (!fn.is_object() || !fn.object->is_function()) {
    return Value::Undefined();
  }
  Object* f = fn.object;
  if (f->construct) {
    return f->construct(*this, Value::Undefined(), args);
  }
  Value proto = Get(fn, "prototype");
  Object* o = NewObject(proto.is_object() ? proto.object : object_proto);
  Define(o, "__constructor__", fn);
  if (version < 7) {
    Define(o, "constructor", fn);
  }
  Value result =
      Call(fn, Value::Obj(o), std::move(args), proto.is_object() ? proto.object : nullptr);
  (void)result;
  return Value::Obj(o);
}

void Machine::DoTry(Activation& act, ByteReader& payload, std::size_t& pc, int depth) {
  std::uint8_t flags = payload.U8();
  std::size_t try_size = payload.U16();
  std::size_t catch_size = payload.U16();
  std::size_t finally_size = payload.U16();
  bool catch_in_register = (flags & 0x04) != 0;
  std::string catch_name;
  std::uint8_t catch_register = 0;
  if (catch_in_register) {
    catch_register = payload.U8();
  } else {
    catch_name = payload.String();
  }
  bool has_catch = (flags & 0x01) != 0;
  bool has_finally = (flags & 0x02) != 0;
  std::size_t try_start = pc;
  std::size_t catch_start = try_start + try_size;
  std::size_t finally_start = catch_start + catch_size;
  std::size_t after = finally_start + finally_size;
  std::optional<ScriptThrow> pending;
  if (depth >= kMaxBlockNesting) {
    throw ScriptAbort{"went too deep"};
  }
  auto run = [&](std::size_t from, std::size_t length) {
    act.jumped_out = false;
    Nesting nesting(*this, Nesting::Body);
    Execute(act, from, from + length, depth + 1);
  };
  // A throw drops what the try body left on the stack.
  std::size_t stack_at_entry = stack.size();
  try {
    run(try_start, try_size);
  } catch (const ScriptThrow& thrown) {
    if (stack.size() > stack_at_entry) {
      stack.resize(stack_at_entry);
    }
    if (has_catch) {
      if (catch_in_register) {
        if (catch_register < act.registers.size()) {
          act.registers[catch_register] = thrown.value;
        }
      } else {
        act.locals->Set(Key(catch_name), catch_name, thrown.value);
      }
      try {
        act.returned = false;
        run(catch_start, catch_size);
      } catch (const ScriptThrow& again) {
        pending = again;
      }
    } else {
      pending = thrown;
    }
  }
  // The jump that ends a try (or catch) body over the rest lands inside the
  // statement: that is an ordinary end, not a jump out of it.
  bool left = act.jumped_out && (act.resume < try_start || act.resume > after);
  std::size_t resume = act.resume;
  if (has_finally) {
    bool returned = act.returned;
    Value result = act.result;
    act.returned = false;
    run(finally_start, finally_size);
    if (!act.returned) {
      act.returned = returned;
      act.result = result;
    } else {
      pending.reset();  // a return in finally drops the exception
    }
  }
  if (pending) {
    throw *pending;
  }
  act.jumped_out = left;
  pc = left ? resume : after;
}

void Machine::DoWith(Activation& act, ByteReader& payload, std::size_t& pc, int depth) {
  std::size_t size = payload.U16();
  // A string, number or boolean is boxed; with on undefined or null skips
  // its body.
  Value v = Pop();
  Object* o = ToObject(v);
  std::size_t start = pc;
  if (o == nullptr || depth > 16) {
    pc = start + size;
    return;
  }
  Nesting nesting(*this, Nesting::Body);
  act.scope.push_back(o);
  act.jumped_out = false;
  struct Restore {
    Activation& a;
    ~Restore() { a.scope.pop_back(); }
  } restore{act};
  Execute(act, start, start + size, depth + 1);
  pc = act.jumped_out ? act.resume : start + size;
  act.jumped_out = false;
}

}  // namespace quellwin::swf

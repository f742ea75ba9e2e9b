// Sound without audio: the volume, pan and channel mix a script sets on a
// clip (or on the whole movie), and what an attached sound's definition says
// of its length. A started sound completes a moment later; starting again
// replaces the pending completion.

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

#include "avm1_xml.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

struct Mix {
  std::int32_t volume = 100;
  std::int32_t ll = 100, lr = 0, rl = 0, rr = 100;
};

// The mixes scripts have set, by clip serial (0: the whole movie). A clip
// made again under the same name starts from the default.
struct Mixes : HostData {
  std::map<std::uint64_t, Mix> by_clip;
  void Trace(std::vector<Object*>&) const override {}
};

struct SoundState : HostData {
  bool global = true;     // made without a target: the whole movie's sound
  std::string path;       // the target, found again on every call
  bool absolute = false;  // a clip's own path, not one relative to the caller
  const SoundDef* sound = nullptr;
  bool loaded = false;  // attachSound or loadSound found something to play
  void Trace(std::vector<Object*>&) const override {}
};

SoundState* StateOf(const Value& v) {
  return v.is_object() ? dynamic_cast<SoundState*>(v.object->host.get()) : nullptr;
}

// Clip references in paths go through the clips' properties, so a variable
// holding a clip counts as much as a child's name.
MovieClip* ResolveTarget(Machine& m, const SoundState& s) {
  MovieClip* root = const_cast<MovieClip*>(m.player.root());
  MovieClip* at = s.absolute ? root : m.current_target_clip();
  const std::string& path = s.path;
  std::size_t pos = 0;
  if (!path.empty() && path[0] == '/') {
    at = root;
    pos = 1;
  }
  for (int guard = 0; at != nullptr && pos < path.size() && guard < 256; ++guard) {
    std::size_t end = path.find_first_of("/.:", pos);
    std::string part = path.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? path.size() : end + 1;
    if (part.empty() || part == "this") {
      continue;
    }
    if (part == "_root" || part == "_level0") {
      at = root;
    } else if (part == "_parent" || part == "..") {
      at = AsClip(at->parent);
    } else {
      at = m.ClipOf(m.Get(Value::Obj(m.ClipObject(*at)), part));
    }
  }
  return at;
}

// Sound numbers convert as the player's processor does: NaN and anything out
// of range become the smallest integer.
std::int32_t SoundInt(Machine& m, const std::vector<Value>& args, std::size_t i) {
  if (i >= args.size()) {
    return 0;
  }
  double n = m.ToNumber(args[i]);
  if (!(n > -2147483649.0 && n < 2147483648.0)) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(n);
}

std::int32_t Wrap(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

class SoundMethods {
 public:
  SoundMethods(Machine& m, Object* proto, Mixes* mixes) : m_(m), proto_(proto), mixes_(mixes) {}

  // body(mix) runs on the target's mix; without a target the call answers undefined.
  template <typename Body>
  void OnMix(const char* name, Body body) {
    Mixes* mixes = mixes_;
    m_.Native(proto_, name, [mixes, body](Machine& m, const Value& self, std::vector<Value>& args) {
      SoundState* s = StateOf(self);
      if (s == nullptr) {
        return Value::Undefined();
      }
      std::uint64_t key = 0;
      if (!s->global) {
        MovieClip* clip = ResolveTarget(m, *s);
        if (clip == nullptr) {
          return Value::Undefined();
        }
        key = clip->serial;
      }
      return body(m, mixes->by_clip[key], args);
    });
  }

 private:
  Machine& m_;
  Object* proto_;
  Mixes* mixes_;
};

void InstallMixMethods(SoundMethods& methods) {
  methods.OnMix("getVolume",
                [](Machine&, Mix& mix, std::vector<Value>&) { return Value::Number(mix.volume); });
  methods.OnMix("setVolume", [](Machine& m, Mix& mix, std::vector<Value>& args) {
    mix.volume = SoundInt(m, args, 0);
    return Value::Undefined();
  });
  methods.OnMix("getPan", [](Machine&, Mix& mix, std::vector<Value>&) {
    // Whichever side is turned down says the pan; a full left leaves it to the right.
    return Value::Number(mix.ll != 100 ? Wrap(100 - std::llabs(mix.ll))
                                       : Wrap(std::llabs(mix.rr) - 100));
  });
  methods.OnMix("setPan", [](Machine& m, Mix& mix, std::vector<Value>& args) {
    std::int32_t pan = SoundInt(m, args, 0);
    mix.ll = pan >= 0 ? Wrap(100 - static_cast<std::int64_t>(pan)) : 100;
    mix.rr = pan >= 0 ? 100 : Wrap(100 + static_cast<std::int64_t>(pan));
    mix.lr = mix.rl = 0;
    return Value::Undefined();
  });
  methods.OnMix("getTransform", [](Machine& m, Mix& mix, std::vector<Value>&) {
    Object* o = m.NewObject();
    const std::pair<const char*, std::int32_t> fields[] = {
        {"ll", mix.ll}, {"lr", mix.lr}, {"rr", mix.rr}, {"rl", mix.rl}};
    for (const auto& [name, v] : fields) {
      m.Put(Value::Obj(o), name, Value::Number(v));
    }
    return Value::Obj(o);
  });
  // Only the object's own fields count; the others keep their values.
  methods.OnMix("setTransform", [](Machine& m, Mix& mix, std::vector<Value>& args) {
    if (args.empty() || !args[0].is_object()) {
      return Value::Undefined();
    }
    std::pair<const char*, std::int32_t*> fields[] = {
        {"ll", &mix.ll}, {"lr", &mix.lr}, {"rr", &mix.rr}, {"rl", &mix.rl}};
    for (auto& [name, slot] : fields) {
      if (const Property* p = args[0].object->Find(m.Key(name)); p != nullptr && !p->deleted) {
        *slot = ToInt32(m.ToNumber(m.Get(args[0], name)));
      }
    }
    return Value::Undefined();
  });
}

// The completion comes through the player's own timeout, as the one that
// setTimeout makes, so it survives scripts replacing the global.
void StartCompletion(Machine& m, const Value& self, const Value& set_timeout) {
  Value pending = m.Get(self, "__pendingCompletion");
  if (pending.is_number()) {
    m.player.intervals.erase(ToInt32(pending.number));
  }
  Value id = m.Call(set_timeout, Value::Undefined(),
                    {self, Value::String("onSoundComplete"), Value::Number(100)});
  m.Define(self.object, "__pendingCompletion", id);
}

void InstallPlayback(Machine& m, Object* proto) {
  m.Native(proto, "attachSound", [](Machine& mm, const Value& self, std::vector<Value>& args) {
    SoundState* s = StateOf(self);
    const SwfMovie* movie = mm.player.movie();
    if (s == nullptr || movie == nullptr || args.empty() ||
        (!s->global && ResolveTarget(mm, *s) == nullptr)) {
      return Value::Undefined();  // a sound needs a clip to belong to
    }
    std::string name = mm.ToString(args[0]);
    for (char& c : name) {
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    auto exported = movie->exports.find(name);
    if (exported == movie->exports.end()) {
      return Value::Undefined();
    }
    auto sound = movie->sounds.find(exported->second);
    if (sound == movie->sounds.end()) {
      return Value::Undefined();
    }
    s->sound = &sound->second;
    s->loaded = true;
    return Value::Undefined();
  });
  m.Native(proto, "loadSound", [](Machine&, const Value& self, std::vector<Value>&) {
    if (SoundState* s = StateOf(self)) {
      s->loaded = true;
    }
    return Value::Undefined();
  });
  Value set_timeout = m.Get(Value::Obj(m.global), "setTimeout");
  if (set_timeout.is_object()) {
    KeepAlive(m, set_timeout.object);
  }
  m.Native(proto, "start", [set_timeout](Machine& mm, const Value& self, std::vector<Value>&) {
    SoundState* s = StateOf(self);
    if (s == nullptr || !s->loaded) {
      return Value::Undefined();  // nothing loaded or attached to play
    }
    StartCompletion(mm, self, set_timeout);
    return Value::Undefined();
  });
  m.Native(proto, "stop", [](Machine& mm, const Value& self, std::vector<Value>&) {
    Value pending = mm.Get(self, "__pendingCompletion");
    if (pending.is_number()) {
      mm.player.intervals.erase(ToInt32(pending.number));
    }
    return Value::Undefined();
  });
  auto duration = [](Machine&, const Value& self, std::vector<Value>&) {
    SoundState* s = StateOf(self);
    return s != nullptr && s->sound != nullptr ? Value::Number(s->sound->duration_ms())
                                               : Value::Undefined();
  };
  // Nothing plays, so an attached sound stays at its start.
  auto position = [](Machine&, const Value& self, std::vector<Value>&) {
    SoundState* s = StateOf(self);
    return s != nullptr && s->sound != nullptr ? Value::Number(0) : Value::Undefined();
  };
  m.Native(proto, "getDuration", duration);
  m.Native(proto, "getPosition", position);
  for (const char* name : {"setDuration", "setPosition", "getBytesLoaded", "getBytesTotal"}) {
    m.Native(proto, name,
             [](Machine&, const Value&, std::vector<Value>&) { return Value::Undefined(); });
  }
  if (m.version < 6) {
    return;
  }
  // Read through the prototype; a script's own value set on the object hides them.
  auto property = [&m, proto](const char* name, NativeFn get) {
    std::string key = m.Key(name);
    std::string own = name;
    m.Accessor(
        proto, name, std::move(get),
        [key, own](Machine&, const Value& self, std::vector<Value>& args) {
          if (self.is_object()) {
            self.object->SetWithFlags(key, own, args.empty() ? Value::Undefined() : args[0], 0);
          }
          return Value::Undefined();
        },
        kDontEnum | kDontDelete);
  };

  property("duration", duration);
  property("position", position);
  property("id3", [](Machine&, const Value&, std::vector<Value>&) { return Value::Undefined(); });
}

}  // namespace

void InstallSound(Machine& m) {
  Object* proto = m.NewObject(m.object_proto);
  auto mixes_holder = m.NewObject(m.object_proto);
  auto mixes = std::make_unique<Mixes>();
  Mixes* mix_table = mixes.get();
  mixes_holder->host = std::move(mixes);
  KeepAlive(m, mixes_holder);
  KeepAlive(m, proto);
  // A clip target is remembered by its path; anything else by its text,
  // taken now, and found from whichever timeline calls later.
  auto init = [](Machine& mm, Object* o, std::vector<Value>& args) {
    auto state = std::make_unique<SoundState>();
    if (!args.empty() && !args[0].is_undefined()) {
      state->global = false;
      if (MovieClip* clip = mm.ClipOf(args[0])) {
        state->path = mm.ClipPath(*clip);
        state->absolute = true;
      } else {
        state->path = mm.ToString(args[0]);
      }
    }
    o->host = std::move(state);
  };
  m.Define(m.global, "Sound",
           Value::Obj(m.NewFunction(
               [init](Machine& mm, const Value& self, std::vector<Value>& args) {
                 if (self.is_object()) {
                   init(mm, self.object, args);
                 }
                 return Value::Undefined();
               },
               [proto, init](Machine& mm, const Value&, std::vector<Value>& args) {
                 Object* o = mm.NewObject(proto);
                 init(mm, o, args);
                 return Value::Obj(o);
               })));
  Value ctor = m.Get(Value::Obj(m.global), "Sound");
  m.Define(proto, "constructor", ctor);
  m.Define(ctor.object, "prototype", Value::Obj(proto));
  SoundMethods methods(m, proto, mix_table);
  InstallMixMethods(methods);
  InstallPlayback(m, proto);
}

}  // namespace quellwin::swf

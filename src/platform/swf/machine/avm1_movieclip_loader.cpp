// MovieClipLoader: loads a movie into a clip or a level and tells its
// listeners (itself first) how the load goes, through broadcastMessage.

#include <cmath>

#include "avm1_machine.h"
#include "avm1_xml.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

enum class TargetKind { Missing, NotAClip, Found };

// A clip, a path to one, or a level number; anything else names nothing.
TargetKind ResolveTarget(Machine& m, const Value& v, Player::MovieLoadTarget& out,
                         MovieClip*& clip) {
  clip = nullptr;
  if (v.is_number()) {
    // Rounds down before the range test: 2.7 is level 2, while -0.5 becomes -1 and is refused. NaN
    // and infinity are refused before the cast, which is undefined for them.
    double n = std::floor(v.number);
    if (!std::isfinite(n) || n < 0 || n > 0xFFFF) {
      return TargetKind::Missing;
    }
    // A level goes out as {0, n}, a clip as {serial, -1}. Found does not promise a clip here,
    // since the level may still be empty.
    out = {0, static_cast<int>(n)};
    clip = m.player.Level(out.level);
    return TargetKind::Found;
  }
  if (v.is_string()) {
    MovieClip* base = m.current_target_clip();
    // A path starts from the running code's target; with that clip gone, no string resolves.
    clip = base != nullptr ? m.ClipAtPath(*base, v.text) : nullptr;
    if (clip == nullptr) {
      return TargetKind::Missing;
    }
    out = {clip->serial, -1};
    return TargetKind::Found;
  }
  clip = m.ClipOf(v);
  if (clip == nullptr) {
    return TargetKind::NotAClip;
  }
  out = {clip->serial, -1};
  return TargetKind::Found;
}

}  // namespace

void InstallMovieClipLoader(Machine& m) {
  Object* proto = m.NewObject(m.object_proto);
  m.Class("MovieClipLoader", proto, [](Machine& mm, const Value& self, std::vector<Value>&) {
    if (self.is_object()) {
      // Each instance gets a list of its own, with itself as the first entry; on the prototype the
      // list would be shared.
      mm.Define(self.object, "_listeners", Value::Obj(mm.NewArray({self})));
    }
    return Value::Undefined();
  });
  // The methods are read right now, so AsBroadcaster has to be installed before this runs.
  Value broadcaster = m.Get(Value::Obj(m.global), "AsBroadcaster");
  for (const char* name : {"addListener", "removeListener", "broadcastMessage"}) {
    m.Define(proto, name, m.Get(broadcaster, name));
  }
  m.Native(proto, "loadClip", [](Machine& mm, const Value& self, std::vector<Value>& args) {
    if (args.size() < 2) {
      return Value::Undefined();
    }
    Player::MovieLoadTarget target;
    MovieClip* clip = nullptr;
    // An empty level passes here, because loading needs only the target; unloadClip needs the clip
    // itself and returns false without one.
    if (!args[0].is_string() || ResolveTarget(mm, args[1], target, clip) != TargetKind::Found) {
      return Value::Bool(false);
    }
    if (args[0].text.empty()) {
      return Value::Bool(false);
    }
    mm.player.StartMovieLoad(args[0].text, target, self);
    return Value::Bool(true);
  });
  m.Native(proto, "unloadClip", [](Machine& mm, const Value&, std::vector<Value>& args) {
    if (args.empty()) {
      return Value::Undefined();
    }
    Player::MovieLoadTarget target;
    MovieClip* clip = nullptr;
    if (ResolveTarget(mm, args[0], target, clip) != TargetKind::Found || clip == nullptr) {
      return Value::Bool(false);
    }
    mm.player.UnloadClip(*clip);
    return Value::Bool(true);
  });
  m.Native(proto, "getProgress", [](Machine& mm, const Value&, std::vector<Value>& args) {
    if (args.empty()) {
      return Value::Undefined();
    }
    Player::MovieLoadTarget target;
    MovieClip* clip = nullptr;
    TargetKind kind = ResolveTarget(mm, args[0], target, clip);
    // Only a value of the wrong kind gives undefined; a missing clip or an empty level still gives
    // an object, with both fields undefined.
    if (kind == TargetKind::NotAClip) {
      return Value::Undefined();
    }
    Object* out = mm.NewObject(mm.object_proto);
    if (clip != nullptr) {
      const SwfMovie* movie = mm.player.MovieOf(*clip);
      // A clip with a movie of its own reports its loaded_bytes, any other the stored length of
      // what MovieOf finds, or 0 without one. Both fields get the same number.
      double bytes = clip->movie ? clip->loaded_bytes : movie != nullptr ? movie->stored_length : 0;
      mm.Put(Value::Obj(out), "bytesLoaded", Value::Number(bytes));
      mm.Put(Value::Obj(out), "bytesTotal", Value::Number(bytes));
    } else {
      mm.Put(Value::Obj(out), "bytesLoaded", Value::Undefined());
      mm.Put(Value::Obj(out), "bytesTotal", Value::Undefined());
    }
    return Value::Obj(out);
  });
}

}  // namespace quellwin::swf

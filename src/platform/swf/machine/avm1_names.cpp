// Variables and target paths: the scope chain, "/a/b:c" slash paths, "a.b.c"
// dot paths, _root, _global, _parent and `this`, and SetTarget.

#include <cctype>

#include "avm1_machine.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

// Reads a name such as "_level12" as level 12; "_level" alone is too short and "_level1a" fails on
// the letter. The level may be written before a bad digit is met, so it counts only after true.
bool IsLevel(const std::string& name, int& level, bool any_case) {
  if (name.size() < 7) {
    return false;
  }
  for (std::size_t i = 0; i < 6; ++i) {
    char c =
        any_case ? static_cast<char>(std::tolower(static_cast<unsigned char>(name[i]))) : name[i];
    if (c != "_level"[i]) {
      return false;
    }
  }
  level = 0;
  for (std::size_t i = 6; i < name.size(); ++i) {
    // The size test comes before the multiplication, so at most 100000 * 10 + 9 is ever stored,
    // well within an int.
    if (!std::isdigit(static_cast<unsigned char>(name[i])) || level > 100000) {
      return false;
    }
    level = level * 10 + (name[i] - '0');
  }
  return true;
}

}  // namespace

MovieClip* Machine::TargetClip(Activation& act) {
  // Looked up by serial at each use, since the clip may have been removed in between; the result
  // is null then.
  return act.target_valid ? player.ClipBySerial(act.target) : nullptr;
}

Object* Machine::current_target_object() {
  if (!running_.empty()) {
    if (MovieClip* clip = TargetClip(*running_.back())) {
      return ClipObject(*clip);
    }
  }
  // Reached also when the running code's target is gone. current_target_clip gives null in that
  // case and falls back to the root only when nothing runs.
  return player.root_ ? ClipObject(*player.root_) : global;
}

MovieClip* Machine::current_target_clip() {
  if (!running_.empty()) {
    return TargetClip(*running_.back());
  }
  return player.root_.get();
}

std::string Machine::ClipPath(const MovieClip& clip) {
  return player.PathOf(clip);
}

Value Machine::FindVariable(Activation& act, const std::string& name, bool& found) {
  // The names this, _root and _levelN are settled before the scope chain, so no variable shadows
  // them; _global joins them from version 6. Found stays true even if this or _root comes out
  // undefined, while a missing level clears it.
  found = true;
  std::string key = Key(name);
  if (key == "this") {
    if (act.suppress_this) {
      MovieClip* clip = player.ClipBySerial(act.base);
      return clip != nullptr ? Value::Obj(ClipObject(*clip)) : Value::Undefined();
    }
    return act.self;
  }
  if (key == "_global" && version >= 6) {
    return Value::Obj(global);
  }
  int level = 0;
  if (key == "_root") {
    MovieClip* base = TargetClip(act);
    MovieClip* root = base != nullptr ? &player.LevelRootOf(*base) : player.root_.get();
    return root != nullptr ? Value::Obj(ClipObject(*root)) : Value::Undefined();
  }
  if (IsLevel(name, level, version < 7)) {
    MovieClip* clip = player.Level(level);
    found = clip != nullptr;
    return clip != nullptr ? Value::Obj(ClipObject(*clip)) : Value::Undefined();
  }
  Value out;
  // Version 4 movies see no globals (NaN and Infinity are undefined there);
  // `version` is the running code's own movie's.
  std::size_t lowest = version < 5 && !act.scope.empty() && act.scope[0] == global ? 1 : 0;
  // Innermost scope first, down to and including lowest: with three scopes and lowest at 1,
  // entries 2 and 1 are tried and the global object at 0 is skipped.
  for (std::size_t i = act.scope.size(); i-- > lowest;) {
    if (Lookup(act.scope[i], name, out)) {
      return out;
    }
  }
  // Comes after the scopes, so a variable of that name wins.
  if (key == Key("$version")) {
    return Value::String(player.VersionString());
  }
  found = false;
  return Value::Undefined();
}

MovieClip* Machine::PropertyTarget(Activation& act, const Value& where, MovieClip* target) {
  // An empty string keeps the target passed in, where ResolvePath would take the activation's own.
  if (where.is_string() && where.text.empty()) {
    return target;
  }
  Value found;
  return ResolvePath(act, ToString(where), found) ? ClipOf(found) : nullptr;
}

// Walks a path to an object, from the level root after a leading slash, otherwise from the first
// name. Every step has to be an object, the last included, so "/a:n" fails when n is a number; out
// is worth reading only after true.
bool Machine::ResolvePath(Activation& act, const std::string& path, Value& out) {
  MovieClip* target = TargetClip(act);
  if (path.empty()) {
    out = target != nullptr ? Value::Obj(ClipObject(*target)) : Value::Undefined();
    return target != nullptr;
  }
  if (path.find("//") != std::string::npos) {
    return false;  // an empty step names nothing
  }
  Value cur;
  bool have = false;
  std::size_t pos = 0;
  if (path[0] == '/') {
    MovieClip* root = target != nullptr ? &player.LevelRootOf(*target) : player.root_.get();
    if (root == nullptr) {
      return false;
    }
    cur = Value::Obj(ClipObject(*root));
    have = true;
    pos = 1;
  }
  int guard = 0;
  while (pos < path.size() && ++guard < 256) {
    std::size_t next = path.find_first_of("/.:", pos);
    // ".." is the parent in slash syntax.
    if (path.compare(pos, 2, "..") == 0 &&
        (pos + 2 == path.size() || path[pos + 2] == '/' || path[pos + 2] == ':')) {
      // Handled before the split, because a dot is a separator too and ".." would break into empty
      // parts that are skipped.
      next = pos + 2;
      MovieClip* base = have ? ClipOf(cur) : target;
      MovieClip* parent = base != nullptr ? AsClip(base->parent) : nullptr;
      if (parent == nullptr) {
        return false;
      }
      cur = Value::Obj(ClipObject(*parent));
      have = true;
      pos = next + 1;
      continue;
    }
    std::string part = path.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    pos = next == std::string::npos ? path.size() : next + 1;
    // Separators side by side leave an empty part: "a/:b" walks a, then b.
    if (part.empty()) {
      continue;
    }
    if (!have) {
      bool found = false;
      // Only the first name goes through the scopes, and failing that to the target clip's
      // members; later names are members of what came before.
      cur = FindVariable(act, part, found);
      if (!found) {
        MovieClip* base = target;
        cur = base != nullptr ? Get(Value::Obj(ClipObject(*base)), part) : Value::Undefined();
      }
      have = true;
    } else {
      cur = Get(cur, part);
    }
    if (!cur.is_object()) {
      return false;
    }
  }
  out = cur;
  return have && cur.is_object();
}

bool Machine::ResolveDotted(Activation& act, const std::string& path, Value& out) {
  // "a.b.c" from each scope in turn: where the walk from the innermost "a"
  // breaks off, the next scope that holds an "a" is tried.
  std::size_t first = path.find_first_of("./:");
  std::string head = path.substr(0, first);
  std::string key = Key(head);
  // Special heads and paths with a slash or colon skip the scope-by-scope walk and go straight to
  // ResolvePath.
  bool plain = first != std::string::npos && path[first] == '.' &&
               path.find_first_of("/:") == std::string::npos && key != "this" && key != "_root" &&
               key != "_global" && key != "_parent" && key.rfind("_level", 0) != 0;
  if (!plain) {
    return ResolvePath(act, path, out);
  }
  for (std::size_t i = act.scope.size(); i-- > 0;) {
    if (!HasProperty(act.scope[i], head)) {
      continue;
    }
    Value cur = Get(Value::Obj(act.scope[i]), head);
    std::size_t pos = first + 1;
    int guard = 0;
    while (cur.is_object() && pos <= path.size() && ++guard < 256) {
      std::size_t next = path.find('.', pos);
      std::string part =
          path.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
      cur = Get(cur, part);
      if (next == std::string::npos) {
        // A position past the end marks a complete walk. For "a.b.c", of length 5, a finished walk
        // leaves 6, while one that breaks off because b is no object leaves 4.
        pos = path.size() + 1;
        break;
      }
      pos = next + 1;
    }
    if (pos > path.size() && cur.is_object()) {
      out = cur;
      return true;
    }
  }
  return ResolvePath(act, path, out);
}

Value Machine::GetVariable(Activation& act, const std::string& name) {
  // The last colon splits holder from name: "/a/b:c" reads c from /a/b. Only the holder has to be
  // an object.
  std::size_t colon = name.rfind(':');
  if (colon != std::string::npos) {
    Value object;
    if (!ResolvePath(act, name.substr(0, colon), object)) {
      return Value::Undefined();
    }
    return Get(object, name.substr(colon + 1));
  }
  if (name.find('/') != std::string::npos) {
    Value object;
    return ResolvePath(act, name, object) ? object : Value::Undefined();
  }
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0 && dot + 1 < name.size()) {
    // Each scope in turn, until one leads to an object that has the name.
    std::size_t first = name.find('.');
    std::string head = name.substr(0, first);
    std::string key = Key(head);
    bool plain = name.find_first_of("/:") == std::string::npos && key != "this" && key != "_root" &&
                 key != "_global" && key != "_parent" && key.rfind("_level", 0) != 0;
    std::string last = name.substr(dot + 1);
    // Only names with two or more dots come here. For "a.b.c" the walk stops at the last dot and
    // the holder a.b must have c, a stricter test than that of ResolveDotted, which takes over
    // when no scope passes.
    if (plain && first != dot) {
      for (std::size_t i = act.scope.size(); i-- > 0;) {
        if (!HasProperty(act.scope[i], head)) {
          continue;
        }
        Value holder = Get(Value::Obj(act.scope[i]), head);
        for (std::size_t pos = first + 1; holder.is_object() && pos < dot;) {
          std::size_t next = name.find('.', pos);
          holder = Get(holder, name.substr(pos, next - pos));
          pos = next + 1;
        }
        if (holder.is_object() && HasProperty(holder.object, last)) {
          return Get(holder, last);
        }
      }
    }
    Value object;
    if (!ResolveDotted(act, name.substr(0, dot), object)) {
      return Value::Undefined();
    }
    return Get(object, last);
  }
  bool found = false;
  return FindVariable(act, name, found);
}

void Machine::SetVariable(Activation& act, const std::string& name, Value v) {
  std::size_t split = name.rfind(':');
  if (split == std::string::npos) {
    split = name.rfind('.');
    if (split == 0 || (split != std::string::npos && split + 1 == name.size())) {
      split = std::string::npos;
    }
  }
  if (split != std::string::npos) {
    // If the holder does not resolve, the value is dropped; no variable is created under the whole
    // name.
    Value object;
    if (name[split] == '.' ? ResolveDotted(act, name.substr(0, split), object)
                           : ResolvePath(act, name.substr(0, split), object)) {
      Put(object, name.substr(split + 1), std::move(v));
    }
    return;
  }
  // Innermost first, down to the target scope: the first scope that has the name takes the value,
  // and the target scope takes it whether it has the name or not. This loop never writes to the
  // scopes below it.
  for (std::size_t i = act.scope.size(); i-- > act.target_scope;) {
    if (i == act.target_scope || HasProperty(act.scope[i], name)) {
      Put(Value::Obj(act.scope[i]), name, std::move(v));
      return;
    }
  }
  // Reached only when target_scope lies beyond the end of the chain.
  if (!act.scope.empty()) {
    Put(Value::Obj(act.scope.back()), name, std::move(v));
  }
}

void Machine::SetTarget(Activation& act, const Value& where) {
  // A clip goes by its path (the first clip of that name is the one found),
  // anything else by its text. Nothing is reachable from a clip that was
  // removed.
  MovieClip* found = nullptr;
  bool reset = false;
  bool base_gone = player.ClipBySerial(act.base) == nullptr;
  act.base_gone_target = base_gone && !(where.is_string() && where.text.empty());
  if (!act.base_gone_target) {
    DisplayObject* shown = where.is_object() ? DisplayOf(where.object) : nullptr;
    std::string path = shown != nullptr ? DisplayPath(*shown) : ToString(where);
    if (path.empty()) {
      reset = true;
      found = player.ClipBySerial(act.base);
    } else {
      // The path is resolved from the base clip, not the current target, so ".." means the base's
      // parent whatever target was set before.
      Activation probe;
      probe.scope = act.scope;
      probe.self = act.self;
      probe.base = probe.target = act.base;
      Value object;
      if (ResolvePath(probe, path, object)) {
        found = ClipOf(object);
      }
    }
  }

  act.target_valid = found != nullptr;
  act.target = found != nullptr ? found->serial : 0;
  // A target that is not there sends the frame actions to the root (see
  // Step) and reads the root's variables; going back to a timeline that has
  // gone keeps the scope as it was.
  if (act.target_scope < act.scope.size() &&
      act.scope[act.target_scope]->cls == ObjectClass::Clip && !(reset && found == nullptr)) {
    // Plain names are read and written through this slot, so swapping the clip here makes them
    // follow the target.
    MovieClip* scope_clip = found != nullptr ? found : player.root_.get();
    if (scope_clip != nullptr) {
      act.scope[act.target_scope] = ClipObject(*scope_clip);
    }
  }
}

}  // namespace quellwin::swf

// MovieClip.prototype: timeline control, depths, making and removing clips,
// bounds, hit tests and coordinate conversion.

#include <algorithm>
#include <cctype>
#include <cmath>

#include "avm1_machine.h"
#include "avm1_xml.h"
#include "swf_geometry.h"
#include "swf_hit_test.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

// Children are filed under the script's depth plus this offset: script depth 0 is stored as 16384,
// and -16384, the lowest a script may name, as 0.
constexpr int kDepthOffset = 16384;
// The highest script depth accepted here; with the offset added it is 2130706428, which still fits
// a signed 32-bit key.
constexpr std::int64_t kMaxScriptDepth = 2130690044;

std::string Lower(std::string s) {
  for (char& c : s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which bytes above 127 can be where char is signed.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return s;
}

// Indexed by the numeric value of BlendMode, so the order must match the enum. Entries 0 and 1
// both read "normal"; the setter searches from 1, so it stores 1 for that name.
const char* const kBlendNames[] = {"normal",  "normal", "layer",      "multiply", "screen",
                                   "lighten", "darken", "difference", "add",      "subtract",
                                   "invert",  "alpha",  "erase",      "overlay",  "hardlight"};

// blendMode takes a mode's name or number (its low byte), null or undefined
// for normal; anything else leaves the mode as it was.
void InstallBlendMode(Machine& m, Object* proto) {
  auto get = [](Machine& mm, const Value& self, std::vector<Value>&) {
    DisplayObject* o = self.is_object() ? mm.DisplayOf(self.object) : nullptr;
    return o != nullptr ? Value::String(kBlendNames[static_cast<int>(o->blend_mode)])
                        : Value::Undefined();
  };
  auto set = [](Machine& mm, const Value& self, std::vector<Value>& args) {
    DisplayObject* o = self.is_object() ? mm.DisplayOf(self.object) : nullptr;
    if (o == nullptr || args.empty()) {
      return Value::Undefined();
    }
    const Value& v = args[0];
    if (v.is_null_or_undefined()) {
      o->blend_mode = BlendMode::Normal;
    } else if (v.is_number()) {
      double n = mm.ToNumber(v);
      // Only the low byte counts: 258 becomes 2 and selects "layer", while 256 becomes 0 and
      // leaves the mode alone. NaN and infinities are turned into 0 and so change nothing either.
      int mode = std::isfinite(n) ? ToInt32(n) & 0xFF : 0;
      if (mode >= 1 && mode <= 14) {
        o->blend_mode = static_cast<BlendMode>(mode);
      }
    } else if (v.is_string()) {
      std::string name = mm.ToString(v);
      for (int mode = 1; mode <= 14; ++mode) {
        // The comparison is exact, so a name in other letter case matches nothing and the mode
        // stays.
        if (name == kBlendNames[mode]) {
          o->blend_mode = static_cast<BlendMode>(mode);
        }
      }
    }
    return Value::Undefined();
  };
  std::string key = m.Key("blendMode");
  // The property is created with a placeholder value first, so that Find has an entry on which to
  // hang the getter and setter.
  proto->SetWithFlags(key, "blendMode", Value::Undefined(), kDontEnum);
  Property* p = proto->Find(key);
  p->getter = m.NewFunction(get);
  p->setter = m.NewFunction(set);
}

}  // namespace

// Evaluates the name as if code were running in the owner: the clip is the innermost scope, above
// the global object, and also the target. A value of undefined counts as not found, though out has
// been overwritten by then.
bool Machine::ReadTextVariable(MovieClip& owner, const std::string& variable, Value& out) {
  Activation act;
  act.scope = {global, ClipObject(owner)};
  act.locals = act.scope.back();
  act.base = act.target = owner.serial;
  out = GetVariable(act, variable);
  return !out.is_undefined();
}

// Turns pixels into twips, 20 to the pixel, so 12.5 becomes 250. The clamp keeps the product
// within 2e8, which fits 32 bits, and a non-finite edge becomes 0. Arguments come as left, top,
// right, bottom, but the Rect is filled left, right, top, bottom; edges are not sorted.
Rect DragBounds(double left, double top, double right, double bottom) {
  auto twips = [](double pixels) {
    return static_cast<std::int32_t>(std::isfinite(pixels) ? std::clamp(pixels, -1e7, 1e7) * 20
                                                           : 0);
  };
  return {twips(left), twips(right), twips(top), twips(bottom)};
}

// The version is that of the movie owning the innermost running script's base clip. With no script
// running, the clip no longer found or a version of 0, the machine's own version stands in.
int Machine::CallerVersion() {
  MovieClip* caller = running_.empty() ? nullptr : player.ClipBySerial(running_.back()->base);
  const SwfMovie* movie = caller != nullptr ? player.MovieOf(*caller) : nullptr;
  return movie != nullptr && movie->version > 0 ? movie->version : version;
}

bool Machine::TracksAsMenu(DisplayObject& object) {
  Value v;
  // A script's value wins whenever it is not undefined, even if it is false; only otherwise does
  // the button's own definition decide.
  if (object.script != nullptr && Lookup(object.script, "trackAsMenu", v) && !v.is_undefined()) {
    return ToBoolean(v);
  }
  ButtonObject* button = AsButton(&object);
  return button != nullptr && button->def->track_as_menu;
}

// A clip counts as a button if it was placed with a button event handler, or if a handler function
// is found on its script object or up its prototype chain.
bool Machine::ActsAsButton(MovieClip& clip) {
  constexpr std::uint32_t kButtonEvents = kClipPress | kClipRelease | kClipReleaseOutside |
                                          kClipRollOver | kClipRollOut | kClipDragOver |
                                          kClipDragOut;
  for (const ClipAction& action : clip.clip_actions) {
    if ((action.events & kButtonEvents) != 0) {
      return true;
    }
  }
  if (clip.script == nullptr) {
    return false;
  }
  for (const char* name : {"onPress", "onRelease", "onRollOver", "onRollOut", "onReleaseOutside",
                           "onDragOver", "onDragOut"}) {
    Value v;
    Object* found = nullptr;
    std::string key = Key(name);
    int depth = 0;
    // The limit of 256 steps ends the walk even on a prototype chain that loops. A property that
    // is no function does not stop the search, so onPress set to null on the clip does not hide a
    // handler further up. Properties with a getter are passed over without running it.
    for (Object* o = clip.script; o != nullptr && !found && depth < 256;
         o = o->proto_object(), ++depth) {
      if (const Property* p = o->Find(key); p != nullptr && p->getter == nullptr &&
                                            p->value.is_object() &&
                                            p->value.object->is_function()) {
        found = o;
      }
    }
    if (found != nullptr) {
      return true;
    }
  }
  return false;
}

bool Machine::HitTestShape(const DisplayObject& object, Point stage_twips) {
  return ShowsPoint(player, object, stage_twips, HiddenObjects::Skip);
}

// Goes from the clip's character id back to its export names, since classes are registered by
// name. One symbol may have several names; the first in the export table with a registered class
// wins.
Value Machine::RegisteredClass(const MovieClip& clip) {
  const SwfMovie* movie = player.MovieOf(clip);
  if (!registered_classes.empty() && clip.sprite != nullptr && movie != nullptr) {
    for (const auto& [name, id] : movie->exports) {
      auto it = id == clip.character_id ? registered_classes.find(name) : registered_classes.end();
      if (it != registered_classes.end()) {
        return Value::Obj(it->second);
      }
    }
  }
  return Value::Undefined();
}

// Runs for a new clip, possibly inside the player's instantiation call, and links it to its
// registered class and init object.
void Machine::OnClipCreated(MovieClip& clip, ClassConstructor when) {
  Object* init = pending_init_object;
  // Cleared at once so that clips created while this one is being set up do not take the same init
  // object.
  pending_init_object = nullptr;
  Value ctor = RegisteredClass(clip);
  // With neither a class nor an init object there is nothing to set, so no script object is asked
  // for.
  if (init == nullptr && !ctor.is_object()) {
    return;
  }
  Object* o = ClipObject(clip);
  if (ctor.is_object()) {
    // The prototype goes in before the init properties are put, so those land on an object that
    // already belongs to its class.
    o->proto = Get(ctor, "prototype");
    Define(o, "__constructor__", ctor);
  }
  // An init object from attachMovie or duplicateMovieClip goes in before the
  // class constructor runs, in the order its properties were made.
  if (init != nullptr) {
    std::vector<std::string> names = EnumerableNames(init);
    // The names are walked backwards because the list has the newest property first, and setters
    // or overwrites should happen in creation order.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
      Put(Value::Obj(o), *it, Get(Value::Obj(init), *it));
    }
  }
  // For any other value the constructor is left to a later ConstructClip call.
  if (when == ClassConstructor::Now) {
    ConstructClip(clip);
  }
}

void Machine::ConstructClip(MovieClip& clip) {
  Value ctor = RegisteredClass(clip);
  if (!ctor.is_object()) {
    return;
  }
  // The class registered by now counts, though it was not when the
  // timeline placed the clip (its #initclip runs after the placement).
  Object* o = ClipObject(clip);
  o->proto = Get(ctor, "prototype");
  Define(o, "__constructor__", ctor);
  // Noted before the call, because it decides who deals with an abort. With a script already
  // running, the abort must unwind through that outer script too; at the top level it ends here.
  // An uncaught script exception is only traced, so it does not stop the clip from being made.
  bool top = running_.empty();
  try {
    Call(ctor, Value::Obj(o), {}, o->proto_object());
  } catch (const ScriptThrow& thrown) {
    player.Trace("Warning: Uncaught exception, " + ToString(thrown.value));
  } catch (const ScriptAbort& abort) {
    if (!top) {
      throw;
    }
    Abandoned(abort);
  }
}

void Machine::InstallMovieClip() {
  clip_proto = NewObject(object_proto);
  Class("MovieClip", clip_proto,
        [](Machine&, const Value&, std::vector<Value>&) { return Value::Undefined(); });
  button_proto = NewObject(object_proto);
  Class("Button", button_proto,
        [](Machine&, const Value&, std::vector<Value>&) { return Value::Undefined(); });
  Object* p = clip_proto;
  // Wraps a method body so that it receives the clip itself. Called on anything that is not a
  // clip, the method returns undefined without touching its arguments.
  auto with_clip = [](auto body) {
    return [body](Machine& m, const Value& self, std::vector<Value>& args) -> Value {
      MovieClip* clip = m.ClipOf(self);
      if (clip == nullptr) {
        return Value::Undefined();
      }
      return body(m, *clip, args);
    };
  };
  Native(p, "play", with_clip([](Machine&, MovieClip& clip, std::vector<Value>&) {
           clip.playing = true;
           return Value::Undefined();
         }));
  Native(p, "stop", with_clip([](Machine&, MovieClip& clip, std::vector<Value>&) {
           clip.playing = false;
           return Value::Undefined();
         }));
  Native(p, "nextFrame", with_clip([](Machine& m, MovieClip& clip, std::vector<Value>&) {
           m.player.GotoAndStop(clip, clip.current_frame + 1);
           return Value::Undefined();
         }));
  Native(p, "prevFrame", with_clip([](Machine& m, MovieClip& clip, std::vector<Value>&) {
           // Frames count from 1, so stepping back from the first frame does nothing, not even a
           // stop.
           if (clip.current_frame > 1) {
             m.player.GotoAndStop(clip, clip.current_frame - 1);
           }
           return Value::Undefined();
         }));
  Native(p, "gotoAndPlay", with_clip([](Machine& m, MovieClip& clip, std::vector<Value>& args) {
           if (!args.empty()) {
             m.GotoFrameValue(clip, args[0], true, 0);
           }
           return Value::Undefined();
         }));
  Native(p, "gotoAndStop", with_clip([](Machine& m, MovieClip& clip, std::vector<Value>& args) {
           if (!args.empty()) {
             m.GotoFrameValue(clip, args[0], false, 0);
           }
           return Value::Undefined();
         }));
  Native(p, "getDepth", with_clip([](Machine&, MovieClip& clip, std::vector<Value>&) {
           // A clip without a parent answers -16384; a child stored at 16387 answers 3.
           return clip.parent == nullptr
                      ? Value::Number(-kDepthOffset)
                      : Value::Number(static_cast<int>(clip.depth) - kDepthOffset);
         }));
  Native(p, "getNextHighestDepth", with_clip([](Machine&, MovieClip& clip, std::vector<Value>&) {
           int highest = 0;
           if (!clip.children.empty()) {
             // The children are ordered by depth, so the last key is the highest. Timeline depths
             // are negative to a script, hence the floor: a lone child stored at 1 gives -16382
             // and the answer is 0, while one stored at 16387 gives 4.
             highest =
                 std::max(0, static_cast<int>(clip.children.rbegin()->first) - kDepthOffset + 1);
           }
           return Value::Number(highest);
         }));
  Native(p, "getInstanceAtDepth",
         with_clip([](Machine& m, MovieClip& clip, std::vector<Value>& args) {
           // A missing argument becomes NaN and fails the range test. The fraction is cut after
           // the offset is added, so -0.5 becomes 16383.5 and looks up 16383, which is script
           // depth -1.
           double d = m.ArgNumber(args, 0, std::nan("")) + kDepthOffset;
           if (!std::isfinite(d) || d < 0 || d > kMaxScriptDepth + kDepthOffset) {
             return Value::Undefined();
           }
           auto it = clip.children.find(static_cast<std::int32_t>(d));
           if (it == clip.children.end()) {
             return Value::Undefined();
           }
           // Shapes and static text are no objects of their own: they answer with their clip.
           DisplayObject* child = it->second.get();
           ObjectKind kind = child->kind();
           bool own = kind != ObjectKind::Shape && kind != ObjectKind::Text;
           return Value::Obj(own ? m.ScriptObject(*child) : m.ClipObject(clip));
         }));
  Native(
      p, "swapDepths", with_clip([](Machine& m, MovieClip& clip, std::vector<Value>& args) {
        MovieClip* parent = AsClip(clip.parent);
        if (parent == nullptr || args.empty() || args[0].is_undefined() || clip.pending_removal) {
          return Value::Undefined();
        }
        // A clip (or a text field or button), or a path naming a clip,
        // trades places with it; anything else is a depth.
        DisplayObject* other = args[0].is_object() ? m.DisplayOf(args[0].object) : nullptr;
        if (other == nullptr && args[0].is_string()) {
          other = m.ClipAtPath(clip, m.ToString(args[0]));
        }
        std::int64_t to = 0;
        if (other != nullptr) {
          // Only siblings can trade places, because depths have meaning only within one parent.
          if (other->parent != parent) {
            return Value::Undefined();
          }
          to = other->depth;
        } else {
          // Text that names no clip lands here too. Under ECMAScript's ToInt32 a NaN becomes 0, so
          // it would move the clip to depth 0 rather than be refused.
          std::int64_t d = ToInt32(m.ToNumber(args[0]));
          if (d < -kDepthOffset || d > kMaxScriptDepth) {
            return Value::Undefined();
          }
          to = d + kDepthOffset;
        }
        // This return is needed for more than speed: at an equal depth from_it and to_it would be
        // the same entry, erased and then used again.
        if (to == clip.depth) {
          return Value::Undefined();
        }
        auto to_depth = static_cast<std::int32_t>(to);
        auto from_it = parent->children.find(clip.depth);
        auto to_it = parent->children.find(to_depth);
        // Ownership is moved out before the entry is erased, otherwise erasing would destroy the
        // clip whose method is running. to_it must stay valid across that erase, as it does with a
        // std::map.
        std::unique_ptr<DisplayObject> mine = std::move(from_it->second);
        parent->children.erase(from_it);
        if (to_it != parent->children.end()) {
          std::unique_ptr<DisplayObject> theirs = std::move(to_it->second);
          parent->children.erase(to_it);
          // The map key and the object's depth field must agree, so both are changed. The
          // displaced sibling takes the old depth, which `mine` still holds here: swapping script
          // depths 2 and 5 exchanges keys 16386 and 16389.
          theirs->depth = mine->depth;
          theirs->place_frame = kScriptOwned;
          std::int32_t at = theirs->depth;
          parent->children[at] = std::move(theirs);
        }
        mine->depth = to_depth;
        mine->place_frame = kScriptOwned;  // the timeline no longer moves it
        mine->script_transformed = true;
        parent->children[to_depth] = std::move(mine);
        return Value::Undefined();
      }));
  // Only turns the new clip into a return value. The init object has already been applied through
  // pending_init_object while the clip was being created.
  auto init_from = [](Machine& m, MovieClip* made, const std::vector<Value>& args, std::size_t at) {
    if (made == nullptr) {
      return Value::Undefined();
    }
    (void)args;
    (void)at;
    return Value::Obj(m.ClipObject(*made));
  };
  Native(p, "attachMovie",
         with_clip([init_from](Machine& m, MovieClip& clip, std::vector<Value>& args) {
           const SwfMovie* movie = m.player.MovieOf(clip);
           if (args.size() < 3 || movie == nullptr) {
             return Value::Undefined();
           }
           // Linkage names are matched without regard to case; the export lookup relies on its
           // keys being lower case already.
           std::string symbol = Lower(m.ToString(args[0]));
           std::optional<std::uint16_t> id;
           if (auto it = movie->exports.find(symbol); it != movie->exports.end()) {
             id = it->second;
           }
           for (const SwfMovie::Import& import : movie->imports) {
             // An export beats an import of the same name, and among imports the first match is
             // kept.
             if (!id && Lower(import.name) == symbol) {
               id = import.id;  // a symbol another movie lends
             }
           }
           double d = static_cast<double>(ToInt32(m.ToNumber(args[2]))) + kDepthOffset;
           // The depth must fit the 16 bits it is stored in, so scripts can attach at -16384 to
           // 49151. That is a narrower range than createEmptyMovieClip accepts.
           if (!id || !std::isfinite(d) || d < 0 || d > 65535) {
             return Value::Undefined();
           }
           auto depth = static_cast<std::uint16_t>(d);
           // Whatever occupied the depth goes before the new object is made, so it is gone even if
           // instantiation yields nothing.
           m.player.RemoveChild(clip.children, depth);
           PlaceObject place;
           place.depth = depth;
           place.character = *id;
           place.name = m.ToString(args[1]);
           m.pending_init_object =
               args.size() > 3 && args[3].is_object() ? args[3].object : nullptr;
           DisplayObject* made = m.player.InstantiateScripted(clip, *id, depth, &place);
           // OnClipCreated clears this when it runs, but a symbol that is no clip, or a failed
           // instantiation, may leave it set, and the next clip created would then pick it up.
           m.pending_init_object = nullptr;
           // A symbol that is not a clip, such as a button, is returned as its own script object.
           if (made != nullptr && AsClip(made) == nullptr) {
             return Value::Obj(m.ScriptObject(*made));
           }
           return init_from(m, AsClip(made), args, 3);
         }));
  Native(p, "duplicateMovieClip",
         with_clip([init_from](Machine& m, MovieClip& clip, std::vector<Value>& args) {
           if (args.size() < 2) {
             return Value::Undefined();
           }
           std::string name = m.ToString(args[0]);
           double d = m.ToNumber(args[1]);
           // A depth that is no finite number is refused here, whereas attachMovie passes it
           // through ToInt32 first.
           if (!std::isfinite(d)) {
             return Value::Undefined();
           }
           m.pending_init_object =
               args.size() > 2 && args[2].is_object() ? args[2].object : nullptr;
           // CloneClip is given the depth as the script sees it; no offset is added on this side.
           MovieClip* made = m.CloneClip(clip, name, ToInt32(d));
           m.pending_init_object = nullptr;
           return init_from(m, made, args, 2);
         }));
  Native(p, "createEmptyMovieClip",
         with_clip([](Machine& m, MovieClip& clip, std::vector<Value>& args) {
           if (args.size() < 2) {
             return Value::Undefined();
           }
           double d = static_cast<double>(ToInt32(m.ToNumber(args[1]))) + kDepthOffset;
           // The upper bound equals kMaxScriptDepth + kDepthOffset, so the reach is the same as
           // for swapDepths.
           if (!std::isfinite(d) || d < 0 || d > 2130706428) {
             return Value::Undefined();
           }
           MovieClip* made =
               m.player.CreateEmptyClip(clip, m.ToString(args[0]), static_cast<std::int32_t>(d));
           return made != nullptr ? Value::Obj(m.ClipObject(*made)) : Value::Undefined();
         }));
  Native(p, "removeMovieClip", [](Machine& m, const Value& self, std::vector<Value>&) {
    // Installed without with_clip because it accepts any display object, not just clips.
    if (DisplayObject* object = self.is_object() ? m.DisplayOf(self.object) : nullptr) {
      m.RemoveClip(*object);
    }
    return Value::Undefined();
  });
  auto bounds = [](Machine& m, MovieClip& clip, std::vector<Value>& args) {
    // The box in the target's space: the clip itself, a clip, or a path to
    // one from this clip.
    MovieClip* target = &clip;
    if (!args.empty()) {
      target = m.ClipOf(args[0]);
      if (target == nullptr) {
        std::string path = m.ToString(args[0]);
        // An empty path is no target and gives undefined, rather than standing for the clip
        // itself.
        target = path.empty() ? nullptr : m.ClipAtPath(clip, path);
      }
      if (target == nullptr) {
        return Value::Undefined();
      }
    }
    // A clip with nothing in it answers a box at the far corner. Taken into
    // another clip's space it ends in .4 rather than .35, once a movie of
    // version 8 has asked for bounds or when the root movie is one.
    if (m.CallerVersion() >= 8) {
      m.empty_bounds_rounded = true;
    }
    Rect box;
    bool any = false;
    if (target == &clip) {
      any = m.LocalBoundsOf(clip, box);
    } else {
      // The matrix handed over starts from the parent's space, not the clip's own, just as the
      // stage boxes of hitTest do.
      m.ExtendBounds(clip, ToSpaceOf(target, clip.parent), box, any, 0);
    }
    Object* o = m.NewObject();
    double none = m.empty_bounds_rounded && target != &clip ? 6710886.4 : 6710886.35;
    auto put = [&](const char* name, double twips) {
      // Twips are divided by 20 to give pixels; if nothing extended the box, all four edges get
      // the same far value.
      m.Put(Value::Obj(o), name, Value::Number(any ? twips / 20 : none));
    };
    put("xMin", box.x_min);
    put("xMax", box.x_max);
    put("yMin", box.y_min);
    put("yMax", box.y_max);
    return Value::Obj(o);
  };
  // Both names share one body and so give the same box.
  Native(p, "getBounds", with_clip(bounds));
  Native(p, "getRect", with_clip(bounds));
  Native(p, "hitTest", with_clip([](Machine& m, MovieClip& clip, std::vector<Value>& args) {
           // Boxes are measured in stage space, so clips with different parents can be compared.
           // False means there was nothing to measure, and then the clip hits nothing.
           auto stage_box = [&m](const DisplayObject& o, Rect& box) {
             bool any = false;
             m.ExtendBounds(o, o.parent != nullptr ? StageMatrixOf(*o.parent) : Matrix{}, box, any,
                            0);
             return any;
           };
           if (args.size() >= 2) {
             // The point is in the root's coordinates.
             const DisplayObject* top = &clip;
             while (top->parent != nullptr) {
               top = top->parent;
             }
             // Pixels become twips and then pass through the root's matrix: with an identity root,
             // (10, 5) tests the stage point (200, 100).
             Point stage = top->matrix.Apply({m.ToNumber(args[0]) * 20, m.ToNumber(args[1]) * 20});
             if (!std::isfinite(stage.x) || !std::isfinite(stage.y)) {
               return Value::Bool(false);
             }
             // A true third argument tests the drawn shape; otherwise the bounding box decides,
             // with its edges counted as inside.
             if (args.size() > 2 && m.ToBoolean(args[2])) {
               return Value::Bool(ShowsPoint(m.player, clip, stage, HiddenObjects::Count));
             }
             Rect r;
             return Value::Bool(stage_box(clip, r) && stage.x >= r.x_min && stage.x <= r.x_max &&
                                stage.y >= r.y_min && stage.y <= r.y_max);
           }
           if (args.empty()) {
             return Value::Bool(false);
           }
           MovieClip* other = m.ClipOf(args[0]);
           // Only a value that is no object is read as a path; an object that is not a clip simply
           // misses.
           if (other == nullptr && !args[0].is_object()) {
             std::string path = m.ToString(args[0]);
             other = path.empty() ? nullptr : m.ClipAtPath(clip, path);
           }
           Rect a, b;
           if (other == nullptr || !stage_box(clip, a) || !stage_box(*other, b)) {
             return Value::Bool(false);
           }
           // Boxes that merely touch count as a hit: one ending at x = 100 meets one starting at
           // 100.
           return Value::Bool(a.x_min <= b.x_max && b.x_min <= a.x_max && a.y_min <= b.y_max &&
                              b.y_min <= a.y_max);
         }));
  auto convert = [](bool to_global) {
    return [to_global](Machine& m, MovieClip& clip, std::vector<Value>& args) {
      if (args.empty() || !args[0].is_object()) {
        return Value::Undefined();
      }
      // Only a point whose own x and y are numbers is converted.
      Value pt = args[0];
      // Find looks at the point object itself, not its prototypes, and the later test for a getter
      // means no script code runs to read the coordinates.
      const Property* x = pt.object->Find(m.Key("x"));
      const Property* y = pt.object->Find(m.Key("y"));
      if (x == nullptr || y == nullptr || x->getter != nullptr || y->getter != nullptr ||
          !x->value.is_number() || !y->value.is_number()) {
        return Value::Undefined();
      }
      Point at{x->value.number * 20, y->value.number * 20};
      Matrix inverse;
      // If the clip's matrix cannot be inverted, for instance at zero scale, the point passes
      // through unchanged apart from rounding. Rounding to twips shows even with an identity
      // matrix: localToGlobal turns 1.23 into 24.6 twips, then 25, and so 1.25.
      Point out = to_global
                      ? StageMatrixOf(clip).Apply(at)
                      : (StageMatrixOf(clip).Invert(inverse) ? WholeTwips(inverse).Apply(at) : at);
      // The player keeps the result in twips.
      m.Put(pt, "x", Value::Number(std::round(out.x) / 20));
      m.Put(pt, "y", Value::Number(std::round(out.y) / 20));
      return Value::Undefined();
    };
  };
  Native(p, "localToGlobal", with_clip(convert(true)));
  Native(p, "globalToLocal", with_clip(convert(false)));
  Native(p, "getBytesLoaded", with_clip([](Machine& m, MovieClip& clip, std::vector<Value>&) {
           // Loaded and total bytes both report the movie's file length, so a progress check reads
           // as complete; without a movie both are 0.
           const SwfMovie* movie = m.player.MovieOf(clip);
           return Value::Number(movie != nullptr ? movie->file_length : 0);
         }));
  Native(p, "getBytesTotal", with_clip([](Machine& m, MovieClip& clip, std::vector<Value>&) {
           const SwfMovie* movie = m.player.MovieOf(clip);
           return Value::Number(movie != nullptr ? movie->file_length : 0);
         }));
  Native(
      p, "getSWFVersion", with_clip([](Machine& m, MovieClip& clip, std::vector<Value>&) {
        // Asks the movie this clip belongs to, where CallerVersion asks the movie of the running
        // script.
        const SwfMovie* movie = m.player.MovieOf(clip);
        return Value::Number(movie != nullptr && movie->version > 0 ? movie->version : m.version);
      }));
  Native(p, "getURL", with_clip([](Machine& m, MovieClip& clip, std::vector<Value>& args) {
           m.player.GetUrl(m.ArgString(args, 0), args.size() > 1 ? m.ToString(args[1]) : "",
                           args.size() > 2 ? RequestMethod(m, args[2]) : std::string(),
                           m.ClipObject(clip));
           return Value::Undefined();
         }));
  Native(p, "loadMovie", with_clip([](Machine& m, MovieClip& clip, std::vector<Value>& args) {
           // The target is named by serial rather than by pointer, so the request holds no
           // reference to the clip object.
           m.player.StartMovieLoad(m.ArgString(args, 0), {clip.serial, -1}, Value::Undefined());
           return Value::Undefined();
         }));
  Native(p, "unloadMovie", with_clip([](Machine& m, MovieClip& clip, std::vector<Value>&) {
           m.player.UnloadClip(clip);
           return Value::Undefined();
         }));
  Native(p, "loadVariables", with_clip([](Machine& m, MovieClip& clip, std::vector<Value>& args) {
           StartVariablesLoad(m, m.ClipObject(clip), m.ArgString(args, 0),
                              args.size() > 1 ? RequestMethod(m, args[1]) : std::string(),
                              m.ClipObject(clip));
           return Value::Undefined();
         }));
  Native(p, "startDrag", with_clip([](Machine& m, MovieClip& clip, std::vector<Value>& args) {
           std::optional<Rect> limits;
           // The limits apply only when all four edges follow the lock flag; with fewer, the drag
           // is unbounded.
           if (args.size() >= 5) {
             limits = DragBounds(m.ToNumber(args[1]), m.ToNumber(args[2]), m.ToNumber(args[3]),
                                 m.ToNumber(args[4]));
           }
           m.player.StartDrag(clip, !args.empty() && m.ToBoolean(args[0]), limits);
           return Value::Undefined();
         }));
  Native(p, "stopDrag", with_clip([](Machine& m, MovieClip&, std::vector<Value>&) {
           m.player.StopDrag();
           return Value::Undefined();
         }));
  // setMask(clip or text field); null or anything else takes the mask away.
  Native(p, "setMask", with_clip([](Machine& m, MovieClip& clip, std::vector<Value>& args) {
           DisplayObject* mask =
               !args.empty() && args[0].is_object() ? m.DisplayOf(args[0].object) : nullptr;
           clip.SetMask(mask);
           return Value::Bool(true);
         }));
  InstallDrawing();
  // Clips that act as buttons take these as buttons do.
  for (Object* proto : {p, button_proto}) {
    // These are defaults on the prototypes, so a value set on one clip or button shadows them for
    // that object alone.
    Define(proto, "enabled", Value::Bool(true));
    Define(proto, "useHandCursor", Value::Bool(true));
  }
  // This tests the machine's own version at install time, not the version of the calling movie.
  if (version >= 8) {
    InstallBlendMode(*this, p);
  }
}

}  // namespace quellwin::swf

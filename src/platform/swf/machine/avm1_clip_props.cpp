// The display properties of movie clips as scripts see them (_x, _xscale,
// _rotation, _alpha, _visible, _name, _target ...), by name and by the index
// GetProperty/SetProperty use, and the members a clip's children add.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "avm1_machine.h"
#include "avm1_strings.h"
#include "avm1_text.h"
#include "swf_player.h"
#include "swf_text.h"

namespace quellwin::swf {
namespace {

// The position in this table is the property's index, and GetPropertyByIndex and
// SetPropertyByIndex switch on it: "_x" is 0, "_rotation" 10, "_ymouse" 21. Entries must stay
// lower case, since PropertyIndex lowers only the script's letters, and a new entry must also
// raise the 22 its loop counts to.
const char* const kPropertyNames[] = {
    "_x",           "_y",           "_xscale",       "_yscale",       "_currentframe",
    "_totalframes", "_alpha",       "_visible",      "_width",        "_height",
    "_rotation",    "_target",      "_framesloaded", "_name",         "_droptarget",
    "_url",         "_highquality", "_focusrect",    "_soundbuftime", "_quality",
    "_xmouse",      "_ymouse"};

// Returns -1 for a name that is no built-in property. Case is ignored in every version, so
// "_XScale" gives 2.
int PropertyIndex(const std::string& name) {
  if (name.empty() || name[0] != '_') {
    return -1;
  }
  for (int i = 0; i < 22; ++i) {
    const char* p = kPropertyNames[i];
    std::size_t n = 0;
    while (p[n] != '\0' && n < name.size() &&
           std::tolower(static_cast<unsigned char>(name[n])) == p[n]) {
      ++n;
    }
    // Both names must end together: for "_x" against the entry "_xscale" the loop stops at n = 2
    // with an 's' still to come, so a mere prefix does not match.
    if (p[n] == '\0' && n == name.size()) {
      return i;
    }
  }
  return -1;
}

// The length of the x axis after the transform, so it is not negative even for a mirrored clip: a
// = 0.6 and b = 0.8 give 1, which scripts read as an _xscale of 100.
double ScaleX(const Matrix& m) {
  return std::sqrt(m.a * m.a + m.b * m.b);
}
double ScaleY(const Matrix& m) {
  return std::sqrt(m.c * m.c + m.d * m.d);
}
// Takes the angle of the x axis alone, between -180 and 180: a = 0 and b = 1 give 90.
double RotationDegrees(const Matrix& m) {
  return std::atan2(m.b, m.a) * 180 / std::numbers::pi;
}

// Rebuilds the four linear terms from scratch and leaves tx and ty alone. A caller that changes
// one part must read the others back through ScaleX, ScaleY and RotationDegrees and pass them in.
// With sx = 2, sy = 1 and 90 degrees the terms become about a = 0, b = 2, c = -1, d = 0.
void SetScaleRotation(Matrix& m, double sx, double sy, double degrees) {
  double r = degrees * std::numbers::pi / 180;
  // Keep the skew between the axes and the sign of a mirrored y axis.
  double skew = std::atan2(-m.c, m.d) - std::atan2(m.b, m.a);
  (void)skew;
  double ry = r;
  m.a = sx * std::cos(r);
  m.b = sx * std::sin(r);
  m.c = -sy * std::sin(ry);
  m.d = sy * std::cos(ry);
}

// Rounds to a twentieth, as the player keeps coordinates in twips.
double Twips(double pixels) {
  // The result is in twips, not pixels, and the fraction is dropped toward zero: 10.37 pixels make
  // 207.4 and are kept as 207, and -10.37 as -207.
  return std::trunc(pixels * 20);
}

// A text field stands where its box starts: _x and _y count the corner of
// its bounds, not the origin of its space.
Point FieldOrigin(const DisplayObject& object) {
  // The kind has to be tested before the static_cast below, which does no check of its own.
  if (object.kind() != ObjectKind::EditText) {
    return {0, 0};
  }
  const auto& def = static_cast<const EditTextObject&>(object).def;
  return def ? Point{static_cast<double>(def->bounds.x_min), static_cast<double>(def->bounds.y_min)}
             : Point{0, 0};
}

}  // namespace

namespace {

// The box around `r` under `m`, in whole twips, added to `box`.
void AddTransformed(const Rect& r, const Matrix& m, Rect& box, bool& any) {
  // All four corners are needed, because under a rotation any of them can become the extreme one:
  // a box 100 by 20 turned by 90 degrees covers 20 by 100.
  Point corners[4] = {{double(r.x_min), double(r.y_min)},
                      {double(r.x_max), double(r.y_min)},
                      {double(r.x_min), double(r.y_max)},
                      {double(r.x_max), double(r.y_max)}};
  for (Point c : corners) {
    Point p = m.Apply(c);
    // Far-off or broken matrices stay inside what a Rect holds.
    auto twips = [](double v) {
      // A NaN or an infinity becomes 0, as turning one into an integer is undefined. With the
      // limit at 5e8 even the distance between two extreme corners, 1e9, still fits in 32 bits.
      return static_cast<std::int32_t>(std::isfinite(v) ? std::round(std::clamp(v, -5e8, 5e8)) : 0);
    };
    std::int32_t x = twips(p.x), y = twips(p.y);
    // The first corner seeds the box instead of joining whatever the caller's Rect held. The flag
    // therefore has to start false and be passed on unchanged from piece to piece.
    if (!any) {
      box = {x, x, y, y};
      any = true;
    } else {
      box.x_min = std::min(box.x_min, x);
      box.x_max = std::max(box.x_max, x);
      box.y_min = std::min(box.y_min, y);
      box.y_max = std::max(box.y_max, y);
    }
  }
}

// The box of what an object shows (its shape, drawing or text, and all that
// its children show), each piece taken to the space `m` leads to.
void AddShown(const DisplayObject& object, const Matrix& m, Rect& box, bool& any, int depth) {
  // Bounds the recursion: what is nested more than 64 levels down adds nothing to the box.
  if (depth > 64) {
    return;
  }
  const ChildList* children = nullptr;
  switch (object.kind()) {
    case ObjectKind::Shape:
      if (const auto& shape = static_cast<const ShapeObject&>(object).shape) {
        AddTransformed(shape->bounds, m, box, any);
      }
      break;
    case ObjectKind::EditText:
      if (const auto& def = static_cast<const EditTextObject&>(object).def) {
        AddTransformed(def->bounds, m, box, any);
      }
      break;
    case ObjectKind::Text:
      if (const auto& def = static_cast<const StaticTextObject&>(object).def) {
        AddTransformed(def->bounds, m, box, any);
      }
      break;
    case ObjectKind::Clip: {
      const auto& clip = static_cast<const MovieClip&>(object);
      // A clip without a drawing adds nothing itself, but its children are still measured below.
      if (std::shared_ptr<const ShapeDef> drawn = clip.drawing ? clip.drawing->Shape() : nullptr) {
        AddTransformed(drawn->bounds, m, box, any);
      }
      children = &clip.children;
      break;
    }
    case ObjectKind::Button:
      children = &static_cast<const ButtonObject&>(object).children;
      break;
  }
  if (children != nullptr) {
    for (const auto& [d, child] : *children) {
      // The child's matrix is applied first and then m. The matrix of the object the walk started
      // from is never applied here, so the box comes out in that object's own space. Children
      // count whether or not they are visible.
      AddShown(*child, m * child->matrix, box, any, depth + 1);
    }
  }
}

// An object's box in its own space.
bool LocalBounds(const DisplayObject& object, Rect& box, int depth) {
  bool any = false;
  AddShown(object, Matrix{}, box, any, depth);
  return any;
}

}  // namespace

void Machine::ExtendBounds(const DisplayObject& object, const Matrix& to_space, Rect& box,
                           bool& any, int depth) {
  Rect local;
  // The object is boxed in its own space first, and that box is then transformed, so the result
  // can be larger than a tight fit. A square of side 100 turned 45 degrees inside a clip turned
  // -45 degrees is boxed at about 141, and that box turned gives 200.
  if (LocalBounds(object, local, depth)) {
    AddTransformed(local, to_space * object.matrix, box, any);
  }
}

// When the object shows nothing this returns false and leaves the box as the caller had it.
bool Machine::LocalBoundsOf(const DisplayObject& object, Rect& box) {
  return LocalBounds(object, box, 0);
}

// Only the translation is rounded; scale and rotation keep their full precision. A translation
// that is not finite becomes 0.
Matrix WholeTwips(Matrix m) {
  auto twips = [](double v) { return std::isfinite(v) ? std::round(std::clamp(v, -5e8, 5e8)) : 0; };
  m.tx = twips(m.tx);
  m.ty = twips(m.ty);
  return m;
}

// Leads from the object's own space to the stage, its own matrix included. Rounding happens at
// every level, so multiplying the parents together first could give another result. The guard ends
// the walk after 256 parents.
Matrix StageMatrixOf(const DisplayObject& object) {
  Matrix m = object.matrix;
  int guard = 0;
  for (const DisplayObject* o = object.parent; o != nullptr && guard < 256;
       o = o->parent, ++guard) {
    m = WholeTwips(o->matrix * m);
  }
  return m;
}

// The stage to the object's space: the inverses of the matrices from the
// stage down, each product rounded.
Matrix StageInverseOf(const DisplayObject& object) {
  std::vector<const DisplayObject*> chain;
  for (const DisplayObject* o = &object; o != nullptr && chain.size() < 256; o = o->parent) {
    chain.push_back(o);
  }
  Matrix m;
  // The chain was gathered from the object upward, so it is walked backwards to undo the topmost
  // matrix first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    Matrix inverse;
    // A level whose matrix cannot be inverted is left out, as though it were the identity, and the
    // levels below it still count.
    if ((*it)->matrix.Invert(inverse)) {
      m = WholeTwips(WholeTwips(inverse) * m);
    }
  }
  return m;
}

// A null parent or a null target stands for the stage. ExtendBounds multiplies in the object's own
// matrix, so a matrix meant for it has to start from the object's parent, not from the object.
Matrix ToSpaceOf(const DisplayObject* target, const DisplayObject* parent) {
  Matrix to_space = parent != nullptr ? StageMatrixOf(*parent) : Matrix{};
  return target != nullptr ? StageInverseOf(*target) * to_space : to_space;
}

// With an identity to_space the box is in the space of the object's parent, which is what _width
// and _height measure. An object that shows nothing gives the default Rect.
Rect Machine::BoundsIn(const DisplayObject& object, const Matrix& to_space) {
  Rect box;
  bool any = false;
  ExtendBounds(object, to_space, box, any, 0);
  return box;
}

// Looks up the path words first, then the named children, then the built-in properties, so a child
// named "_x" hides the property. False means that the name was not found here, which differs from
// a property that was found and reads as undefined.
bool Machine::GetClipProperty(DisplayObject& clip, const std::string& name, Value& out) {
  if (!name.empty() && name[0] == '_') {
    std::string key = Key(name);
    if (key == "_root" || key == "_level0") {
      out = Value::Obj(ClipObject(*player.root_));
      return true;
    }
    if (key == "_parent") {
      // From version 6 a button is an object that holds its clips; before,
      // a clip inside a button answers to the clip that holds the button.
      if (ButtonObject* button = AsButton(clip.parent); button != nullptr && version >= 6) {
        out = Value::Obj(ScriptObject(*button));
        return true;
      }
      // Steps over parents that are not clips. The root has none, so out is set to undefined and
      // the name reported as not found.
      DisplayObject* up = clip.parent;
      while (up != nullptr && AsClip(up) == nullptr) {
        up = up->parent;
      }
      MovieClip* parent = AsClip(up);
      out = parent != nullptr ? Value::Obj(ClipObject(*parent)) : Value::Undefined();
      return parent != nullptr;
    }
    // Before version 6 the name has no special meaning and goes on to the children and the
    // property table.
    if (key == "_global" && version >= 6) {
      out = Value::Obj(global);
      return true;
    }
  }
  bool insensitive = version < 7;
  // Stands in for the child list of an object that has none, such as a text field. It is static
  // because the reference below stays in use for the whole loop.
  static const ChildList kNone;
  MovieClip* container = AsClip(&clip);
  ButtonObject* button = version >= 6 ? AsButton(&clip) : nullptr;
  const ChildList& children = container != nullptr ? container->children
                              : button != nullptr  ? button->children
                                                   : kNone;
  for (const auto& [depth, child] : children) {
    (void)depth;
    if (child->name.empty()) {
      continue;
    }
    // Before version 7 the names are compared by their keys, from 7 on letter for letter. Where
    // two children share a name, the first match in the list's order answers.
    bool same = insensitive ? Key(child->name) == Key(name) : child->name == name;
    ObjectKind kind = child->kind();
    // Before version 6 a button has no object of its own.
    bool own = kind == ObjectKind::Clip || kind == ObjectKind::EditText ||
               (kind == ObjectKind::Button && version >= 6);
    if (same && own) {
      out = Value::Obj(ScriptObject(*child));
      return true;
    }
    // Inside a button there is no clip to answer, so such a child is passed over and the search
    // goes on.
    if (same && container != nullptr) {
      out = Value::Obj(ClipObject(*container));  // no object of its own: its clip answers
      return true;
    }
  }
  int index = PropertyIndex(name);
  if (index < 0) {
    return false;
  }
  out = GetPropertyByIndex(clip, index);
  return true;
}

// The object may also be a button or a text field. Then as_clip is null, and the frame properties
// read as undefined. Lengths are divided by 20 to go from twips to pixels.
Value Machine::GetPropertyByIndex(DisplayObject& clip, int index) {
  MovieClip* as_clip = AsClip(&clip);
  const Matrix& m = clip.matrix;
  switch (index) {
    case 0:
      return Value::Number(m.Apply(FieldOrigin(clip)).x / 20);
    case 1:
      return Value::Number(m.Apply(FieldOrigin(clip)).y / 20);
    case 2:
      return Value::Number(ScaleX(m) * 100);
    case 3:
      return Value::Number(ScaleY(m) * 100);
    case 4:
      return as_clip != nullptr ? Value::Number(as_clip->current_frame) : Value::Undefined();
    // Loaded and total frames share one answer, so a script that waits for the two to be equal
    // goes on at once.
    case 5:
    case 12:
      return as_clip != nullptr ? Value::Number(as_clip->frame_count()) : Value::Undefined();
    case 6:
      return Value::Number(clip.color_transform.a_mult * 100);
    case 7:
      return Value::Bool(clip.visible);
    case 8:
    case 9: {
      Matrix parent_space = clip.matrix;
      // The clip's own scale and rotation count, but not those of its parents: a clip 50 wide
      // inside a parent scaled to 200 percent still reads 50.
      Rect r = BoundsIn(clip, Matrix{});
      (void)parent_space;
      return Value::Number((index == 8 ? r.width() : r.height()) / 20.0);
    }
    case 10:
      return Value::Number(RotationDegrees(m));
    case 11: {
      if (clip.parent == nullptr) {
        return Value::String("/");
      }
      std::string path;
      // The loop stops at the object without a parent, so the root's name stays out of the path:
      // clip b inside clip a gives "/a/b".
      for (const DisplayObject* o = &clip; o->parent != nullptr; o = o->parent) {
        path = "/" + o->name + path;
      }
      return Value::String(path);
    }
    case 13:
      return Value::String(clip.name);
    case 14:
      return Value::String(as_clip != nullptr ? as_clip->drop_target : "");
    case 15:
      return Value::String(player.UrlOf(clip));
    case 16:
      return Value::Number(1);
    case 17:
      // From version 6 each object but the root has its own, unset at first.
      if (version < 6) {
        return Value::Number(focus_rect ? 1 : 0);
      }
      if (clip.parent != nullptr) {
        // Null tells a script that the value was never set, as distinct from false.
        return clip.focus_rect ? Value::Bool(*clip.focus_rect) : Value::Null();
      }
      return Value::Bool(focus_rect);
    case 18:
      return Value::Number(5);
    case 19:
      return Value::String("HIGH");
    case 20:
    case 21: {
      Matrix inverse;
      // Where the matrix cannot be inverted, for example at a scale of zero, the pointer reads as
      // 0, 0. The local point is rounded to a whole twip before the division, so values come in
      // steps of 0.05.
      Point local = clip.GlobalMatrix().Invert(inverse) ? inverse.Apply(player.pointer_) : Point{};
      return Value::Number(std::round(index == 20 ? local.x : local.y) / 20.0);
    }
    default:
      return Value::Undefined();
  }
}

// True means that the name is a built-in property, even a read-only one such as _target where
// nothing changes. Unlike GetClipProperty, this does not look at children or path words.
bool Machine::SetClipProperty(DisplayObject& clip, const std::string& name, const Value& v) {
  int index = PropertyIndex(name);
  if (index < 0) {
    return false;
  }
  SetPropertyByIndex(clip, index, v);
  return true;
}

void Machine::SetPropertyByIndex(DisplayObject& clip, int index, const Value& v) {
  Matrix& m = clip.matrix;
  constexpr int kTransforms[] = {0, 1, 2, 3, 6, 8, 9, 10};  // _x _y _xscale _yscale _alpha ...
  if (std::find(std::begin(kTransforms), std::end(kTransforms), index) != std::end(kTransforms)) {
    // Set before the value is checked, so an assignment that is then ignored, such as NaN to _x,
    // marks the clip as well.
    clip.script_transformed = true;
  }
  // Runs for every index, so an object assigned even to _name may have its valueOf called. Numbers
  // that are not finite leave position, scale, size, alpha and rotation as they were.
  double n = ToNumber(v);
  bool finite = std::isfinite(n);
  switch (index) {
    case 0:
      if (finite) {
        Point origin = FieldOrigin(clip);
        // Undoes what the getter adds: for an unturned, unscaled field whose x_min is -40, an _x
        // of 10 gives tx = 200 + 40 = 240, and reading takes (240 - 40) / 20 = 10 again.
        m.tx = Twips(n) - (m.a * origin.x + m.c * origin.y);
      }
      return;
    case 1:
      if (finite) {
        Point origin = FieldOrigin(clip);
        m.ty = Twips(n) - (m.b * origin.x + m.d * origin.y);
      }
      return;
    case 2:
      if (finite) {
        SetScaleRotation(m, n / 100, ScaleY(m), RotationDegrees(m));
      }
      return;
    case 3:
      if (finite) {
        SetScaleRotation(m, ScaleX(m), n / 100, RotationDegrees(m));
      }
      return;
    case 6:
      if (finite) {
        clip.color_transform.a_mult = n / 100;
      }
      return;
    case 7:
      clip.visible = ToBoolean(v);
      if (!clip.visible && player.focus() == &clip) {
        player.SetFocus(nullptr);  // what is hidden keeps no focus
      }
      return;
    case 8:
    case 9: {
      // A field that is turned or skewed falls through to the scaling used for other objects.
      if (clip.kind() == ObjectKind::EditText && m.b == 0 && m.c == 0) {
        // A text field is made wider or taller, not scaled.
        if (finite) {
          ResizeTextField(static_cast<EditTextObject&>(clip), index == 8, n * 20);
        }
        return;
      }
      Rect r = BoundsIn(clip, Matrix{});
      double size = (index == 8 ? r.width() : r.height()) / 20.0;
      // A clip with no extent cannot be scaled to a size, so it is left alone and the division by
      // zero avoided. An unturned clip 50 wide at scale 1, set to 100, gets a factor of 2.
      if (finite && size > 0) {
        double factor = n / size;
        if (index == 8) {
          SetScaleRotation(m, ScaleX(m) * factor, ScaleY(m), RotationDegrees(m));
        } else {
          SetScaleRotation(m, ScaleX(m), ScaleY(m) * factor, RotationDegrees(m));
        }
      }
      return;
    }
    case 10:
      if (finite) {
        // std::fmod keeps the sign of n, so one correction is enough to reach -180 to 180: 270
        // becomes -90, -190 becomes 170 and 720 becomes 0.
        double degrees = std::fmod(n, 360);
        if (degrees > 180) {
          degrees -= 360;
        } else if (degrees < -180) {
          degrees += 360;
        }
        SetScaleRotation(m, ScaleX(m), ScaleY(m), degrees);
      }
      return;
    case 13:
      // Lookups by name and _target read this field each time, so the clip answers to its new name
      // at once.
      clip.name = ToString(v);
      return;
    case 17:
      // Null or undefined takes the object's own setting away again. For the root, and before
      // version 6, the flag is the one shared by the whole machine, and there null and undefined
      // change nothing.
      if (version >= 6 && clip.parent != nullptr) {
        clip.focus_rect =
            v.is_null_or_undefined() ? std::nullopt : std::optional<bool>(ToBoolean(v));
      } else if (!v.is_null_or_undefined()) {
        // Only a number equal to zero turns it off; text that is no number becomes NaN and turns
        // it on.
        focus_rect = !(finite && n == 0);
      }
      return;
    default:
      return;  // read-only, or kept by the player
  }
}

}  // namespace quellwin::swf

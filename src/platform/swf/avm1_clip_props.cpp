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

const char* const kPropertyNames[] = {
    "_x",           "_y",           "_xscale",       "_yscale",       "_currentframe",
    "_totalframes", "_alpha",       "_visible",      "_width",        "_height",
    "_rotation",    "_target",      "_framesloaded", "_name",         "_droptarget",
    "_url",         "_highquality", "_focusrect",    "_soundbuftime", "_quality",
    "_xmouse",      "_ymouse"};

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
    if (p[n] == '\0' && n == name.size()) {
      return i;
    }
  }
  return -1;
}

double ScaleX(const Matrix& m) {
  return std::sqrt(m.a * m.a + m.b * m.b);
}
double ScaleY(const Matrix& m) {
  return std::sqrt(m.c * m.c + m.d * m.d);
}
double RotationDegrees(const Matrix& m) {
  return std::atan2(m.b, m.a) * 180 / std::numbers::pi;
}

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
  return std::trunc(pixels * 20);
}

}  // namespace

void Machine::ExtendBounds(const DisplayObject& object, const Matrix& to_space, Rect& box,
                           bool& any, int depth) {
  if (depth > 64) {
    return;
  }
  Matrix m = to_space * object.matrix;
  auto add_rect = [&](const Rect& r) {
    Point corners[4] = {{double(r.x_min), double(r.y_min)},
                        {double(r.x_max), double(r.y_min)},
                        {double(r.x_min), double(r.y_max)},
                        {double(r.x_max), double(r.y_max)}};
    for (Point c : corners) {
      Point p = m.Apply(c);
      // Far-off or broken matrices stay inside what a Rect holds.
      p.x = std::isfinite(p.x) ? std::clamp(p.x, -5e8, 5e8) : 0;
      p.y = std::isfinite(p.y) ? std::clamp(p.y, -5e8, 5e8) : 0;
      if (!any) {
        box = {static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.x),
               static_cast<std::int32_t>(p.y), static_cast<std::int32_t>(p.y)};
        any = true;
      } else {
        box.x_min = std::min(box.x_min, static_cast<std::int32_t>(std::floor(p.x)));
        box.x_max = std::max(box.x_max, static_cast<std::int32_t>(std::ceil(p.x)));
        box.y_min = std::min(box.y_min, static_cast<std::int32_t>(std::floor(p.y)));
        box.y_max = std::max(box.y_max, static_cast<std::int32_t>(std::ceil(p.y)));
      }
    }
  };
  if (object.kind() == ObjectKind::Shape) {
    const auto& shape = static_cast<const ShapeObject&>(object);
    if (shape.shape) {
      add_rect(shape.shape->bounds);
    }
  } else if (object.kind() == ObjectKind::EditText) {
    if (const auto& def = static_cast<const EditTextObject&>(object).def) {
      add_rect(def->bounds);
    }
  }
  const ChildList* children = nullptr;
  if (const MovieClip* clip = AsClip(const_cast<DisplayObject*>(&object))) {
    children = &clip->children;
    if (std::shared_ptr<const ShapeDef> drawn = clip->drawing ? clip->drawing->Shape() : nullptr) {
      add_rect(drawn->bounds);
    }
  } else if (const ButtonObject* button = AsButton(const_cast<DisplayObject*>(&object))) {
    children = &button->children;
  }
  if (children != nullptr) {
    for (const auto& [d, child] : *children) {
      (void)d;
      ExtendBounds(*child, m, box, any, depth + 1);
    }
  }
}

Rect Machine::BoundsIn(const DisplayObject& object, const Matrix& to_space) {
  Rect box;
  bool any = false;
  ExtendBounds(object, to_space, box, any, 0);
  return box;
}

bool Machine::GetClipProperty(DisplayObject& clip, const std::string& name, Value& out) {
  if (!name.empty() && name[0] == '_') {
    std::string key = Key(name);
    if (key == "_root" || key == "_level0") {
      out = Value::Obj(ClipObject(*player.root_));
      return true;
    }
    if (key == "_parent") {
      // A clip inside a button answers to the clip that holds the button.
      DisplayObject* up = clip.parent;
      while (up != nullptr && AsClip(up) == nullptr) {
        up = up->parent;
      }
      MovieClip* parent = AsClip(up);
      out = parent != nullptr ? Value::Obj(ClipObject(*parent)) : Value::Undefined();
      return parent != nullptr;
    }
    if (key == "_global" && version >= 6) {
      out = Value::Obj(global);
      return true;
    }
  }
  bool insensitive = version < 7;
  static const ChildList kNone;
  MovieClip* container = AsClip(&clip);
  for (const auto& [depth, child] : container != nullptr ? container->children : kNone) {
    (void)depth;
    if (child->name.empty()) {
      continue;
    }
    bool same = insensitive ? Key(child->name) == Key(name) : child->name == name;
    ObjectKind kind = child->kind();
    if (same &&
        (kind == ObjectKind::Clip || kind == ObjectKind::Button || kind == ObjectKind::EditText)) {
      out = Value::Obj(ScriptObject(*child));
      return true;
    }
    if (same && (kind == ObjectKind::Shape || kind == ObjectKind::Text)) {
      // A named shape is no object of its own: its name gives its clip.
      out = Value::Obj(ClipObject(*container));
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

Value Machine::GetPropertyByIndex(DisplayObject& clip, int index) {
  MovieClip* as_clip = AsClip(&clip);
  const Matrix& m = clip.matrix;
  switch (index) {
    case 0:
      return Value::Number(m.tx / 20);
    case 1:
      return Value::Number(m.ty / 20);
    case 2:
      return Value::Number(ScaleX(m) * 100);
    case 3:
      return Value::Number(ScaleY(m) * 100);
    case 4:
      return as_clip != nullptr ? Value::Number(as_clip->current_frame) : Value::Undefined();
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
      for (const DisplayObject* o = &clip; o->parent != nullptr; o = o->parent) {
        path = "/" + o->name + path;
      }
      return Value::String(path);
    }
    case 13:
      return Value::String(clip.name);
    case 14:
      return Value::String("");
    case 15:
      return Value::String(player.UrlOf(clip));
    case 16:
      return Value::Number(1);
    case 17:
      return version < 6 ? Value::Number(focus_rect ? 1 : 0) : Value::Bool(focus_rect);
    case 18:
      return Value::Number(5);
    case 19:
      return Value::String("HIGH");
    case 20:
    case 21: {
      Matrix inverse;
      Point local = clip.GlobalMatrix().Invert(inverse) ? inverse.Apply(player.pointer_) : Point{};
      return Value::Number(std::round(index == 20 ? local.x : local.y) / 20.0);
    }
    default:
      return Value::Undefined();
  }
}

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
  double n = ToNumber(v);
  bool finite = std::isfinite(n);
  // _x, _y, _xscale, _yscale, _alpha, _width, _height, _rotation: the
  // timeline's moves no longer apply to it.
  if (index <= 3 || index == 6 || (index >= 8 && index <= 10)) {
    clip.transformed_by_script = true;
  }
  switch (index) {
    case 0:
      if (finite) {
        m.tx = Twips(n);
      }
      return;
    case 1:
      if (finite) {
        m.ty = Twips(n);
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
      return;
    case 8:
    case 9: {
      if (clip.kind() == ObjectKind::EditText && m.b == 0 && m.c == 0) {
        // A text field is made wider or taller, not scaled.
        if (finite) {
          ResizeTextField(static_cast<EditTextObject&>(clip), index == 8, n * 20);
        }
        return;
      }
      Rect r = BoundsIn(clip, Matrix{});
      double size = (index == 8 ? r.width() : r.height()) / 20.0;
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
      clip.name = ToString(v);
      return;
    case 17:
      focus_rect = !(finite && n == 0);
      return;
    default:
      return;  // read-only, or kept by the player
  }
}

}  // namespace quellwin::swf

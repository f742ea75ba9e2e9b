// MovieClip.filters: a clip's filters from its file become filter objects; a
// script's filter objects become what the renderer draws, and read back as given.

#include <cmath>
#include <numbers>
#include <optional>

#include "avm1_filter_data.h"
#include "avm1_xml.h"
#include "swf_player.h"

namespace quellwin::swf::filters {
namespace {

// What a clip's filters look like to scripts: the filters a script gave it,
// while its list is still the one made from them, else the list from the file.
struct ClipFilters : HostData {
  // One assignment by a script: the renderer list made from it and copies of the filters it was
  // made from. Holding the list here keeps its address from being reused, so comparing pointers
  // tells reliably whether the clip still shows that very list.
  struct Given {
    FilterList list;
    std::vector<FilterData> filters;
  };
  // Keyed by the display object's serial number rather than its address; a later assignment to the
  // same clip replaces the entry.
  std::map<std::uint64_t, Given> by_clip;
  std::map<Kind, Object*> protos;
  // Reports the script objects that the kept filters refer to, since these copies may be the last
  // thing holding them once the script drops its own filter objects.
  void Trace(std::vector<Object*>& held) const override {
    for (const auto& [serial, given] : by_clip) {
      (void)serial;
      for (const FilterData& f : given.filters) {
        f.Trace(held);
      }
    }
  }
};

// Packs the colour as 0xRRGGBB and drops the alpha, which filter objects carry as a separate
// number from 0 to 1.
double Rgb(const Rgba& c) {
  return static_cast<double>(c.r << 16 | c.g << 8 | c.b);
}

// The reverse of Rgb with its alpha: bits above the low 24 are ignored and alpha is rounded, not
// truncated. 0xFF8040 with alpha 0.5 gives 255, 128, 64 and 128, since 127.5 rounds up. Rounding
// also brings a byte divided by 255 back to the same byte.
Rgba ToRgba(double rgb, double alpha) {
  auto v = static_cast<std::uint32_t>(rgb);
  return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(std::lround(alpha * 255))};
}

// on_top is tested first, so a filter with both flags set reads as "full".
Value BevelTypeOf(const Filter& f) {
  return Value::String(f.on_top ? "full" : f.inner ? "inner" : "outer");
}

// Fills the common scalars for whatever kind it is given, then lets the switch set the kind and
// add or replace what that kind needs. ToList reads the same names back, so a name changed here
// must change there too.
FilterData FromList(const Filter& f) {
  FilterData d;
  auto& s = d.scalars;
  auto n = [](double v) { return Value::Number(v); };
  s["blurX"] = n(f.blur_x);
  s["blurY"] = n(f.blur_y);
  s["quality"] = n(f.passes);
  s["strength"] = n(f.strength);
  s["distance"] = n(f.distance);
  s["angle"] = n(f.angle);
  s["knockout"] = Value::Bool(f.knockout);
  s["inner"] = Value::Bool(f.inner);
  s["hideObject"] = Value::Bool(false);
  s["color"] = n(Rgb(f.color));
  s["alpha"] = n(f.color.a / 255.0);
  switch (f.kind) {
    case FilterKind::DropShadow:
      d.kind = Kind::DropShadow;
      break;
    case FilterKind::Blur:
      d.kind = Kind::Blur;
      break;
    case FilterKind::Glow:
      d.kind = Kind::Glow;
      break;
    case FilterKind::Bevel:
      d.kind = Kind::Bevel;
      // Files hold the highlight first, where the renderer reads a shadow.
      s["highlightColor"] = n(Rgb(f.color));
      s["highlightAlpha"] = n(f.color.a / 255.0);
      s["shadowColor"] = n(Rgb(f.highlight));
      s["shadowAlpha"] = n(f.highlight.a / 255.0);
      s["type"] = BevelTypeOf(f);
      break;
    case FilterKind::GradientGlow:
    case FilterKind::GradientBevel:
      d.kind = f.kind == FilterKind::GradientGlow ? Kind::GradientGlow : Kind::GradientBevel;
      // The colours decide the length; a colour without a ratio gets 0, which keeps the three
      // lists equally long.
      for (std::size_t i = 0; i < f.gradient_colors.size(); ++i) {
        d.colors.push_back(Rgb(f.gradient_colors[i]));
        d.alphas.push_back(f.gradient_colors[i].a / 255.0);
        d.ratios.push_back(i < f.gradient_ratios.size() ? f.gradient_ratios[i] : 0);
      }
      s["type"] = BevelTypeOf(f);
      break;
    case FilterKind::Convolution:
      d.kind = Kind::Convolution;
      s["matrixX"] = n(f.matrix_x);
      s["matrixY"] = n(f.matrix_y);
      s["divisor"] = n(f.divisor);
      s["bias"] = n(f.bias);
      s["preserveAlpha"] = Value::Bool(f.preserve_alpha);
      s["clamp"] = Value::Bool(f.clamp);
      // Replaces the colour and alpha set above: for a convolution these names mean the default
      // colour.
      s["color"] = n(Rgb(f.default_color));
      s["alpha"] = n(f.default_color.a / 255.0);
      d.matrix.assign(f.kernel.begin(), f.kernel.end());
      break;
    case FilterKind::ColorMatrix:
      d.kind = Kind::ColorMatrix;
      d.matrix.assign(f.color_matrix.begin(), f.color_matrix.end());
      break;
  }
  return d;
}

// The renderer's form of a script's filter; a displacement map has none.
std::optional<Filter> ToList(const FilterData& d) {
  // Scalars are read for every kind under the names FromList writes; the switch then sets the kind
  // and its own fields.
  Filter f;
  f.blur_x = Scalar(d, "blurX");
  f.blur_y = Scalar(d, "blurY");
  f.passes = static_cast<int>(Scalar(d, "quality"));
  f.strength = Scalar(d, "strength");
  f.distance = Scalar(d, "distance");
  f.angle = Scalar(d, "angle");
  // Reads the stored boolean without converting: a missing name or an object counts as false.
  auto flag = [&d](const char* name) {
    auto it = d.scalars.find(name);
    return it != d.scalars.end() && it->second.is_object() == false && it->second.boolean;
  };
  f.knockout = flag("knockout");
  f.inner = flag("inner");
  f.color = ToRgba(Scalar(d, "color"), Scalar(d, "alpha"));
  // A type given as a string overrides the inner flag read above. "full" sets on_top and clears
  // inner, "inner" does the opposite, and any other string clears both, which is how "outer" is
  // expressed.
  auto type = d.scalars.find("type");
  if (type != d.scalars.end() && type->second.is_string()) {
    f.on_top = type->second.text == "full";
    f.inner = type->second.text == "inner";
  }
  switch (d.kind) {
    case Kind::DropShadow:
      f.kind = FilterKind::DropShadow;
      break;
    case Kind::Blur:
      f.kind = FilterKind::Blur;
      break;
    case Kind::Glow:
      f.kind = FilterKind::Glow;
      break;
    case Kind::Bevel:
      f.kind = FilterKind::Bevel;
      // Mirrors the crossing in FromList: the highlight goes into color and the shadow into
      // highlight, so both directions must change together.
      f.color = ToRgba(Scalar(d, "highlightColor"), Scalar(d, "highlightAlpha"));
      f.highlight = ToRgba(Scalar(d, "shadowColor"), Scalar(d, "shadowAlpha"));
      break;
    case Kind::GradientBevel:
    case Kind::GradientGlow:
      f.kind = d.kind == Kind::GradientGlow ? FilterKind::GradientGlow : FilterKind::GradientBevel;
      for (std::size_t i = 0; i < d.colors.size(); ++i) {
        f.gradient_colors.push_back(ToRgba(d.colors[i], i < d.alphas.size() ? d.alphas[i] : 0));
        f.gradient_ratios.push_back(
            static_cast<std::uint8_t>(i < d.ratios.size() ? d.ratios[i] : 0));
      }
      break;
    case Kind::Convolution:
      f.kind = FilterKind::Convolution;
      f.matrix_x = static_cast<int>(Scalar(d, "matrixX"));
      f.matrix_y = static_cast<int>(Scalar(d, "matrixY"));
      f.divisor = static_cast<float>(Scalar(d, "divisor"));
      f.bias = static_cast<float>(Scalar(d, "bias"));
      // The kernel gets exactly matrix_x times matrix_y entries: a 3 by 3 filter with five numbers
      // ends in four zeros, and surplus numbers are dropped.
      for (std::size_t i = 0; i < static_cast<std::size_t>(f.matrix_x * f.matrix_y); ++i) {
        f.kernel.push_back(static_cast<float>(i < d.matrix.size() ? d.matrix[i] : 0));
      }
      // The color and alpha scalars were already read into f.color, and a convolution uses them as
      // its default colour.
      f.default_color = f.color;
      f.clamp = flag("clamp");
      f.preserve_alpha = flag("preserveAlpha");
      break;
    case Kind::ColorMatrix:
      f.kind = FilterKind::ColorMatrix;
      // Four rows of five numbers; a shorter matrix is filled up with zeros and entries past the
      // twentieth are ignored.
      for (std::size_t i = 0; i < 20; ++i) {
        f.color_matrix[i] = static_cast<float>(i < d.matrix.size() ? d.matrix[i] : 0);
      }
      break;
    case Kind::DisplacementMap:
    case Kind::Base:
      return std::nullopt;
  }
  return f;
}

// The object gets its own copy of the data, so editing a filter that was read back does not alter
// the table; the script has to assign the array again. A kind without a registered prototype falls
// back to the plain object one.
Value NewFilterObject(Machine& m, ClipFilters& table, const FilterData& d) {
  auto proto = table.protos.find(d.kind);
  Object* o = m.NewObject(proto != table.protos.end() ? proto->second : m.object_proto);
  o->host = std::make_unique<FilterData>(d);
  return Value::Obj(o);
}

}  // namespace

void InstallClipFilters(Machine& m, std::map<Kind, Object*> protos) {
  Object* holder = m.NewObject(m.object_proto);
  auto owned = std::make_unique<ClipFilters>();
  // The raw pointer is taken before ownership moves to the holder. Both accessors capture it, so
  // the holder has to stay alive as long as they can be called, which is what KeepAlive is for.
  ClipFilters* table = owned.get();
  table->protos = std::move(protos);
  holder->host = std::move(owned);
  KeepAlive(m, holder);
  std::string key = m.Key("filters");
  // The property must exist before Find can return the slot that takes the getter and setter.
  m.clip_proto->SetWithFlags(key, "filters", Value::Undefined(), kDontEnum | kDontDelete);
  Property* slot = m.clip_proto->Find(key);
  slot->getter = NativeFunction(m, [table](Machine& mm, const Value& self, std::vector<Value>&) {
    DisplayObject* shown = self.is_object() ? mm.DisplayOf(self.object) : nullptr;
    if (shown == nullptr) {
      return Value::Undefined();
    }
    Object* list = mm.NewArray();
    auto given = table->by_clip.find(shown->serial);
    // Compares list identity, not contents. Two null lists match as well, so an assignment holding
    // only a displacement map, which draws nothing, still reads back.
    if (given != table->by_clip.end() && given->second.list == shown->filters) {
      for (const FilterData& d : given->second.filters) {
        mm.ArrayPush(list, NewFilterObject(mm, *table, d));
      }
    } else if (shown->filters) {
      for (const Filter& f : *shown->filters) {
        mm.ArrayPush(list, NewFilterObject(mm, *table, FromList(f)));
      }
    }
    return Value::Obj(list);
  });
  slot->setter =
      NativeFunction(m, [table](Machine& mm, const Value& self, std::vector<Value>& args) {
        DisplayObject* shown = self.is_object() ? mm.DisplayOf(self.object) : nullptr;
        // Anything but an object leaves the clip's current filters in place.
        if (shown == nullptr || args.empty() || !args[0].is_object()) {
          return Value::Undefined();
        }
        ClipFilters::Given given;
        std::vector<Filter> drawn;
        std::vector<Value> items = mm.ArrayItems(args[0].object);
        // The limit counts array places looked at, including entries skipped below because they
        // are not usable filters.
        for (std::size_t i = 0; i < items.size() && i < kMaxFilters; ++i) {
          FilterData* d = DataOf(items[i]);
          if (d == nullptr || d->kind == Kind::Base) {
            continue;
          }
          // Kept even when ToList has no renderer form for it, so given.filters can be longer than
          // drawn.
          FilterData kept = *d;
          if (std::optional<Filter> f = ToList(kept)) {
            drawn.push_back(*f);
          }
          given.filters.push_back(std::move(kept));
        }
        shown->filters =
            drawn.empty() ? nullptr : std::make_shared<const std::vector<Filter>>(drawn);
        // Must follow the assignment above and share its pointer, because the getter recognises
        // the script's filters by it.
        given.list = shown->filters;
        table->by_clip[shown->serial] = std::move(given);
        return Value::Undefined();
      });
}

}  // namespace quellwin::swf::filters

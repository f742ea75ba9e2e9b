#pragma once
// A flash.filters object's state, shared by the filter classes and by
// MovieClip.filters, which turns a clip's filter list into such objects and back.

#include <map>
#include <string>
#include <vector>

#include "avm1_machine.h"

namespace quellwin::swf::filters {

enum class Kind {
  Base,
  Bevel,
  Blur,
  ColorMatrix,
  Convolution,
  DisplacementMap,
  DropShadow,
  Glow,
  GradientBevel,
  GradientGlow
};

// Angles are kept in radians, alphas as bytes over 255.
struct FilterData : HostData {
  Kind kind = Kind::Base;
  std::map<std::string, Value> scalars;
  std::vector<double> matrix;  // colour matrix or convolution kernel
  std::vector<double> colors, alphas, ratios;
  Object* map_bitmap = nullptr;
  double point_x = 0, point_y = 0;
  void Trace(std::vector<Object*>& held) const override {
    if (map_bitmap != nullptr) {
      held.push_back(map_bitmap);
    }
  }
};

FilterData* DataOf(const Value& v);                    // null for other objects
double Scalar(const FilterData& d, const char* name);  // 0 when unset
Object* NativeFunction(Machine& m, NativeFn fn);
// MovieClip.prototype.filters; `protos` gives each kind's class prototype.
void InstallClipFilters(Machine& m, std::map<Kind, Object*> protos);

}  // namespace quellwin::swf::filters

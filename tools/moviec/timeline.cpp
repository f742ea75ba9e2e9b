#include "timeline.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace moviec {
namespace {

double Eased(Ease ease, double t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::In:
      return t * t * t;
    case Ease::Out:
      return 1 - (1 - t) * (1 - t) * (1 - t);
    case Ease::InOut:
      return t < 0.5 ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
  }
  return t;
}

void Blend(double& value, const std::optional<double>& target, double p) {
  if (target) {
    value += (*target - value) * p;
  }
}

std::string Where(const Scene& s) {
  return "scene at line " + std::to_string(s.source_line);
}

}  // namespace

bool operator==(const Transform& a, const Transform& b) {
  return a.x == b.x && a.y == b.y && a.scale == b.scale && a.alpha == b.alpha &&
         a.rotate == b.rotate;
}

Timeline::Timeline(const MovieSource& movie) : movie_(movie) {
  int count = 0;
  for (const Scene& s : movie.scenes) {
    count = std::max(count, s.last + (s.back_to.empty() ? 0 : 1) + 1);
  }
  frames_.resize(static_cast<std::size_t>(count));
  std::vector<bool> taken(frames_.size(), false);
  auto claim = [&](int f, FramePlan plan) {
    if (f < 0 || taken[static_cast<std::size_t>(f)]) {
      throw std::runtime_error(Where(*plan.scene) + ": frame " + std::to_string(f) +
                               " belongs to two scenes");
    }
    taken[static_cast<std::size_t>(f)] = true;
    frames_[static_cast<std::size_t>(f)] = plan;
  };
  auto label = [&](const std::string& name, int f, const Scene& s) {
    if (!labels_.emplace(name, f).second) {
      throw std::runtime_error(Where(s) + ": label " + name + " is used twice");
    }
  };
  for (const Scene& s : movie.scenes) {
    for (int f = s.first; f <= s.last; ++f) {
      claim(f, {FramePlan::Kind::Normal, &s, f, {}, {}});
    }
    if (!s.back_to.empty()) {
      claim(s.last + 1, {FramePlan::Kind::Back, &s, s.last, {}, {}});
    }
    if (!s.call.empty()) {
      claim(s.first - 1, {FramePlan::Kind::Call, &s, s.first, {}, {}});
      label(s.call, s.first - 1, s);
    }
    if (!s.label.empty()) {
      label(s.label, s.first, s);
    }
    for (const Show& show : s.shows) {
      DepthOf(show.name);
    }
    for (const Animate& a : s.animations) {
      if (std::none_of(s.shows.begin(), s.shows.end(),
                       [&](const Show& sh) { return sh.name == a.name; })) {
        throw std::runtime_error(Where(s) + ": " + a.name + " is animated but not shown");
      }
    }
  }
  for (std::size_t f = 0; f < taken.size(); ++f) {
    if (!taken[f]) {
      throw std::runtime_error("frame " + std::to_string(f) + " belongs to no scene");
    }
  }
  for (const Scene& s : movie.scenes) {
    if (!s.back_to.empty()) {
      FrameOfLabel(s.back_to);
    }
  }
  // A frame for every value of every state variable, after the last scene: only
  // called, never played into, so it repeats the last frame's display.
  std::map<std::string, bool> set_labels;
  for (const StateDrawing& state : movie.states) {
    for (const auto& [value, piece] : state.values) {
      const std::string name = state.variable + " " + value;
      if (set_labels.emplace(name, true).second) {
        FramePlan plan = frames_.back();
        plan.kind = FramePlan::Kind::SetState;
        plan.variable = state.variable;
        plan.value = value;
        frames_.push_back(plan);
        if (!labels_.emplace(name, static_cast<int>(frames_.size()) - 1).second) {
          throw std::runtime_error("label " + name + " is used twice");
        }
      }
    }
  }
  // The palette travels as a label of the first frame, which every player keeps
  // and no timeline goes to: "palette ROLE=#rrggbb ...".
  if (!movie.palette.empty()) {
    std::string palette = "palette";
    for (const auto& [role, colour] : movie.palette) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "#%02x%02x%02x", colour.r, colour.g, colour.b);
      palette += " " + role + "=" + hex;
    }
    labels_.emplace(palette, 0);
  }
}

int Timeline::FrameOfLabel(const std::string& label) const {
  const auto it = labels_.find(label);
  if (it == labels_.end()) {
    throw std::runtime_error("no frame is labelled " + label);
  }
  return it->second;
}

std::vector<std::string> Timeline::LabelsAt(int index) const {
  std::vector<std::string> out;
  for (const auto& [name, f] : labels_) {
    if (f == index) {
      out.push_back(name);
    }
  }
  return out;
}

int Timeline::DepthOf(const std::string& name) const {
  const auto it = std::find(movie_.layer_order.begin(), movie_.layer_order.end(), name);
  if (it == movie_.layer_order.end()) {
    throw std::runtime_error("nothing named " + name + " is declared");
  }
  return static_cast<int>(it - movie_.layer_order.begin()) + 1;
}

std::map<int, Placement> Timeline::DisplayAt(int index) const {
  const FramePlan& plan = frame(index);
  const int f = plan.shown_frame;
  std::map<int, Placement> display;
  for (const Show& show : plan.scene->shows) {
    Transform t = show.transform;
    for (const Animate& a : plan.scene->animations) {
      if (a.name != show.name || f <= a.from) {
        continue;
      }
      const double p = f >= a.to ? 1.0 : Eased(a.ease, double(f - a.from) / double(a.to - a.from));
      Blend(t.x, a.x, p);
      Blend(t.y, a.y, p);
      Blend(t.scale, a.scale, p);
      Blend(t.alpha, a.alpha, p);
      Blend(t.rotate, a.rotate, p);
    }
    if (!display.emplace(DepthOf(show.name), Placement{show.name, t}).second) {
      throw std::runtime_error(Where(*plan.scene) + ": " + show.name + " is shown twice");
    }
  }
  return display;
}

}  // namespace moviec

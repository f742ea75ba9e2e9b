#include "movie_compiler.h"

#include <cmath>
#include <stdexcept>

#include "characters.h"
#include "manifest.h"
#include "swf_actions.h"
#include "swf_file.h"
#include "timeline.h"

namespace moviec {
namespace {

const Button* FindButton(const MovieSource& movie, const std::string& name) {
  for (const Button& b : movie.buttons) {
    if (b.name == name) {
      return &b;
    }
  }
  return nullptr;
}

struct Placed {
  std::uint16_t id = 0;
  std::string name;  // a state's instance name, which the set frames find it by
  swf::Matrix matrix;
  swf::ColorTransform colour;
  bool operator==(const Placed&) const = default;
};

Placed Resolve(const MovieSource& movie, const Characters& chars, const Placement& p) {
  Placed out;
  out.id = chars.IdOf(p.name);
  for (const StateDrawing& state : movie.states) {
    if (state.name == p.name) {
      out.name = p.name;
    }
  }
  double x = p.transform.x, y = p.transform.y;
  if (const Button* b = FindButton(movie, p.name)) {
    // Buttons are drawn around their middle so that they scale in place.
    x += b->x + b->w / 2;
    y += b->y + b->h / 2;
  }
  out.matrix =
      MakeMatrix(Twips(x), Twips(y), p.transform.scale, p.transform.scale, p.transform.rotate);
  const double alpha = std::clamp(p.transform.alpha, 0.0, 1.0);
  out.colour.mult_a = static_cast<std::int32_t>(std::lround(alpha * 256));
  return out;
}

void EmitChanges(const std::map<int, Placed>& before, const std::map<int, Placed>& now,
                 std::vector<swf::Tag>& tags) {
  for (const auto& [depth, old] : before) {
    const auto it = now.find(depth);
    if (it == now.end() || it->second.id != old.id) {
      tags.push_back(swf::RemoveObject2(static_cast<std::uint16_t>(depth)));
    }
  }
  for (const auto& [depth, placed] : now) {
    swf::PlaceObject place;
    place.depth = static_cast<std::uint16_t>(depth);
    const auto it = before.find(depth);
    if (it == before.end() || it->second.id != placed.id) {
      place.character_id = placed.id;
      place.matrix = placed.matrix;
      if (!placed.name.empty()) {
        place.name = placed.name;
      }
      if (!placed.colour.IsIdentity()) {
        place.colour_transform = placed.colour;
      }
    } else if (it->second == placed) {
      continue;
    } else {
      place.move = true;
      if (it->second.matrix != placed.matrix) {
        place.matrix = placed.matrix;
      }
      if (it->second.colour != placed.colour) {
        place.colour_transform = placed.colour;
      }
    }
    tags.push_back(swf::PlaceObject2(place));
  }
}

}  // namespace

CompiledMovie CompileMovie(const MovieSource& movie) {
  const Timeline timeline(movie);
  Characters chars(movie, [&](const std::string& label) { return timeline.FrameOfLabel(label); });
  chars.DefineAll();

  std::vector<swf::Tag> tags;
  tags.push_back(swf::FileAttributes(false));
  tags.push_back(swf::SetBackgroundColor(movie.background));
  tags.insert(tags.end(), chars.tags().begin(), chars.tags().end());

  std::map<int, Placed> shown;
  for (int f = 0; f < timeline.frame_count(); ++f) {
    const FramePlan& plan = timeline.frame(f);
    for (const std::string& label : timeline.LabelsAt(f)) {
      tags.push_back(swf::FrameLabel(label));
    }
    std::map<int, Placed> now;
    for (const auto& [depth, placement] : timeline.DisplayAt(f)) {
      now[depth] = Resolve(movie, chars, placement);
    }
    EmitChanges(shown, now, tags);
    shown = std::move(now);

    swf::ActionList actions;
    if (plan.kind == FramePlan::Kind::Normal) {
      if (f == plan.scene->first) {
        for (const std::string& trace : plan.scene->traces) {
          actions.TraceText(trace);
        }
      }
      if (plan.scene->stop) {
        actions.Stop();
      }
    } else if (plan.kind == FramePlan::Kind::SetState) {
      actions.PushString("state_" + plan.variable).PushString(plan.value).SetVariable();
      for (const StateDrawing& state : movie.states) {
        if (state.variable == plan.variable) {
          actions.PushString(state.name + ":s_" + plan.value).GotoFrameOnStack();
        }
      }
    } else {
      const int target = plan.kind == FramePlan::Kind::Back
                             ? timeline.FrameOfLabel(plan.scene->back_to)
                             : plan.scene->first;
      actions.GotoFrame(static_cast<std::uint16_t>(target));
    }
    if (!actions.empty()) {
      tags.push_back(swf::DoAction(actions.bytes()));
    }
    tags.push_back(swf::ShowFrame());
  }

  swf::MovieHeader header;
  header.version = static_cast<std::uint8_t>(movie.version);
  header.frame_size = swf::Rect{0, static_cast<std::int32_t>(std::lround(Twips(movie.width))), 0,
                                static_cast<std::int32_t>(std::lround(Twips(movie.height)))};
  header.frame_rate_8_8 = static_cast<std::uint16_t>(std::lround(movie.rate * 256));
  header.frame_count = static_cast<std::uint16_t>(timeline.frame_count());
  header.compressed = movie.compress;

  CompiledMovie out;
  out.swf = swf::EncodeMovie(header, tags);
  out.manifest_json = ManifestJson(movie, timeline);
  return out;
}

}  // namespace moviec

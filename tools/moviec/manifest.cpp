#include "manifest.h"

#include <sstream>
#include <stdexcept>

namespace moviec {
namespace {

std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Num(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// The label of the page a frame index belongs to.
std::string PageOfFrame(const Timeline& timeline, int frame) {
  const FramePlan& plan = timeline.frame(frame);
  return plan.scene->label;
}

}  // namespace

std::string ManifestJson(const MovieSource& movie, const Timeline& timeline) {
  std::ostringstream out;
  out << "{\n  \"stage\": {\"width\": " << Num(movie.width) << ", \"height\": " << Num(movie.height)
      << "},\n  \"rate\": " << Num(movie.rate) << ",\n  \"frames\": " << timeline.frame_count()
      << ",\n  \"labels\": {";
  bool first = true;
  for (int f = 0; f < timeline.frame_count(); ++f) {
    for (const std::string& label : timeline.LabelsAt(f)) {
      out << (first ? "" : ", ") << Quote(label) << ": " << f;
      first = false;
    }
  }
  out << "},\n";
  if (movie.neutral) {
    out << "  \"neutral\": {\"x\": " << Num(movie.neutral->first)
        << ", \"y\": " << Num(movie.neutral->second) << "},\n";
  }
  out << "  \"pages\": [";
  bool first_page = true;
  for (const Scene& scene : movie.scenes) {
    if (!scene.stop || scene.label.empty()) {
      continue;
    }
    out << (first_page ? "\n" : ",\n") << "    {\"label\": " << Quote(scene.label)
        << ", \"frame\": " << scene.first << ", \"buttons\": [";
    first_page = false;
    const auto display = timeline.DisplayAt(scene.first);
    bool first_button = true;
    for (const auto& [depth, placement] : display) {
      const Button* b = nullptr;
      for (const Button& candidate : movie.buttons) {
        if (candidate.name == placement.name) {
          b = &candidate;
        }
      }
      if (b == nullptr) {
        continue;
      }
      const Transform& t = placement.transform;
      const double cx = b->x + b->w / 2 + t.x, cy = b->y + b->h / 2 + t.y;
      const double w = b->w * t.scale, h = b->h * t.scale;
      if (movie.neutral && std::abs(movie.neutral->first - cx) <= w / 2 &&
          std::abs(movie.neutral->second - cy) <= h / 2) {
        throw std::runtime_error("the neutral point lies on button " + b->name + " of page " +
                                 scene.label);
      }
      std::string leads_to;
      if (b->go == "next") {
        leads_to = scene.back_to.empty()
                       ? PageOfFrame(timeline, scene.last + 1)
                       : PageOfFrame(timeline, timeline.FrameOfLabel(scene.back_to));
      } else if (!b->go.empty()) {
        leads_to = PageOfFrame(timeline, timeline.FrameOfLabel(b->go));
      }
      out << (first_button ? "\n" : ",\n") << "      {\"name\": " << Quote(b->name)
          << ", \"depth\": " << depth << ", \"x\": " << Num(cx - w / 2)
          << ", \"y\": " << Num(cy - h / 2) << ", \"w\": " << Num(w) << ", \"h\": " << Num(h)
          << ", \"release\": " << Quote(b->release_command)
          << ", \"press\": " << Quote(b->press_command) << ", \"hint\": " << Quote(b->hint_command)
          << ", \"leads_to\": " << Quote(leads_to) << "}";
      first_button = false;
    }
    out << "]}";
  }
  out << "\n  ]\n}\n";
  return out.str();
}

}  // namespace moviec

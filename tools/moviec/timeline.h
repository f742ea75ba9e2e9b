#pragma once
// The frames of a movie: which scene each frame shows (with the extra back and call
// frames), frame labels, and each frame's display list as placements by depth.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "movie_model.h"
#include "swf_records.h"

namespace moviec {

struct FramePlan {
  enum class Kind { Normal, Back, Call, SetState } kind = Kind::Normal;
  const Scene* scene = nullptr;
  int shown_frame = 0;  // the scene frame whose display this frame repeats
  // SetState: the variable and value its actions set (frames after the last scene).
  std::string variable, value;
};

struct Placement {
  std::string name;
  Transform transform;
  bool operator==(const Placement&) const = default;
};

bool operator==(const Transform& a, const Transform& b);

class Timeline {
 public:
  // Throws when scenes overlap, leave a frame out, or name unknown things.
  explicit Timeline(const MovieSource& movie);

  int frame_count() const { return static_cast<int>(frames_.size()); }
  const FramePlan& frame(int index) const { return frames_.at(static_cast<std::size_t>(index)); }
  int FrameOfLabel(const std::string& label) const;
  // Labels to write on a frame (a call frame's, or a scene's on its first frame).
  std::vector<std::string> LabelsAt(int index) const;
  // depth -> placement on that frame.
  std::map<int, Placement> DisplayAt(int index) const;
  int DepthOf(const std::string& name) const;

 private:
  const MovieSource& movie_;
  std::vector<FramePlan> frames_;
  std::map<std::string, int> labels_;
};

}  // namespace moviec

// startDrag and stopDrag: one clip at a time follows the pointer, kept at
// the distance it had from it (or centred on it) and within its bounds, and
// learns which clip it was last over (_droptarget).

#include <algorithm>
#include <cmath>

#include "avm1_machine.h"
#include "swf_geometry.h"
#include "swf_hit_test.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

// Moves the dragged clip as the pointer moves and works out the clip beneath it. StartDrag stores
// the clip's serial, an offset and the bounds in drag_, FollowPointer turns these and pointer_
// into a new matrix translation, and StopDrag clears them. Positions are kept in the space of the
// clip's parent, while the search for the drop target runs in stage space from the root down.
constexpr int kMaxDropNesting = 64;

// A clip's tx and ty are relative to its parent, so the pointer has to pass through the parent's
// inverse first. For the root, or a parent whose matrix has no inverse, the stage point is used as
// it is.
Point PointerInParent(const MovieClip& clip, Point stage) {
  Matrix inverse;
  if (clip.parent == nullptr || !clip.parent->GlobalMatrix().Invert(inverse)) {
    return stage;
  }
  return inverse.Apply(stage);
}

// The clip whose own content is topmost under the point, leaving out the
// dragged clip and what it holds.
const MovieClip* TopmostUnder(const Player& player, const MovieClip& clip, Point stage,
                              const MovieClip& dragged, int nesting) {
  if (nesting > kMaxDropNesting || !clip.visible) {
    return nullptr;
  }
  for (auto it = clip.children.rbegin(); it != clip.children.rend(); ++it) {
    const DisplayObject& child = *it->second;
    // Skipping the dragged clip here leaves out its whole subtree; a child with a clip depth is a
    // mask and no target.
    if (&child == &dragged || child.clip_depth > 0) {
      continue;
    }
    if (const MovieClip* sub = AsClip(const_cast<DisplayObject*>(&child))) {
      if (const MovieClip* found = TopmostUnder(player, *sub, stage, dragged, nesting + 1)) {
        return found;
      }
    } else if (ShowsPoint(player, child, stage, HiddenObjects::Skip)) {
      return &clip;
    }
  }
  // The drawing lies beneath the children, so it is tested only after none of them was hit.
  std::shared_ptr<const ShapeDef> drawn = clip.drawing ? clip.drawing->Shape() : nullptr;
  Matrix inverse;
  if (drawn && clip.GlobalMatrix().Invert(inverse) && ShapeContains(*drawn, inverse.Apply(stage))) {
    return &clip;
  }
  return nullptr;
}

}  // namespace

void Player::StartDrag(MovieClip& clip, bool lock_center, const std::optional<Rect>& bounds) {
  Point pointer = PointerInParent(clip, pointer_);
  drag_.clip = clip.serial;
  // With the clip at 500 and the pointer at 300 the offset is 200, so a pointer at 340 puts the
  // clip at 540.
  drag_.offset =
      lock_center ? Point{} : Point{clip.matrix.tx - pointer.x, clip.matrix.ty - pointer.y};
  drag_.bounds = bounds;
  FollowPointer();
}

void Player::StopDrag() {
  if (MovieClip* clip = ClipBySerial(drag_.clip)) {
    clip->drop_target = DropTargetOf(*clip);
  }
  drag_ = {};
}

void Player::FollowPointer() {
  MovieClip* clip = ClipBySerial(drag_.clip);
  if (clip == nullptr) {
    drag_ = {};
    return;
  }
  Point to = PointerInParent(*clip, pointer_);
  double x = to.x + drag_.offset.x;
  double y = to.y + drag_.offset.y;
  if (drag_.bounds) {
    const Rect& r = *drag_.bounds;
    // std::clamp needs its lower limit first, so bounds given as 400 to 100 are read as 100 to
    // 400.
    x = std::clamp<double>(x, std::min(r.x_min, r.x_max), std::max(r.x_min, r.x_max));
    y = std::clamp<double>(y, std::min(r.y_min, r.y_max), std::max(r.y_min, r.y_max));
  }
  if (std::isfinite(x) && std::isfinite(y)) {
    clip->matrix.tx = std::round(x);
    clip->matrix.ty = std::round(y);
  }
  clip->drop_target = DropTargetOf(*clip);
}

std::string Player::DropTargetOf(const MovieClip& dragged) const {
  const MovieClip* over = root_ ? TopmostUnder(*this, *root_, pointer_, dragged, 0) : nullptr;
  if (over == nullptr) {
    return "";
  }
  std::string path;
  int guard = 0;
  // The root adds no name: clip b inside clip a gives "/a/b", and the root itself gives "/".
  for (const DisplayObject* o = over; o->parent != nullptr && guard < 256; o = o->parent, ++guard) {
    path = "/" + o->name + path;
  }
  return path.empty() ? "/" : path;
}

}  // namespace quellwin::swf

/*
 * Finds whether a stage point falls on what an object draws by walking the display tree down from
 * that object. Shows carries a local-to-stage matrix and takes the point back through its inverse,
 * so fills are tested in the shape's own coordinates. Clips and buttons recurse into their
 * children with the matrices multiplied on, while static text goes to TextShows. Nothing is stored
 * or changed, and the first hit ends the walk.
 */
#include "swf_hit_test.h"

#include <algorithm>
#include <vector>

#include "swf_geometry.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

constexpr int kMaxHitNesting = 64;

bool InBox(const Rect& r, Point p) {
  return p.x >= r.x_min && p.x <= r.x_max && p.y >= r.y_min && p.y <= r.y_max;
}

bool TextShows(const Player& player, const StaticTextObject& text, const Matrix& to_stage,
               Point stage) {
  const SwfMovie* movie = player.MovieOf(text);
  if (movie == nullptr || !text.def) {
    return false;
  }
  if (text.def->advanced) {
    // Such text is hit anywhere in its box on the stage.
    const Rect& r = text.def->bounds;
    Point corners[4] = {{double(r.x_min), double(r.y_min)},
                        {double(r.x_max), double(r.y_min)},
                        {double(r.x_min), double(r.y_max)},
                        {double(r.x_max), double(r.y_max)}};
    // All four corners are needed because the matrix may turn the box. One of 100 by 20 turned a
    // quarter becomes 20 wide and 100 high, and a slanted one is widened to its upright outline.
    Point low = to_stage.Apply(corners[0]), high = low;
    for (Point c : corners) {
      Point p = to_stage.Apply(c);
      low = {std::min(low.x, p.x), std::min(low.y, p.y)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    return stage.x >= low.x && stage.x <= high.x && stage.y >= low.y && stage.y <= high.y;
  }
  Matrix base = to_stage * text.def->matrix;
  for (const TextRecord& record : text.def->records) {
    const FontDef* font = movie->FindFont(record.font);
    // A font without a positive em size would make the division below meaningless, so its record
    // is skipped.
    if (font == nullptr || font->em_units <= 0) {
      continue;
    }
    // Glyph outlines are in em units: a height of 200 with an em of 1000 gives a scale of 0.2.
    double scale = record.height / font->em_units;
    double x = record.x;
    for (const GlyphEntry& glyph : record.glyphs) {
      Matrix inverse;
      const ShapeDef* shape = font->Glyph(glyph.index);
      if (shape != nullptr && (base * Matrix{scale, 0, 0, scale, x, record.y}).Invert(inverse) &&
          ShapeContains(*shape, inverse.Apply(stage))) {
        return true;
      }
      // The pen moves on even when the glyph is missing or was not hit, or the glyphs after it
      // would be tested in the wrong place.
      x += glyph.advance;
    }
  }
  return false;
}

bool Shows(const Player& player, const DisplayObject& object, const Matrix& to_stage, Point stage,
           HiddenObjects hidden, int nesting) {
  if (nesting > kMaxHitNesting || (hidden == HiddenObjects::Skip && !object.visible)) {
    return false;
  }
  Matrix inverse;
  // With a collapsed matrix there is no local point. Shapes, drawings and fields then miss, but
  // clips and buttons still go through their children.
  bool invertible = to_stage.Invert(inverse);
  Point local = invertible ? inverse.Apply(stage) : Point{};
  const ChildList* children = nullptr;
  switch (object.kind()) {
    case ObjectKind::Shape: {
      const auto& shape = static_cast<const ShapeObject&>(object);
      return invertible && shape.shape && ShapeContains(*shape.shape, local);
    }
    case ObjectKind::Text:
      return TextShows(player, static_cast<const StaticTextObject&>(object), to_stage, stage);
    case ObjectKind::EditText: {
      const auto& field = static_cast<const EditTextObject&>(object);
      return invertible && field.def && InBox(field.def->bounds, local);
    }
    case ObjectKind::Clip: {
      const auto& clip = static_cast<const MovieClip&>(object);
      std::shared_ptr<const ShapeDef> drawn = clip.drawing ? clip.drawing->Shape() : nullptr;
      if (invertible && drawn && ShapeContains(*drawn, local)) {
        return true;
      }
      children = &clip.children;
      break;
    }
    case ObjectKind::Button:
      children = &static_cast<const ButtonObject&>(object).children;
      break;
  }
  std::vector<const DisplayObject*> layers;  // clipping layers over the children that follow
  for (const auto& [depth, child] : *children) {
    // Relies on children coming in rising depth. A layer at depth 5 with clip depth 8 covers 6 to
    // 8 and is dropped on reaching 9.
    std::erase_if(
        layers, [depth = depth](const DisplayObject* layer) { return depth > layer->clip_depth; });
    Matrix m = to_stage * child->matrix;
    if (child->clip_depth > 0) {
      layers.push_back(child.get());
      continue;
    }
    bool covered = true;
    for (const DisplayObject* layer : layers) {
      // Every open layer must contain the point. Layers are tested with Count, so an invisible one
      // still clips.
      covered = covered && Shows(player, *layer, to_stage * layer->matrix, stage,
                                 HiddenObjects::Count, nesting + 1);
    }
    if (covered && Shows(player, *child, m, stage, hidden, nesting + 1)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool ShowsPoint(const Player& player, const DisplayObject& object, Point stage_twips,
                HiddenObjects hidden) {
  // Visibility is checked from this object downwards, not on its parents.
  return Shows(player, object, object.GlobalMatrix(), stage_twips, hidden, 0);
}

}  // namespace quellwin::swf

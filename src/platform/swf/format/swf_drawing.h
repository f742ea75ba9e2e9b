#pragma once
// What a script draws into a movie clip (lineStyle, beginFill, moveTo, lineTo,
// curveTo ...). The commands build a list of paths in the order they are
// drawn: each fill with the lines drawn while it was open, and lines drawn
// with no fill on their own. The clip shows them as one shape beneath its
// children, made again when the drawing has changed.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "swf_shape.h"

namespace quellwin::swf {

class Drawing {
 public:
  // nullopt: lines drawn from now on are not stroked.
  void SetLineStyle(std::optional<LineStyle> style);
  // Gives the current line a fill (a gradient); nothing without a line.
  void SetLineFill(const FillStyle& fill);
  // Ends the open fill (closing it) and starts a new one at the pen.
  void BeginFill(std::optional<FillStyle> fill);
  void EndFill();
  void MoveTo(IntPoint to);
  void LineTo(IntPoint to);
  void CurveTo(IntPoint control, IntPoint to);
  void Clear();

  // The drawing as a shape (twips); null when nothing is drawn.
  std::shared_ptr<const ShapeDef> Shape() const;
  // The box of the edges alone, without the strokes' widths.
  Rect EdgeBounds() const;

  // Far more than any script draws; past it further edges are dropped.
  static constexpr std::size_t kMaxEdges = 200'000;

 private:
  struct Path {
    bool has_fill = false;
    FillStyle fill;
    std::vector<LineStyle> lines;  // the styles its edges' `line` indices name
    std::vector<Edge> edges;       // fill1 = 1 when filled
  };
  Path& Open();
  void AddEdge(IntPoint control, IntPoint to, bool curved);
  // Closes the fill's current contour with a line back to where it started.
  void CloseContour();

  std::vector<Path> paths_;
  std::optional<FillStyle> fill_;
  std::optional<LineStyle> line_;
  std::uint32_t line_index_ = 0;  // of line_ in the open path's lines; 0: not added yet
  bool path_open_ = false;        // the last path takes new edges
  IntPoint pen_;
  IntPoint contour_start_;
  std::size_t edge_count_ = 0;
  mutable std::shared_ptr<const ShapeDef> shape_;  // made on demand
  mutable bool changed_ = false;
};

}  // namespace quellwin::swf

#pragma once
// Draws a player's stage with QPainter: solid and gradient fills, strokes,
// colour transforms and clip layers, anti-aliased, scaled to fit the target
// rectangle exactly (the movie's aspect ratio is not kept).

#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <memory>
#include <unordered_map>
#include <vector>

#include "shape_image_cache.h"
#include "swf_player.h"

class QPainter;

namespace quellwin::swf {

struct RenderOptions {
  bool antialias = true;
};

class Renderer {
 public:
  void Render(const Player& player, QPainter& painter, const QRectF& target,
              const RenderOptions& options = {});
  QImage RenderImage(const Player& player, int width, int height,
                     const RenderOptions& options = {});

 private:
  struct LayerPaths {
    std::vector<std::vector<QPainterPath>> fills;  // parallel to GeometryLayer::fills, in pieces
    std::vector<QPainterPath> strokes;             // parallel to GeometryLayer::strokes
  };
  struct CachedShape {
    std::vector<LayerPaths> layers;
    QPainterPath all_fills;          // for clip layers
    QRectF extent;                   // twips, strokes included
    double unscaled_half_width = 0;  // widest stroke that keeps its width, in twips
  };

  // Draws into frame_ on a thread where Qt fills without splitting, then
  // copies it to the painter; false when the frame would not land on whole pixels.
  bool RenderThroughFrame(const Player& player, QPainter& painter, const QRectF& target,
                          const RenderOptions& options);
  void RenderHere(const Player& player, QPainter& painter, const QRectF& target,
                  const RenderOptions& options);
  const CachedShape& Paths(const ShapeDef& shape);
  void DrawChildren(QPainter& painter, const ChildList& children, const Matrix& m,
                    const ColorTransform& cx, int nesting);
  void DrawObject(QPainter& painter, const DisplayObject& object, const Matrix& m,
                  const ColorTransform& cx, int nesting);
  // The object itself, without its blend mode and filters.
  void DrawContent(QPainter& painter, const DisplayObject& object, const Matrix& m,
                   const ColorTransform& cx, int nesting);
  void DrawShape(QPainter& painter, const ShapeDef& shape, const Matrix& m,
                 const ColorTransform& cx);
  // Draws onto the painter's current transform (device, or device to a cache image).
  void PaintShape(QPainter& painter, const ShapeDef& shape, const Matrix& m,
                  const ColorTransform& cx);
  void AddMask(QPainterPath& mask, const DisplayObject& object, const Matrix& m, int nesting);

  // Held so that no other movie's shapes can take the cached addresses.
  std::shared_ptr<const SwfMovie> cached_movie_;
  std::unordered_map<const ShapeDef*, CachedShape> cache_;
  double stage_scale_ = 1;  // device pixels per stage pixel
  bool antialias_ = true;
  QRect target_;
  ShapeImageCache images_;
  QImage frame_;
  int layer_depth_ = 0;             // layers being drawn into
  bool painted_last_frame_ = true;  // false when the last frame only copied pictures
};

}  // namespace quellwin::swf

#pragma once
// Draws a player's stage with QPainter: solid and gradient fills, strokes,
// colour transforms and clip layers, anti-aliased, scaled to fit the target
// rectangle exactly (the movie's aspect ratio is not kept).

#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <array>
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
  void DrawFocusHighlight(const Player& player, QPainter& painter, const QRectF& target);
  // The frame buffer is scratch, drawn whole each time: a movie that stands
  // still gives its memory back until the next frame.
  void ReleaseFrame() { frame_ = QImage(); }
  // What is kept to draw the next frame fast (the shapes' paths and pictures),
  // for a movie that has stood still a while: the next frame makes them
  // again, as a first one does.
  void ReleaseCaches();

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
    std::uint64_t revision = 0;      // of the shape it was made from
    std::uint64_t last_frame = 0;    // drawn shapes unseen for a frame are dropped
  };

  // What one drawing pass writes; bands drawn at once each have their own.
  struct DrawContext {
    QRect target;            // device pixels that can change
    bool use_images = true;  // still shapes come from pictures (one thread only)
    int layer_depth = 0;     // blend and filter layers open
    bool painted = false;    // some shape was drawn rather than copied
    // Set while text is laid out as a mask: its glyphs' fills go here instead.
    QPainterPath* mask_sink = nullptr;
  };
  // One shape as a frame shows it, to tell a still frame from a changed one.
  struct ShownShape {
    const ShapeDef* shape = nullptr;
    std::uint64_t revision = 0;
    std::array<double, 6> matrix{};
    std::array<double, 8> color{};
    int effects = 0;  // blend mode, clip depth and visibility folded together
    bool operator==(const ShownShape&) const = default;
  };
  struct FrameSurvey {
    std::vector<ShownShape> signature;
    bool needs_neighbours = false;  // filters read pixels beyond a band
  };

  // Draws into frame_ on pool threads (where Qt fills without splitting),
  // then copies it to the painter; false when the frame would not land on
  // whole pixels.
  bool RenderThroughFrame(const Player& player, QPainter& painter, const QRectF& target,
                          const RenderOptions& options);
  void RenderHere(const Player& player, QPainter& painter, const QRectF& target,
                  const RenderOptions& options);
  void BeginFrame(const Player& player, const QRectF& target, const RenderOptions& options);
  // Stage twips to target coordinates; false without a movie to show.
  static bool StageMatrix(const Player& player, const QRectF& target, Matrix& base);
  void DrawStage(QPainter& painter, DrawContext& ctx, const Player& player, const QRectF& target);
  // Walks the frame once on this thread: converts every shape's paths, so
  // that bands only read the cache, and lists what is shown.
  FrameSurvey Survey(const Player& player, const QRectF& target);
  void SurveyChildren(FrameSurvey& survey, const ChildList& children, const Matrix& m,
                      const ColorTransform& cx, int nesting);
  // A changed frame split into bands of rows drawn at once on the pool;
  // false when there are too few threads or rows to be worth it.
  bool DrawInBands(const Player& player, const QRectF& target);
  const CachedShape& Paths(const ShapeDef& shape);
  // Shapes and masks are drawn by our own pixel rule rather than Qt's.
  bool PixelExact(const QPainter& painter) const;
  void DrawChildren(QPainter& painter, DrawContext& ctx, const ChildList& children, const Matrix& m,
                    const ColorTransform& cx, int nesting);
  void DrawObject(QPainter& painter, DrawContext& ctx, const DisplayObject& object, const Matrix& m,
                  const ColorTransform& cx, int nesting);
  // The object itself, without its blend mode and filters.
  void DrawContent(QPainter& painter, DrawContext& ctx, const DisplayObject& object,
                   const Matrix& m, const ColorTransform& cx, int nesting);
  void DrawShape(QPainter& painter, DrawContext& ctx, const ShapeDef& shape, const Matrix& m,
                 const ColorTransform& cx);
  // What a script drew into the clip, or null.
  static std::shared_ptr<const ShapeDef> Drawn(const MovieClip& clip);
  // Bitmaps (swf_bitmap_render.cpp): decoded once per movie; null when the
  // data does not decode (or, while bands draw, was not decoded before).
  const QImage* BitmapImage(std::uint16_t id);
  void PaintBitmapFill(QPainter& painter, const FillStyle& style, const QPainterPath& area,
                       const ColorTransform& cx);
  void SurveyBitmaps(const ShapeDef& shape);
  // Text (swf_text_render.cpp).
  void DrawStaticText(QPainter& painter, DrawContext& ctx, const StaticTextObject& text,
                      const Matrix& m, const ColorTransform& cx);
  void DrawEditText(QPainter& painter, DrawContext& ctx, const EditTextObject& edit,
                    const Matrix& m, const ColorTransform& cx);
  // Converts the glyph paths a text object may draw.
  void SurveyText(const DisplayObject& object);
  // Draws onto the painter's current transform (device, or device to a cache
  // image). `shared`: other threads draw from the same cache at the same time.
  void PaintShape(QPainter& painter, const ShapeDef& shape, const Matrix& m,
                  const ColorTransform& cx, bool shared = false);
  // The device box of what the object draws (shapes only).
  QRectF DeviceBounds(const DisplayObject& object, const Matrix& m, int nesting);
  void AddMask(QPainterPath& mask, const DisplayObject& object, const Matrix& m, int nesting);

  // Held so that no other movie's shapes can take the cached addresses.
  std::shared_ptr<const SwfMovie> cached_movie_;
  std::unordered_map<const ShapeDef*, CachedShape> cache_;
  std::uint64_t frame_number_ = 0;
  std::unordered_map<std::uint16_t, QImage> bitmaps_;
  // Set before a frame is drawn; only read while its bands draw.
  double stage_scale_ = 1;                        // device pixels per stage pixel
  double stage_scale_x_ = 1, stage_scale_y_ = 1;  // the same across and down
  bool antialias_ = true;
  ShapeImageCache images_;
  QImage frame_;
  std::vector<ShownShape> last_signature_;
  bool painted_last_frame_ = true;  // false when the last frame only copied pictures
  bool paths_frozen_ = false;       // set while bands draw
};

}  // namespace quellwin::swf

// Rendering: fills made from edges, style changes inside a shape, strokes,
// gradients, colour transforms, clip layers and exact-fit scaling. Pixels are
// checked away from edges, drawn without anti-aliasing.

#include <gtest/gtest.h>

#include <zlib.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <iterator>

#include "swf_builder.h"
#include "swf_geometry.h"
#include "swf_player.h"
#include "swf_reader.h"
#include "swf_renderer.h"

namespace swftest {
namespace {

using quellwin::swf::Player;
using quellwin::swf::ReadSwf;
using quellwin::swf::Renderer;

constexpr Color kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kBlack{0, 0, 0};
constexpr std::int32_t kPx = 20;  // twips per pixel

struct Probe {
  int x, y;
  QRgb want;
};

QImage Render(const Bytes& swf, int width = 100, int height = 100) {
  Player player;
  player.Load(ReadSwf(swf));
  EXPECT_TRUE(player.has_movie()) << player.load_error();
  player.Tick();
  return Renderer().RenderImage(player, width, height, {false});
}

void ExpectPixels(const QImage& image, const std::vector<Probe>& probes) {
  for (const Probe& p : probes) {
    EXPECT_EQ(image.pixel(p.x, p.y) & 0xFFFFFF, p.want & 0xFFFFFF) << "at " << p.x << "," << p.y;
  }
}

Bytes OneShape(const ShapeBuilder& shape) {
  SwfBuilder movie(100, 100);
  movie.Background({255, 255, 255});
  movie.Shape(1, shape);
  movie.Place(1, 1);
  movie.ShowFrame();
  return movie.Build();
}

struct ShapeCase {
  const char* name;
  ShapeBuilder shape;
  std::vector<Probe> probes;
};

const QRgb kR = qRgb(255, 0, 0), kB = qRgb(0, 0, 255), kG = qRgb(0, 255, 0),
           kW = qRgb(255, 255, 255), kK = qRgb(0, 0, 0);

std::vector<ShapeCase> ShapeCases() {
  std::vector<ShapeCase> cases;
  cases.push_back(
      {"fill0 only",
       ShapeBuilder().SolidFill(kRed).Fill0(1).Rect(20 * kPx, 20 * kPx, 60 * kPx, 60 * kPx),
       {{50, 50, kR}, {10, 10, kW}, {90, 50, kW}}});
  cases.push_back({"fill1 only, drawn the other way round",
                   ShapeBuilder()
                       .SolidFill(kRed)
                       .Fill1(1)
                       .MoveTo(20 * kPx, 20 * kPx)
                       .LineTo(20 * kPx, 80 * kPx)
                       .LineTo(80 * kPx, 80 * kPx)
                       .LineTo(80 * kPx, 20 * kPx)
                       .LineTo(20 * kPx, 20 * kPx),
                   {{50, 50, kR}, {10, 10, kW}}});
  cases.push_back({"a hole: outer contour fill1, inner contour fill0",
                   ShapeBuilder()
                       .SolidFill(kRed)
                       .Fill1(1)
                       .Rect(10 * kPx, 10 * kPx, 80 * kPx, 80 * kPx)
                       .Fill1(0)
                       .Fill0(1)
                       .Rect(30 * kPx, 30 * kPx, 40 * kPx, 40 * kPx),
                   {{20, 50, kR}, {50, 50, kW}, {80, 80, kR}, {5, 5, kW}}});
  cases.push_back({"two regions sharing an edge: fill0 one side, fill1 the other",
                   ShapeBuilder()
                       .SolidFill(kRed)
                       .SolidFill(kBlue)
                       .Fill0(1)
                       .MoveTo(50 * kPx, 10 * kPx)
                       .LineTo(10 * kPx, 10 * kPx)
                       .LineTo(10 * kPx, 90 * kPx)
                       .LineTo(50 * kPx, 90 * kPx)
                       .Fill1(2)
                       .LineTo(50 * kPx, 10 * kPx)
                       .Fill0(0)
                       .LineTo(90 * kPx, 10 * kPx)
                       .LineTo(90 * kPx, 90 * kPx)
                       .LineTo(50 * kPx, 90 * kPx),
                   {{30, 50, kR}, {70, 50, kB}, {95, 50, kW}}});
  cases.push_back({"style change in the middle of a shape",
                   ShapeBuilder()
                       .SolidFill(kRed)
                       .SolidFill(kBlue)
                       .Fill0(1)
                       .Rect(10 * kPx, 10 * kPx, 30 * kPx, 30 * kPx)
                       .Fill0(2)
                       .Rect(60 * kPx, 60 * kPx, 30 * kPx, 30 * kPx),
                   {{25, 25, kR}, {75, 75, kB}, {75, 25, kW}}});
  cases.push_back({"new style arrays in the middle of a shape",
                   ShapeBuilder()
                       .SolidFill(kRed)
                       .Fill0(1)
                       .Rect(10 * kPx, 10 * kPx, 30 * kPx, 30 * kPx)
                       .NewStyles()
                       .SolidFill(kGreen)
                       .Fill0(1)
                       .Rect(60 * kPx, 60 * kPx, 30 * kPx, 30 * kPx),
                   {{25, 25, kR}, {75, 75, kG}, {75, 25, kW}}});
  cases.push_back({"edges of one contour given out of order",
                   ShapeBuilder()
                       .SolidFill(kBlue)
                       .Fill0(1)
                       .MoveTo(80 * kPx, 80 * kPx)
                       .LineTo(20 * kPx, 80 * kPx)
                       .MoveTo(20 * kPx, 20 * kPx)
                       .LineTo(80 * kPx, 20 * kPx)
                       .MoveTo(20 * kPx, 80 * kPx)
                       .LineTo(20 * kPx, 20 * kPx)
                       .MoveTo(80 * kPx, 20 * kPx)
                       .LineTo(80 * kPx, 80 * kPx),
                   {{50, 50, kB}, {50, 10, kW}}});
  cases.push_back({"curved edges",
                   ShapeBuilder()
                       .SolidFill(kRed)
                       .Fill0(1)
                       .MoveTo(50 * kPx, 10 * kPx)
                       .CurveTo(90 * kPx, 10 * kPx, 90 * kPx, 50 * kPx)
                       .CurveTo(90 * kPx, 90 * kPx, 50 * kPx, 90 * kPx)
                       .CurveTo(10 * kPx, 90 * kPx, 10 * kPx, 50 * kPx)
                       .CurveTo(10 * kPx, 10 * kPx, 50 * kPx, 10 * kPx),
                   {{50, 50, kR}, {80, 50, kR}, {14, 14, kW}, {86, 86, kW}}});
  cases.push_back({"a stroke without fill",
                   ShapeBuilder()
                       .Line(6 * kPx, kBlack)
                       .LineStyle(1)
                       .MoveTo(10 * kPx, 50 * kPx)
                       .LineTo(90 * kPx, 50 * kPx),
                   {{50, 50, kK}, {50, 52, kK}, {50, 40, kW}}});
  return cases;
}

TEST(Renderer, ShapesFromEdges) {
  for (const ShapeCase& c : ShapeCases()) {
    SCOPED_TRACE(c.name);
    ExpectPixels(Render(OneShape(c.shape)), c.probes);
  }
}

TEST(Renderer, ExactFitStretchesTheStage) {
  SwfBuilder movie(100, 100);
  movie.Background({255, 255, 255});
  movie.RectShape(1, 10, 10, 30, 20, kRed);
  movie.Place(1, 1);
  movie.ShowFrame();
  ExpectPixels(Render(movie.Build(), 200, 50),
               {{50, 10, kR}, {25, 7, kR}, {15, 10, kW}, {90, 10, kW}, {50, 20, kW}});
}

TEST(Renderer, ColourTransformScaleAndClipLayers) {
  SwfBuilder movie(100, 100);
  movie.Background({255, 255, 255});
  movie.RectShape(1, 0, 0, 20, 20, kRed);
  movie.RectShape(2, 0, 0, 50, 100, kBlack);
  movie.RectShape(3, 0, 0, 100, 100, kGreen);
  movie.PlaceScaled(1, 1, 2, 2);                               // a 40 x 40 red square
  movie.PlaceWithColor(2, 1, {0, 0, 0, 256}, {0, 0, 255, 0});  // red becomes blue
  movie.PlaceMask(3, 2, 4);                                    // shows depth 4 on the left only
  movie.Place(4, 3, 0, 60 * kPx);
  movie.ShowFrame();
  ExpectPixels(Render(movie.Build()),
               {{10, 10, kB}, {30, 30, kR}, {45, 45, kW}, {25, 80, kG}, {75, 80, kW}});
}

TEST(Renderer, LinearGradientRunsAcrossItsSquare) {
  // The gradient square (32768 twips wide) scaled to the 100 px stage.
  ShapeBuilder shape;
  shape.LinearGradient({{0, kRed}, {255, kBlue}}, 2000.0 / 32768, 1000, 1000)
      .Fill0(1)
      .Rect(0, 0, 100 * kPx, 100 * kPx);
  QImage image = Render(OneShape(shape));
  EXPECT_GT(qRed(image.pixel(2, 50)), 240);
  EXPECT_LT(qBlue(image.pixel(2, 50)), 15);
  EXPECT_GT(qBlue(image.pixel(97, 50)), 240);
  EXPECT_NEAR(qRed(image.pixel(50, 50)), 128, 12);
}

TEST(Renderer, AFrameDrawnInBandsWholeOrFromPicturesLooksTheSame) {
  // The package's panel at its home page, anti-aliased, gradients and text.
  Player player;
  ASSERT_TRUE(player.LoadFile(QUELLWIN_PROGRAM_DIR "/main.swf")) << player.load_error();
  for (int i = 0; i < 100; ++i) {
    player.Tick();
  }
  Renderer renderer;
  QImage first = renderer.RenderImage(player, 454, 344);   // new: drawn in bands at once
  QImage second = renderer.RenderImage(player, 454, 344);  // still: pictures made
  QImage third = renderer.RenderImage(player, 454, 344);   // pictures reused
  renderer.ReleaseCaches();                                // as a still movie's widget does
  QImage fourth = renderer.RenderImage(player, 454, 344);  // paths and pictures made again
  QImage fifth = renderer.RenderImage(player, 454, 344);
  for (const QImage* image : {&second, &third, &fourth, &fifth}) {
    int worst = 0;
    for (int y = 0; y < first.height(); ++y) {
      for (int x = 0; x < first.width(); ++x) {
        QRgb a = first.pixel(x, y), b = image->pixel(x, y);
        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))});
      }
    }
    EXPECT_LE(worst, 2);
  }
}

TEST(Renderer, AStageDrawnAtAnOffsetIsTheSamePicture) {
  // Whole-pixel targets are drawn into a frame of their own and copied over.
  Player player;
  ASSERT_TRUE(player.LoadFile(QUELLWIN_PROGRAM_DIR "/main.swf")) << player.load_error();
  for (int i = 0; i < 100; ++i) {
    player.Tick();
  }
  Renderer alone_renderer, renderer;
  QImage page(500, 400, QImage::Format_ARGB32_Premultiplied);
  page.fill(Qt::black);
  // Drawn, pictures made, pictures reused; then the same with the frame given
  // back after each paint, as a still movie's widget does.
  for (int frame = 0; frame < 6; ++frame) {
    QImage alone = alone_renderer.RenderImage(player, 454, 344);
    QPainter painter(&page);
    painter.translate(6, 10);
    renderer.Render(player, painter, QRectF(14, 20, 454, 344));
    painter.end();
    if (frame >= 3) {
      renderer.ReleaseFrame();
    }
    EXPECT_TRUE(page.copy(20, 30, 454, 344) == alone) << "frame " << frame;
  }
  EXPECT_EQ(page.pixel(19, 29), qRgb(0, 0, 0));
  EXPECT_EQ(page.pixel(20 + 454, 30 + 344), qRgb(0, 0, 0));
}

// A blue square laid with a blend mode over a half red, half white stage.
QImage Blended(std::uint8_t mode) {
  SwfBuilder movie(100, 100);
  movie.Background({255, 255, 255});
  movie.RectShape(1, 0, 0, 50, 100, {255, 0, 0});
  movie.RectShape(2, 25, 25, 50, 50, {0, 0, 255});
  movie.Place(1, 1);
  // PlaceObject3: character, blend mode; depth 2, character 2.
  movie.Tag(70, {0x02, 0x02, 2, 0, 2, 0, mode});
  movie.ShowFrame();
  return Render(movie.Build());
}

TEST(Renderer, BlendModesMixWithWhatIsBeneath) {
  struct Case {
    const char* name;
    std::uint8_t mode;
    QRgb over_red, over_white;
  };
  const Case cases[] = {
      {"normal", 1, kB, kB},
      {"multiply", 3, qRgb(0, 0, 0), kB},
      {"screen", 4, qRgb(255, 0, 255), kW},
      {"lighten", 5, qRgb(255, 0, 255), kW},
      {"darken", 6, qRgb(0, 0, 0), kB},
      {"difference", 7, qRgb(255, 0, 255), qRgb(255, 255, 0)},
      {"add", 8, qRgb(255, 0, 255), kW},
      {"subtract", 9, qRgb(255, 0, 0), qRgb(255, 255, 0)},
      {"invert", 10, qRgb(0, 255, 255), qRgb(0, 0, 0)},
      {"erase outside a layer shows nothing", 12, kR, kW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectPixels(Blended(c.mode), {{40, 50, c.over_red}, {60, 50, c.over_white}, {10, 10, kR}});
  }
}

// DefineBitsLossless, format 5: a 2 x 2 bitmap, red and green over blue and white.
Bytes CheckerBitmap(std::uint16_t id) {
  Bytes argb = {255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255};
  uLongf size = compressBound(static_cast<uLong>(argb.size()));
  Bytes packed(size);
  compress(packed.data(), &size, argb.data(), static_cast<uLong>(argb.size()));
  // Sized once: GCC 12's optimiser saw a false overrun in growing the header.
  Bytes body(7 + size);
  const std::uint8_t header[] = {
      static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8), 5, 2, 0, 2, 0};
  std::copy(std::begin(header), std::end(header), body.begin());
  std::copy_n(packed.begin(), size, body.begin() + 7);
  return body;
}

TEST(Renderer, BitmapFillsTileOrClipThroughTheirMatrix) {
  for (bool repeat : {true, false}) {
    SCOPED_TRACE(repeat ? "repeat" : "clip");
    SwfBuilder movie(100, 100);
    movie.Background({0, 0, 0});
    movie.Tag(20, CheckerBitmap(7));
    // Bitmap pixels 20 px wide: the bitmap covers 40 x 40 px from the origin.
    movie.Shape(
        1,
        ShapeBuilder().BitmapFill(7, 400, repeat, false).Fill0(1).Rect(0, 0, 80 * kPx, 40 * kPx));
    movie.Place(1, 1);
    movie.ShowFrame();
    QImage image = Render(movie.Build());
    ExpectPixels(image, {{10, 10, kR}, {30, 10, kG}, {10, 30, kB}, {30, 30, kW}, {90, 10, kK}});
    // Right of the bitmap: tiled again, or the area left empty past the clip.
    ExpectPixels(image, {{50, 10, repeat ? kR : kK}, {70, 30, repeat ? kW : kK}});
  }
}

TEST(Renderer, NoMovieDrawsAnEmptyStage) {
  Player player;
  QImage image = Renderer().RenderImage(player, 10, 10);
  EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
}

TEST(Geometry, HitTestFollowsTheFillRegions) {
  ShapeBuilder ring;
  ring.SolidFill(kRed)
      .Fill1(1)
      .Rect(10 * kPx, 10 * kPx, 80 * kPx, 80 * kPx)
      .Fill1(0)
      .Fill0(1)
      .Rect(30 * kPx, 30 * kPx, 40 * kPx, 40 * kPx);
  auto result = ReadSwf(OneShape(ring));
  ASSERT_TRUE(result.ok());
  const auto& shape =
      std::get<std::shared_ptr<const quellwin::swf::ShapeDef>>(*result.movie->Find(1));
  EXPECT_TRUE(quellwin::swf::ShapeContains(*shape, {20 * kPx, 50 * kPx}));
  EXPECT_FALSE(quellwin::swf::ShapeContains(*shape, {50 * kPx, 50 * kPx}));
  EXPECT_FALSE(quellwin::swf::ShapeContains(*shape, {95 * kPx, 50 * kPx}));
}

}  // namespace
}  // namespace swftest

#include "characters.h"

#include "swf_actions.h"

#include <cmath>
#include <numbers>
#include <sstream>
#include <stdexcept>

#include "geometry.h"
#include "swf_actions.h"
#include "text_wrap.h"

namespace moviec {
namespace {

std::int32_t Fixed(double v) {
  return static_cast<std::int32_t>(std::lround(v * 65536.0));
}

bool HasAlpha(const swf::FillStyle& fill) {
  if (fill.type == swf::FillType::Solid) {
    return fill.colour.a != 255;
  }
  for (const swf::GradientStop& stop : fill.gradient.stops) {
    if (stop.colour.a != 255) {
      return true;
    }
  }
  return false;
}

// The lowest DefineShape version that can hold the layer.
int ShapeVersion(const Layer& layer) {
  if (layer.line && (layer.line->start_cap != swf::CapStyle::Round || layer.line->no_close)) {
    return 4;
  }
  if ((layer.fill && HasAlpha(*layer.fill)) || (layer.line && layer.line->colour.a != 255)) {
    return 3;
  }
  return 1;
}

swf::LineStyle MakeLine(const Stroke& stroke, swf::CapStyle cap) {
  swf::LineStyle line;
  line.width = static_cast<std::uint16_t>(std::lround(Twips(stroke.width)));
  line.colour = stroke.colour;
  line.start_cap = line.end_cap = cap;
  return line;
}

Path OpenPath(const std::vector<Point>& points) {
  Contour c;
  c.start = points.front();
  for (std::size_t i = 1; i < points.size(); ++i) {
    c.LineTo(points[i]);
  }
  return Path{{c}};
}

std::vector<Point> TwipPoints(const std::vector<double>& numbers) {
  std::vector<Point> points;
  for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) {
    points.push_back({Twips(numbers[i]), Twips(numbers[i + 1])});
  }
  return points;
}

}  // namespace

double Twips(double pixels) {
  return pixels * 20.0;
}

swf::Matrix MakeMatrix(double tx, double ty, double scale_x, double scale_y, double rotate_deg) {
  const double a = rotate_deg * std::numbers::pi / 180.0;
  swf::Matrix m;
  m.scale_x = Fixed(scale_x * std::cos(a));
  m.rotate_skew0 = Fixed(scale_x * std::sin(a));
  m.rotate_skew1 = Fixed(-scale_y * std::sin(a));
  m.scale_y = Fixed(scale_y * std::cos(a));
  if (std::abs(std::sin(a)) < 1e-12) {
    m.rotate_skew0 = m.rotate_skew1 = 0;
  }
  m.translate_x = static_cast<std::int32_t>(std::lround(tx));
  m.translate_y = static_cast<std::int32_t>(std::lround(ty));
  return m;
}

Characters::Characters(const MovieSource& movie,
                       std::function<int(const std::string&)> frame_of_label)
    : movie_(movie), frame_of_label_(std::move(frame_of_label)) {}

Characters::~Characters() = default;

std::uint16_t Characters::NextId() {
  if (next_id_ == 0xFFFF) {
    throw std::runtime_error("too many characters");
  }
  return next_id_++;
}

std::uint16_t Characters::IdOf(const std::string& name) const {
  const auto it = ids_.find(name);
  if (it == ids_.end()) {
    throw std::runtime_error("nothing named " + name + " is declared");
  }
  return it->second;
}

const FontOutlines& Characters::Font(const std::string& name) {
  auto it = fonts_.find(name);
  if (it != fonts_.end()) {
    return *it->second;
  }
  const auto file = movie_.fonts.find(name);
  if (file == movie_.fonts.end()) {
    throw std::runtime_error("font " + name + " is not declared");
  }
  auto font = std::make_unique<FontOutlines>(FindFontFile(file->second));
  return *fonts_.emplace(name, std::move(font)).first->second;
}

swf::FillStyle Characters::MakeFill(const Paint& paint, const Bounds& box) const {
  if (paint.kind == Paint::Kind::Solid) {
    return swf::FillStyle::SolidColour(paint.from);
  }
  swf::FillStyle fill;
  fill.gradient.stops = {{0, paint.from}, {255, paint.to}};
  const double cx = (box.x_min + box.x_max) / 2, cy = (box.y_min + box.y_max) / 2;
  if (paint.kind == Paint::Kind::Linear) {
    fill.type = swf::FillType::LinearGradient;
    const double a = paint.angle_deg * std::numbers::pi / 180.0;
    const double length =
        std::abs(box.width() * std::cos(a)) + std::abs(box.height() * std::sin(a));
    const double s = std::max(length, 1.0) / 32768.0;
    fill.gradient_matrix = MakeMatrix(cx, cy, s, s, paint.angle_deg);
  } else {
    fill.type = swf::FillType::RadialGradient;
    fill.gradient_matrix = MakeMatrix(cx, cy, std::max(box.width(), 1.0) / 32768.0,
                                      std::max(box.height(), 1.0) / 32768.0, 0);
  }
  return fill;
}

std::vector<Layer> Characters::ElementLayers(const Element& e) {
  std::vector<Layer> layers;
  const std::vector<double>& n = e.numbers;
  auto filled = [&](Path path) {
    Layer layer;
    const Bounds box = PathBounds(path);
    layer.path = std::move(path);
    if (e.fill) {
      layer.fill = MakeFill(*e.fill, box);
    }
    if (e.line) {
      layer.line = MakeLine(*e.line, e.cap);
    }
    if (!layer.fill && !layer.line) {
      throw std::runtime_error("a drawing needs a fill or a line");
    }
    return layer;
  };
  switch (e.kind) {
    case Element::Kind::Rect:
      layers.push_back(
          filled(RectPath(Twips(n[0]), Twips(n[1]), Twips(n[2]), Twips(n[3]), Twips(e.radius))));
      break;
    case Element::Kind::Circle:
      layers.push_back(filled(CirclePath(Twips(n[0]), Twips(n[1]), Twips(n[2]))));
      break;
    case Element::Kind::Polygon: {
      Layer layer = filled(PolygonPath(TwipPoints(n)));
      layer.fill_on_left = layer.path.contours.front().SignedArea2() < 0;
      layers.push_back(layer);
      break;
    }
    case Element::Kind::Line: {
      Layer layer;
      layer.path = OpenPath(TwipPoints(n));
      layer.line = MakeLine(*e.line, e.cap);
      layers.push_back(layer);
      break;
    }
    case Element::Kind::Text:
    case Element::Kind::Para: {
      if (!e.fill) {
        throw std::runtime_error("text needs a colour");
      }
      const FontOutlines& font = Font(e.font);
      std::vector<std::string> lines{e.text};
      if (e.kind == Element::Kind::Para) {
        lines = WrapText(e.text, Twips(n[2]),
                         [&](const std::string& s) { return font.Advance(s, e.size, e.spacing); });
      }
      Layer text;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const Point anchor{Twips(n[0]), Twips(n[1] + static_cast<double>(i) * e.size * e.leading)};
        Layer line = font.TextLayer(lines[i], e.size, anchor, e.align, e.spacing);
        text.fill_on_left = line.fill_on_left;
        for (Contour& c : line.path.contours) {
          text.path.contours.push_back(std::move(c));
        }
      }
      text.fill = swf::FillStyle::SolidColour(e.fill->from);
      layers.push_back(text);
      break;
    }
    case Element::Kind::Mark: {
      // The green mark: a rounded square with a white X.
      const double x = Twips(n[0]), y = Twips(n[1]), s = Twips(n[2]);
      Layer square;
      square.path = RectPath(x, y, s, s, s * 0.2);
      const Paint green =
          e.fill ? *e.fill : Paint{Paint::Kind::Linear, {63, 185, 80, 255}, {35, 134, 54, 255}, 90};
      square.fill = MakeFill(green, PathBounds(square.path));
      layers.push_back(square);
      const swf::Rgba ink = e.line ? e.line->colour : swf::Rgba{255, 255, 255, 255};
      for (int i = 0; i < 2; ++i) {
        Layer stroke;
        const double a = 0.3 * s, b = 0.7 * s;
        stroke.path = i == 0 ? OpenPath({{x + a, y + a}, {x + b, y + b}})
                             : OpenPath({{x + b, y + a}, {x + a, y + b}});
        swf::LineStyle line;
        line.width = static_cast<std::uint16_t>(std::lround(s * 0.14));
        line.colour = ink;
        stroke.line = line;
        layers.push_back(stroke);
      }
      break;
    }
  }
  return layers;
}

std::uint16_t Characters::DefineLayer(const Layer& layer) {
  swf::ShapeDefinition d;
  d.id = NextId();
  d.bounds = LayerBounds(layer);
  const Bounds edges = PathBounds(layer.path);
  d.edge_bounds = swf::Rect{static_cast<std::int32_t>(std::floor(edges.x_min)),
                            static_cast<std::int32_t>(std::ceil(edges.x_max)),
                            static_cast<std::int32_t>(std::floor(edges.y_min)),
                            static_cast<std::int32_t>(std::ceil(edges.y_max))};
  d.uses_scaling_strokes = layer.line.has_value();
  d.shape = LayerToShape(layer);
  tags_.push_back(swf::DefineShape(d, ShapeVersion(layer)));
  return d.id;
}

void Characters::DefinePiece(const Piece& piece) {
  std::vector<std::uint16_t> shapes;
  for (const Element& e : piece.elements) {
    for (const Layer& layer : ElementLayers(e)) {
      shapes.push_back(DefineLayer(layer));
    }
  }
  if (shapes.empty()) {
    throw std::runtime_error("piece " + piece.name + " draws nothing");
  }
  if (shapes.size() == 1) {
    ids_[piece.name] = shapes.front();
    return;
  }
  // Several layers: a one-frame sprite keeps them in order and moves them as one.
  std::vector<swf::Tag> sprite;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    swf::PlaceObject place;
    place.depth = static_cast<std::uint16_t>(i + 1);
    place.character_id = shapes[i];
    place.matrix = swf::Matrix{};
    sprite.push_back(swf::PlaceObject2(place));
  }
  sprite.push_back(swf::ShowFrame());
  const std::uint16_t id = NextId();
  tags_.push_back(swf::DefineSprite(id, 1, sprite));
  ids_[piece.name] = id;
}

std::vector<Layer> Characters::TextSlotLayers(const TextSlot& slot, const std::string& text,
                                              const swf::Rgba& colour, double w, double h) {
  if (text.empty() || slot.size <= 0) {
    return {};
  }
  (void)w;
  Layer layer = Font(slot.font).TextLayer(
      text, slot.size, Point{Twips(slot.dx), Twips(-h / 2 + slot.at * h)}, TextAlign::Center);
  layer.fill = swf::FillStyle::SolidColour(colour);
  return {layer};
}

void Characters::DefineButton(const Button& b) {
  swf::ButtonDefinition def;
  std::uint16_t depth = 1;
  auto add = [&](std::uint16_t id, bool up, bool over, bool down, bool hit) {
    swf::ButtonRecord r;
    r.state_up = up;
    r.state_over = over;
    r.state_down = down;
    r.state_hit = hit;
    r.character_id = id;
    r.depth = depth++;
    def.records.push_back(r);
  };
  const Path area = RectPath(Twips(-b.w / 2), Twips(-b.h / 2), Twips(b.w), Twips(b.h));
  if (b.hit_only) {
    Layer hit;
    hit.path = area;
    hit.fill = swf::FillStyle::SolidColour({255, 255, 255, 255});
    add(DefineLayer(hit), false, false, false, true);
  } else {
    const ButtonStyle* style = nullptr;
    for (const ButtonStyle& s : movie_.styles) {
      if (s.name == b.style) {
        style = &s;
      }
    }
    if (style == nullptr) {
      throw std::runtime_error("button " + b.name + " uses an unknown style " + b.style);
    }
    struct State {
      const StateLook* look;
      bool up, over, down;
    };
    const State states[] = {{&style->up, true, false, false},
                            {&style->over, false, true, false},
                            {&style->down, false, false, true}};
    for (const State& st : states) {
      Layer bg;
      bg.path = RectPath(Twips(-b.w / 2), Twips(-b.h / 2), Twips(b.w), Twips(b.h),
                         Twips(st.look->radius));
      bg.fill = MakeFill(st.look->fill, PathBounds(bg.path));
      if (st.look->line) {
        bg.line = MakeLine(*st.look->line, swf::CapStyle::Round);
      }
      add(DefineLayer(bg), st.up, st.over, st.down, st.up);
      for (const auto& [slot, text] :
           {std::pair{&style->icon, &b.icon}, std::pair{&style->label, &b.label},
            std::pair{&style->sub, &b.sub}}) {
        const swf::Rgba colour = st.up ? slot->colour : slot->over_colour;
        for (const Layer& layer : TextSlotLayers(*slot, *text, colour, b.w, b.h)) {
          add(DefineLayer(layer), st.up, st.over, st.down, false);
        }
      }
    }
  }
  auto command = [](const std::string& name) { return swf::ActionList().FsCommand(name, name); };
  if (!b.hint_command.empty()) {
    def.actions.push_back({swf::cond::kIdleToOverUp, command(b.hint_command).bytes()});
  }
  if (!b.press_command.empty()) {
    def.actions.push_back({swf::cond::kOverUpToOverDown, command(b.press_command).bytes()});
  }
  if (!b.release_command.empty() || !b.go.empty()) {
    swf::ActionList release;
    if (!b.release_command.empty()) {
      release.FsCommand(b.release_command, b.release_command);
    }
    if (b.go == "next") {
      release.NextFrame();
    } else if (!b.go.empty()) {
      release.GotoFrame(static_cast<std::uint16_t>(frame_of_label_(b.go)));
    }
    def.actions.push_back({swf::cond::kOverDownToOverUp, release.bytes()});
  }
  def.id = NextId();
  tags_.push_back(swf::DefineButton2(def));
  ids_[b.name] = def.id;
}

// Frame 1 goes to the frame labelled "s_" and the variable's value, and stays on
// frame 1 (nothing drawn) while no such value is set; each value's frame shows
// its piece.
void Characters::DefineState(const StateDrawing& state) {
  std::vector<swf::Tag> sprite;
  swf::ActionList first;
  first.Stop()
      .PushString("s_")
      .PushString("_root.state_" + state.variable)
      .GetVariable()
      .StringAdd()
      .GotoFrameOnStack();
  sprite.push_back(swf::DoAction(first.bytes()));
  sprite.push_back(swf::ShowFrame());
  // Each value's piece has a depth of its own: going back to an earlier value's
  // frame then removes the later one's piece, where a player keeps a clip that
  // a rewind places again at the same depth.
  std::uint16_t depth = 0;
  for (const auto& [value, piece] : state.values) {
    sprite.push_back(swf::FrameLabel("s_" + value));
    if (depth > 0) {
      sprite.push_back(swf::RemoveObject2(depth));
    }
    ++depth;
    swf::PlaceObject place;
    place.depth = depth;
    place.character_id = IdOf(piece);
    place.matrix = swf::Matrix{};
    sprite.push_back(swf::PlaceObject2(place));
    swf::ActionList stop;
    stop.Stop();
    sprite.push_back(swf::DoAction(stop.bytes()));
    sprite.push_back(swf::ShowFrame());
  }
  const std::uint16_t id = NextId();
  tags_.push_back(
      swf::DefineSprite(id, static_cast<std::uint16_t>(state.values.size() + 1), sprite));
  ids_[state.name] = id;
}

void Characters::DefineAll() {
  for (const Piece& piece : movie_.pieces) {
    DefinePiece(piece);
  }
  for (const StateDrawing& state : movie_.states) {
    DefineState(state);
  }
  for (const Button& button : movie_.buttons) {
    DefineButton(button);
  }
}

}  // namespace moviec

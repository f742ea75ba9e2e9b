#include "movie_source.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "source_tokens.h"

namespace moviec {
namespace {

Paint ReadPaint(TokenCursor& in) {
  Paint p;
  if (in.Peek() == "linear" || in.Peek() == "radial") {
    p.kind = in.Word() == "linear" ? Paint::Kind::Linear : Paint::Kind::Radial;
    p.from = in.Colour();
    p.to = in.Colour();
    if (p.kind == Paint::Kind::Linear && in.NextIsNumber()) {
      p.angle_deg = in.Number();
    }
    return p;
  }
  p.from = p.to = in.Colour();
  return p;
}

Stroke ReadStroke(TokenCursor& in) {
  Stroke s;
  s.colour = in.Colour();
  s.width = in.Number();
  return s;
}

TextAlign ReadAlign(TokenCursor& in) {
  const std::string a = in.Word();
  if (a == "left") {
    return TextAlign::Left;
  }
  if (a == "center") {
    return TextAlign::Center;
  }
  if (a == "right") {
    return TextAlign::Right;
  }
  throw SourceError("align is left, center or right, not " + a);
}

swf::CapStyle ReadCap(TokenCursor& in) {
  const std::string c = in.Word();
  if (c == "round") {
    return swf::CapStyle::Round;
  }
  if (c == "none") {
    return swf::CapStyle::None;
  }
  if (c == "square") {
    return swf::CapStyle::Square;
  }
  throw SourceError("cap is round, none or square, not " + c);
}

std::vector<double> ReadNumbers(TokenCursor& in) {
  std::vector<double> numbers;
  while (in.NextIsNumber()) {
    numbers.push_back(in.Number());
  }
  return numbers;
}

// Options shared by drawing elements, in any order after the positions.
void ReadElementOptions(TokenCursor& in, Element& e) {
  while (!in.done()) {
    const std::string key = in.Word();
    if (key == "radius") {
      e.radius = in.Number();
    } else if (key == "fill") {
      e.fill = ReadPaint(in);
    } else if (key == "line") {
      e.line = ReadStroke(in);
    } else if (key == "colour") {
      e.fill = Paint{Paint::Kind::Solid, in.Colour(), {}, 90};
      e.fill->to = e.fill->from;
    } else if (key == "width") {
      e.line = Stroke{e.line ? e.line->colour : swf::Rgba{}, in.Number()};
    } else if (key == "cap") {
      e.cap = ReadCap(in);
    } else if (key == "font") {
      e.font = in.Word();
    } else if (key == "size") {
      e.size = in.Number();
    } else if (key == "spacing") {
      e.spacing = in.Number();
    } else if (key == "leading") {
      e.leading = in.Number();
    } else if (key == "align") {
      e.align = ReadAlign(in);
    } else {
      throw SourceError("unknown option " + key);
    }
  }
}

Element ReadElement(TokenCursor& in) {
  Element e;
  const std::string kind = in.Word();
  auto need = [&](std::size_t count) {
    e.numbers = ReadNumbers(in);
    if (e.numbers.size() != count) {
      throw SourceError(kind + " takes " + std::to_string(count) + " numbers");
    }
  };
  if (kind == "rect") {
    e.kind = Element::Kind::Rect;
    need(4);
  } else if (kind == "circle") {
    e.kind = Element::Kind::Circle;
    need(3);
  } else if (kind == "line" || kind == "polygon") {
    e.kind = kind == "line" ? Element::Kind::Line : Element::Kind::Polygon;
    e.numbers = ReadNumbers(in);
    if (e.numbers.size() < 4 || e.numbers.size() % 2 != 0) {
      throw SourceError(kind + " takes pairs of numbers, at least two");
    }
  } else if (kind == "text") {
    e.kind = Element::Kind::Text;
    need(2);
    e.text = in.Quoted();
  } else if (kind == "para") {
    e.kind = Element::Kind::Para;
    need(3);
    e.text = in.Quoted();
  } else if (kind == "mark") {
    e.kind = Element::Kind::Mark;
    need(3);
  } else {
    throw SourceError("unknown drawing " + kind);
  }
  if (e.kind == Element::Kind::Line) {
    // "colour" and "width" describe the stroke of a line.
    while (!in.done()) {
      const std::string key = in.Word();
      if (key == "colour") {
        const swf::Rgba c = in.Colour();
        e.line = Stroke{c, e.line ? e.line->width : 1};
      } else if (key == "width") {
        const double w = in.Number();
        e.line = Stroke{e.line ? e.line->colour : swf::Rgba{}, w};
      } else if (key == "cap") {
        e.cap = ReadCap(in);
      } else {
        throw SourceError("unknown option of line: " + key);
      }
    }
    if (!e.line) {
      throw SourceError("line needs a colour");
    }
    return e;
  }
  ReadElementOptions(in, e);
  if ((e.kind == Element::Kind::Text || e.kind == Element::Kind::Para) && e.font.empty()) {
    throw SourceError(kind + " needs a font");
  }
  return e;
}

void ReadLook(TokenCursor& in, StateLook& look) {
  while (!in.done()) {
    const std::string key = in.Word();
    if (key == "fill") {
      look.fill = ReadPaint(in);
    } else if (key == "line") {
      look.line = ReadStroke(in);
    } else if (key == "radius") {
      look.radius = in.Number();
    } else {
      throw SourceError("unknown option of a state: " + key);
    }
  }
}

void ReadSlot(TokenCursor& in, TextSlot& slot) {
  bool over_given = false;
  while (!in.done()) {
    const std::string key = in.Word();
    if (key == "font") {
      slot.font = in.Word();
    } else if (key == "size") {
      slot.size = in.Number();
    } else if (key == "colour") {
      slot.colour = in.Colour();
    } else if (key == "over") {
      slot.over_colour = in.Colour();
      over_given = true;
    } else if (key == "at") {
      slot.at = in.Number();
    } else if (key == "dx") {
      slot.dx = in.Number();
    } else {
      throw SourceError("unknown option of a text line: " + key);
    }
  }
  if (!over_given) {
    slot.over_colour = slot.colour;
  }
  if (slot.font.empty() || slot.size <= 0) {
    throw SourceError("a button text line needs a font and a size");
  }
}

Button ReadButton(TokenCursor& in) {
  Button b;
  b.name = in.Word();
  b.style = in.Word();
  b.x = in.Number();
  b.y = in.Number();
  b.w = in.Number();
  b.h = in.Number();
  while (!in.done()) {
    const std::string key = in.Word();
    if (key == "label") {
      b.label = in.Quoted();
    } else if (key == "sub") {
      b.sub = in.Quoted();
    } else if (key == "icon") {
      b.icon = in.Quoted();
    } else if (key == "release") {
      b.release_command = in.Word();
    } else if (key == "press") {
      b.press_command = in.Word();
    } else if (key == "hint") {
      b.hint_command = in.Word();
    } else if (key == "goto") {
      b.go = in.Word();
    } else if (key == "hitonly") {
      b.hit_only = true;
    } else {
      throw SourceError("unknown option of a button: " + key);
    }
  }
  return b;
}

void ReadTransform(TokenCursor& in, const std::string& key, Transform& t) {
  if (key == "at") {
    t.x = in.Number();
    t.y = in.Number();
  } else if (key == "scale") {
    t.scale = in.Number();
  } else if (key == "alpha") {
    t.alpha = in.Number();
  } else if (key == "rotate") {
    t.rotate = in.Number();
  } else {
    throw SourceError("unknown option " + key);
  }
}

Ease ReadEase(TokenCursor& in) {
  const std::string e = in.Word();
  if (e == "linear") {
    return Ease::Linear;
  }
  if (e == "in") {
    return Ease::In;
  }
  if (e == "out") {
    return Ease::Out;
  }
  if (e == "inout") {
    return Ease::InOut;
  }
  throw SourceError("ease is linear, in, out or inout, not " + e);
}

class Parser {
 public:
  explicit Parser(MovieSource& movie) : movie_(movie) {}

  void ParseFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
      throw SourceError("cannot read " + path);
    }
    std::stringstream text;
    text << file.rdbuf();
    ParseText(text.str(), path);
  }

  void ParseText(const std::string& text, const std::string& path) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
      ++number;
      try {
        ParseLine(line, path, number);
      } catch (const SourceError& e) {
        if (std::string(e.what()).find(':') != std::string::npos &&
            std::string(e.what()).rfind(path, 0) == 0) {
          throw;
        }
        throw SourceError(path + ":" + std::to_string(number) + ": " + e.what());
      }
    }
    if (block_ != Block::None) {
      throw SourceError(path + ": a block is not closed by end");
    }
  }

 private:
  enum class Block { None, Piece, Style, Scene, Group };

  void ParseLine(const std::string& line, const std::string& path, int number) {
    TokenCursor in(Tokenize(line), movie_.colours);
    if (in.done()) {
      return;
    }
    if (in.Peek() == "end") {
      if (block_ == Block::None) {
        throw SourceError("end without a block");
      }
      block_ = Block::None;
      return;
    }
    switch (block_) {
      case Block::Piece:
        movie_.pieces.back().elements.push_back(ReadElement(in));
        return;
      case Block::Style:
        ParseStyleLine(in);
        return;
      case Block::Scene:
        ParseSceneLine(in);
        return;
      case Block::Group:
        ParseGroupLine(in);
        return;
      case Block::None:
        break;
    }
    const std::string key = in.Word();
    if (key == "movie") {
      movie_.width = in.Number();
      movie_.height = in.Number();
    } else if (key == "rate") {
      movie_.rate = in.Number();
    } else if (key == "version") {
      movie_.version = in.Integer();
    } else if (key == "compress") {
      movie_.compress = in.Word() == "yes";
    } else if (key == "background") {
      movie_.background = in.Colour();
    } else if (key == "font") {
      const std::string name = in.Word();
      movie_.fonts[name] = in.Word();
    } else if (key == "colour") {
      const std::string name = in.Word();
      movie_.colours[name] = in.Colour();
    } else if (key == "state") {
      StateDrawing state;
      state.name = in.Word();
      state.variable = in.Word();
      while (!in.done()) {
        const std::string value = in.Word();
        state.values.emplace_back(value, in.Word());
      }
      if (state.values.empty()) {
        throw SourceError("state " + state.name + " has no values");
      }
      Declare(state.name);
      movie_.states.push_back(state);
    } else if (key == "palette") {
      const std::string role = in.Word();
      movie_.palette.emplace_back(role, in.Colour());
    } else if (key == "neutral") {
      const double x = in.Number();
      movie_.neutral = std::make_pair(x, in.Number());
    } else if (key == "include") {
      const std::string file = in.Word();
      const std::filesystem::path base = std::filesystem::path(path).parent_path();
      ParseFile((base / file).string());
    } else if (key == "piece") {
      Declare(in.Word());
      movie_.pieces.push_back(Piece{movie_.layer_order.back(), {}});
      block_ = Block::Piece;
    } else if (key == "style") {
      movie_.styles.push_back(ButtonStyle{});
      movie_.styles.back().name = in.Word();
      block_ = Block::Style;
    } else if (key == "button") {
      Button b = ReadButton(in);
      Declare(b.name);
      movie_.buttons.push_back(b);
    } else if (key == "group") {
      group_ = in.Word();
      if (!movie_.groups.emplace(group_, std::vector<Show>{}).second) {
        throw SourceError("group " + group_ + " is declared twice");
      }
      block_ = Block::Group;
    } else if (key == "scene") {
      ParseSceneHeader(in, number);
      block_ = Block::Scene;
    } else {
      throw SourceError("unknown statement " + key);
    }
    if (!in.done()) {
      throw SourceError("unexpected " + in.Peek());
    }
  }

  void Declare(const std::string& name) {
    for (const std::string& existing : movie_.layer_order) {
      if (existing == name) {
        throw SourceError(name + " is declared twice");
      }
    }
    movie_.layer_order.push_back(name);
  }

  void ParseStyleLine(TokenCursor& in) {
    ButtonStyle& style = movie_.styles.back();
    const std::string key = in.Word();
    if (key == "up") {
      ReadLook(in, style.up);
    } else if (key == "over") {
      ReadLook(in, style.over);
    } else if (key == "down") {
      ReadLook(in, style.down);
    } else if (key == "label") {
      ReadSlot(in, style.label);
    } else if (key == "sub") {
      ReadSlot(in, style.sub);
    } else if (key == "icon") {
      ReadSlot(in, style.icon);
    } else {
      throw SourceError("unknown line of a style: " + key);
    }
  }

  void ParseSceneHeader(TokenCursor& in, int number) {
    Scene scene;
    scene.source_line = number;
    scene.first = in.Integer();
    scene.last = in.NextIsNumber() ? in.Integer() : scene.first;
    while (!in.done()) {
      const std::string key = in.Word();
      if (key == "label") {
        scene.label = in.Word();
      } else if (key == "stop") {
        scene.stop = true;
      } else if (key == "back") {
        scene.back_to = in.Word();
      } else if (key == "call") {
        scene.call = in.Word();
      } else {
        throw SourceError("unknown option of a scene: " + key);
      }
    }
    if (scene.last < scene.first) {
      throw SourceError("a scene ends before it begins");
    }
    movie_.scenes.push_back(scene);
  }

  static Show ReadShow(TokenCursor& in) {
    Show show;
    show.name = in.Word();
    while (!in.done()) {
      ReadTransform(in, in.Word(), show.transform);
    }
    return show;
  }

  // A group holds show lines and uses of other groups.
  void ParseGroupLine(TokenCursor& in) {
    std::vector<Show>& shows = movie_.groups[group_];
    const std::string key = in.Word();
    if (key == "show") {
      shows.push_back(ReadShow(in));
    } else if (key == "use") {
      const std::vector<Show> used = Group(in.Word());
      shows.insert(shows.end(), used.begin(), used.end());
    } else {
      throw SourceError("a group holds show and use lines, not " + key);
    }
  }

  std::vector<Show> Group(const std::string& name) const {
    const auto it = movie_.groups.find(name);
    if (it == movie_.groups.end()) {
      throw SourceError("no group is named " + name);
    }
    return it->second;
  }

  void ParseSceneLine(TokenCursor& in) {
    Scene& scene = movie_.scenes.back();
    const std::string key = in.Word();
    if (key == "show") {
      scene.shows.push_back(ReadShow(in));
    } else if (key == "use") {
      const std::vector<Show> used = Group(in.Word());
      scene.shows.insert(scene.shows.end(), used.begin(), used.end());
    } else if (key == "animate") {
      Animate a;
      a.name = in.Word();
      a.from = in.Integer();
      a.to = in.Integer();
      while (!in.done()) {
        const std::string option = in.Word();
        if (option == "ease") {
          a.ease = ReadEase(in);
          continue;
        }
        Transform t;
        ReadTransform(in, option, t);
        if (option == "at") {
          a.x = t.x;
          a.y = t.y;
        } else if (option == "scale") {
          a.scale = t.scale;
        } else if (option == "alpha") {
          a.alpha = t.alpha;
        } else {
          a.rotate = t.rotate;
        }
      }
      if (a.to <= a.from || a.from < scene.first || a.to > scene.last) {
        throw SourceError("an animation must run forward inside its scene");
      }
      scene.animations.push_back(a);
    } else if (key == "trace") {
      scene.traces.push_back(in.Quoted());
    } else {
      throw SourceError("unknown line of a scene: " + key);
    }
  }

  MovieSource& movie_;
  Block block_ = Block::None;
  std::string group_;
};

}  // namespace

MovieSource ParseMovieFile(const std::string& path) {
  MovieSource movie;
  Parser(movie).ParseFile(path);
  return movie;
}

MovieSource ParseMovieText(const std::string& text, const std::string& path) {
  MovieSource movie;
  Parser(movie).ParseText(text, path);
  return movie;
}

}  // namespace moviec

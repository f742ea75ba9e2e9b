#pragma once
// A movie as its source describes it: drawings (pieces), button styles and buttons,
// and the timeline as scenes. Lengths are in pixels of the stage.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "font_outlines.h"
#include "swf_records.h"

namespace moviec {

struct Paint {
  enum class Kind { Solid, Linear, Radial } kind = Kind::Solid;
  swf::Rgba from, to;
  double angle_deg = 90;  // linear: direction of the colour change, 90 = top to bottom
};

struct Stroke {
  swf::Rgba colour;
  double width = 1;
};

struct Element {
  enum class Kind { Rect, Circle, Line, Polygon, Text, Para, Mark } kind = Kind::Rect;
  std::vector<double> numbers;  // positions and sizes, by kind
  double radius = 0;
  std::optional<Paint> fill;
  std::optional<Stroke> line;
  swf::CapStyle cap = swf::CapStyle::Round;
  // Text and Para:
  std::string text, font;
  double size = 12, spacing = 0, leading = 1.4;
  TextAlign align = TextAlign::Left;
};

struct Piece {
  std::string name;
  std::vector<Element> elements;
};

struct StateLook {
  Paint fill;
  std::optional<Stroke> line;
  double radius = 0;
};

// A text line of a button: its font and colour; baseline at `at` times the height.
struct TextSlot {
  std::string font;
  double size = 0;  // 0: not drawn
  swf::Rgba colour, over_colour;
  double at = 0.5;
  double dx = 0;  // offset of the centre from the button's middle, pixels
};

struct ButtonStyle {
  std::string name;
  StateLook up, over, down;
  TextSlot label, sub, icon;
};

struct Button {
  std::string name, style;
  double x = 0, y = 0, w = 0, h = 0;
  std::string label, sub, icon;
  std::string release_command, press_command, hint_command;
  std::string go;  // a frame label, "next", or empty
  bool hit_only = false;
};

// A drawing that shows one piece for each value of a root variable. The program
// sets the value by calling the frame labelled "VARIABLE VALUE"; a page shown
// later draws the value already set.
struct StateDrawing {
  std::string name, variable;
  std::vector<std::pair<std::string, std::string>> values;  // value, piece
};

struct Transform {
  double x = 0, y = 0, scale = 1, alpha = 1, rotate = 0;
};

enum class Ease { Linear, In, Out, InOut };

struct Show {
  std::string name;
  Transform transform;
};

struct Animate {
  std::string name;
  int from = 0, to = 0;
  std::optional<double> x, y, scale, alpha, rotate;
  Ease ease = Ease::InOut;
};

struct Scene {
  int first = 0, last = 0;
  std::string label;
  bool stop = false;
  std::string back_to;  // adds one frame after last that goes to this label
  std::string call;     // adds one frame before first, labelled so, that goes to first
  std::vector<Show> shows;
  std::vector<Animate> animations;
  std::vector<std::string> traces;
  int source_line = 0;
};

struct MovieSource {
  double width = 450, height = 294, rate = 24;
  int version = 8;
  bool compress = false;
  swf::Rgba background{13, 17, 23, 255};
  std::map<std::string, std::string> fonts;  // name -> file
  std::map<std::string, swf::Rgba> colours;
  // The colours of the program's controls over the movie, by role, as declared.
  std::vector<std::pair<std::string, swf::Rgba>> palette;
  std::vector<Piece> pieces;
  std::vector<ButtonStyle> styles;
  std::vector<Button> buttons;
  std::vector<StateDrawing> states;
  std::vector<std::string> layer_order;  // pieces and buttons as declared: depth order
  std::vector<Scene> scenes;
  std::map<std::string, std::vector<Show>> groups;   // "group" blocks, shown by "use"
  std::optional<std::pair<double, double>> neutral;  // a point on no button of any page
};

}  // namespace moviec

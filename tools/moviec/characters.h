#pragma once
// Turns pieces and buttons into SWF character definitions: shapes, sprites for
// pieces of several layers, and DefineButton2 with their condition actions.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "font_outlines.h"
#include "movie_model.h"
#include "swf_tags.h"

namespace moviec {

// Twips from pixels.
double Twips(double pixels);
swf::Matrix MakeMatrix(double tx_twips, double ty_twips, double scale_x, double scale_y,
                       double rotate_deg);

class Characters {
 public:
  // frame_of_label resolves a button's goto target to a frame index.
  Characters(const MovieSource& movie, std::function<int(const std::string&)> frame_of_label);
  ~Characters();

  // Defines every piece and button; their tags in definition order.
  void DefineAll();
  const std::vector<swf::Tag>& tags() const { return tags_; }
  std::uint16_t IdOf(const std::string& name) const;

 private:
  std::vector<Layer> ElementLayers(const Element& e);
  std::vector<Layer> TextSlotLayers(const TextSlot& slot, const std::string& text,
                                    const swf::Rgba& colour, double w, double h);
  std::uint16_t DefineLayer(const Layer& layer);
  void DefinePiece(const Piece& piece);
  void DefineButton(const Button& button);
  void DefineState(const StateDrawing& state);
  swf::FillStyle MakeFill(const Paint& paint, const Bounds& box) const;
  const FontOutlines& Font(const std::string& name);
  std::uint16_t NextId();

  const MovieSource& movie_;
  std::function<int(const std::string&)> frame_of_label_;
  std::map<std::string, std::unique_ptr<FontOutlines>> fonts_;
  std::map<std::string, std::uint16_t> ids_;
  std::vector<swf::Tag> tags_;
  std::uint16_t next_id_ = 1;
};

}  // namespace moviec

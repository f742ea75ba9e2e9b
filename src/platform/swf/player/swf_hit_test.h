#pragma once
// Whether a display object shows a point of the stage: its shapes' fills and
// strokes, what scripts drew, the glyphs of static text and the box of a
// text field. Under a clipping layer only what the layer covers counts, and
// the layer itself is never hit.

#include "display_object.h"
#include "swf_types.h"

namespace quellwin::swf {

class Player;

enum class HiddenObjects { Count, Skip };  // scripts' hitTest counts them; the pointer skips them

bool ShowsPoint(const Player& player, const DisplayObject& object, Point stage_twips,
                HiddenObjects hidden);

}  // namespace quellwin::swf

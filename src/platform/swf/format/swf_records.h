#pragma once
// Reading of the small shared records: RECT, MATRIX, CXFORM, colours.

#include "swf_bytes.h"
#include "swf_types.h"

namespace quellwin::swf {

Rect ReadRect(ByteReader& in);
Matrix ReadMatrix(ByteReader& in);
// CXFORM (with_alpha false) or CXFORMWITHALPHA.
ColorTransform ReadColorTransform(ByteReader& in, bool with_alpha);
Rgba ReadRgb(ByteReader& in);
Rgba ReadRgba(ByteReader& in);

}  // namespace quellwin::swf

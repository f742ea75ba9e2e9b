#pragma once
// Reads DefineShape, DefineShape2, DefineShape3 and DefineShape4 bodies.

#include <cstddef>

#include "swf_bytes.h"
#include "swf_shape.h"

namespace quellwin::swf {

// Edges a single shape may hold; more means a hostile file and ends the shape.
inline constexpr std::size_t kMaxEdgesPerShape = 1'000'000;

// `version` is 1..4 for DefineShape..DefineShape4; the shape keeps the bytes
// of its records (the rest of `in`) besides its edges. Throws SwfFormatError.
ShapeDef ReadShape(ByteReader& in, int version);

// Shape records into `shape`'s last layer (a StyleChangeRecord with new styles
// adds a layer); version 1..4 as for ReadShape.
void ReadShapeRecords(ByteReader& in, int version, ShapeDef& shape);

// A font's glyph: a SHAPE (records without style arrays) filled with fill 1.
ShapeDef ReadGlyphShape(ByteReader& in);

}  // namespace quellwin::swf

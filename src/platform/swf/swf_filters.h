#pragma once
// Filter lists (SWF 8 buttons and PlaceObject3) are outside the subset; their
// length still has to be known to read what follows them.

#include "swf_bytes.h"

namespace quellwin::swf {

void SkipFilterList(ByteReader& in);

}  // namespace quellwin::swf

#pragma once
// Reads the font and text tags. Internal to the reader; each throws
// SwfFormatError on data it cannot read.

#include "swf_bytes.h"
#include "swf_text.h"

namespace quellwin::swf {

// DefineFont (1), DefineFont2 (2) or DefineFont3 (3).
FontDef ReadFont(ByteReader& in, int version);
// DefineFontInfo and DefineFontInfo2: the code table of a DefineFont.
void ReadFontInfo(ByteReader& in, bool wide_language, FontDef& font);
// DefineText (version 1) or DefineText2 (2).
StaticTextDef ReadStaticText(ByteReader& in, int version);
EditTextDef ReadEditText(ByteReader& in);

}  // namespace quellwin::swf

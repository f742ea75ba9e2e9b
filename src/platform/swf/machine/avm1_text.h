#pragma once
// What the TextField and TextFormat classes share: a TextFormat object's
// fields, read from and written to a field's format.

#include "avm1_machine.h"
#include "swf_text.h"

namespace quellwin::swf {

// A new TextFormat; its fields are those of `from`, or all null without it.
Object* NewTextFormatObject(Machine& m, const FieldFormat* from);
// Copies the fields of a TextFormat that are not null into `into`.
void ApplyTextFormatObject(Machine& m, Object* format, FieldFormat& into);
class EditTextObject;
struct SwfMovie;

struct TextMeasure {
  std::size_t lines = 1;
  double width = 0;        // pixels, the widest line
  double height = 0;       // pixels, every line and the leading between them
  double line_height = 0;  // twips, with the leading
  double width_twips = 0;
  double height_twips = 0;
};
// The embedded font the field's format names, when the field uses outlines.
const FontDef* FieldFont(const SwfMovie* movie, const EditTextObject& field);
TextMeasure MeasureText(const SwfMovie* movie, const EditTextObject& field);

// _width and _height of an unturned field: its own box takes the size
// (twips), whatever its scale.
void ResizeTextField(EditTextObject& field, bool width, double twips);

// TextSnapshot, and MovieClip.getTextSnapshot that makes one.
void InstallTextSnapshot(Machine& m);

// Integer fields round half to even; what an int cannot hold reads its minimum.
double RoundToInt32(double v);

}  // namespace quellwin::swf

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
// Integer fields round half to even; what an int cannot hold reads its minimum.
double RoundToInt32(double v);

}  // namespace quellwin::swf

#pragma once
// The reversible encoding of the all-time count (module mEnDeCrypt). Errors
// are trapped with the routine's own ending and end the program.

#include <string>

#include "core/platform.h"

namespace quellwin {

// Encodes text; leaves text holding the plain text reversed.
std::string encrypt(Platform& platform, std::string& text);
// Decodes text; leaves text empty.
std::string decrypt(Platform& platform, std::string& text);
std::string Reverse_String(Platform& platform, const std::string& text);

}  // namespace quellwin

#pragma once
// The reversible encoding of the all-time count (module mEnDeCrypt). Errors
// are trapped with the routine's own ending and end the program.

#include <string>

#include "core/error_trap.h"
#include "core/services.h"

namespace quellwin {

// Encodes text; leaves text holding the plain text reversed.
std::string encrypt(const Trap& trap, RandomSource& random, std::string& text);
// Decodes text; leaves text empty.
std::string decrypt(const Trap& trap, std::string& text);
std::string Reverse_String(const Trap& trap, const std::string& text);

}  // namespace quellwin

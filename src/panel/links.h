#pragma once
// Opening web addresses and mail in the user's default programs.

#include <cstdint>
#include <string>

#include "core/application.h"

namespace quellwin {

// Hands a web address to the shell. Returns the shell's result code (unused).
std::int32_t HyperJump(Application& app, const std::string& url);
void OpenEmail(Application& app, const std::string& recipient, const std::string& subject,
               const std::string& body);

}  // namespace quellwin

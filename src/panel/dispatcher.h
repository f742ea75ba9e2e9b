#pragma once
// The receiver of the panel movie's commands.

#include <string>

#include "core/application.h"

namespace quellwin {

// FSCommand of shkMain: args carries the command name; command is ignored.
void shkMain_FSCommand(Application& app, const std::string& command, const std::string& args);

}  // namespace quellwin

#pragma once
// Theme movies: every *.swf directly in the program folder.

#include <string>

#include "core/application.h"

namespace quellwin {

void ListThemeMovies(Application& app);
// A selection in lstSWF applies that theme.
void lstSWF_Click(Application& app);

}  // namespace quellwin

#include "panel/themes.h"

// FIXME: placeholder until themes land.
namespace quellwin {

void ListThemeMovies(Application&) {}
void lstSWF_Click(Application&) {}

}  // namespace quellwin

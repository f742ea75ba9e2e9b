#pragma once
// The manifest of a compiled movie: its labels, and for every page (a labelled scene
// that stops) the buttons it shows with their rectangles in stage pixels, their
// commands and the page each one leads to.

#include <string>

#include "movie_model.h"
#include "timeline.h"

namespace moviec {

// Throws when the neutral point lies on a button of some page.
std::string ManifestJson(const MovieSource& movie, const Timeline& timeline);

}  // namespace moviec

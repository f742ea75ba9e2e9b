#pragma once
// Reads the movie source format (movies/*.movie): one statement a line, blocks
// closed by "end", "include FILE" relative to the including file. Errors name the
// file and line.

#include <string>

#include "movie_model.h"

namespace moviec {

MovieSource ParseMovieFile(const std::string& path);
// Parses text as if it were a file at path (includes resolve beside it).
MovieSource ParseMovieText(const std::string& text, const std::string& path);

}  // namespace moviec

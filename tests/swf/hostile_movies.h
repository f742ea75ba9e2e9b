#pragma once
// Small movies that do what a broken or hostile theme does: recursion without
// end on every path the machine has, scripts that never end or make ever more
// work, and shapes too large for a careless algorithm. Frame 1 does the harm;
// frame 2 traces kNextFrame and stops, so a player that abandons the harm and
// plays on shows that line. The regression corpus (tests/swf/regression) is
// these movies, written by write_regression_movies.

#include <string>
#include <utility>
#include <vector>

#include "swf_builder.h"

namespace swftest {

inline constexpr const char* kNextFrame = "next frame";

// ActionCall of the frame that runs it.
Bytes CallOfItsOwnFrame();
// A function that calls itself inside with(_root).
Bytes RecursionInsideWith();
// A getter that reads its own property; a toString that converts its object.
Bytes RecursionThroughAGetter();
Bytes RecursionThroughToString();
// for (;;) { t = s + s; n++ }, with s made 2^doublings characters long
// first; frame 2 traces n before kNextFrame.
Bytes GrowingStrings(int doublings);
// A function that enumerates an object of `properties` names forever.
Bytes EnumerateInAFunction(int properties);
// for (;;) push: the stack fills.
Bytes EndlessPushes();
// Try blocks nested `depth` deep.
Bytes NestedTries(int depth);
// One filled shape of `edges` straight edges, half of them from one vertex to
// another and half back, so that thousands of edges share each end.
Bytes ManySharedEdges(int edges);

// Every movie of the corpus, by file name.
std::vector<std::pair<std::string, Bytes>> RegressionMovies();

}  // namespace swftest

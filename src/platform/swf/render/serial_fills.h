#pragma once
// Qt's raster engine splits every fill of more than about a hundred spans
// across the global thread pool and waits for the pieces. For the small shapes
// of a movie frame the hand-offs cost more than the filling (a gradient card of
// 100 x 200 pixels: 100 us split, 15 us in one thread). It fills in the calling
// thread when that thread is one of the pool's own, so a frame is drawn there.

#include <functional>
#include <vector>

namespace quellwin::swf {

// Runs `work` on a thread of the global pool and waits for it; runs it here
// when this is such a thread already or no pool thread is free. Exceptions
// reach the caller.
void RunWithSerialFills(const std::function<void()>& work);

// Runs the jobs at once on threads of the global pool and waits for all of
// them; a job no pool thread is free for runs here. The first exception
// reaches the caller once every job has ended.
void RunOnPool(const std::vector<std::function<void()>>& jobs);

}  // namespace quellwin::swf

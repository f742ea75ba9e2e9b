#pragma once
// Filters applied to the picture of an object (a layer in device pixels).

#include <QImage>
#include <vector>

#include "swf_filters.h"

namespace quellwin::swf {

// The scales are device pixels per stage pixel across and down: filter sizes
// and offsets are in stage pixels and grow with the stage, not with the
// object's own matrix.
void ApplyFilters(QImage& layer, const std::vector<Filter>& filters, double scale_x,
                  double scale_y);

// How many device pixels beyond an object the filters can bring pixels in
// from (kept to a bound).
int FilterReach(const std::vector<Filter>& filters, double scale);

}  // namespace quellwin::swf

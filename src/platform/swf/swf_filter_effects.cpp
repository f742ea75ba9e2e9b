#include "swf_filter_effects.h"

namespace quellwin::swf {

void ApplyFilters(QImage& layer, const std::vector<Filter>& filters, double scale) {
  (void)layer;
  (void)filters;
  (void)scale;
}

}  // namespace quellwin::swf

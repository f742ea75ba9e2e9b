#include "panel/links.h"

// FIXME: placeholder until links land.
namespace quellwin {

std::int32_t HyperJump(Application&, const std::string&) {
  return 0;
}
void OpenEmail(Application&, const std::string&, const std::string&, const std::string&) {}

}  // namespace quellwin

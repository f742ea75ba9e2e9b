#include "browser/ie_windows.h"

// FIXME: placeholder until the window tracker lands.
namespace quellwin {

struct cIEWindows::Impl {};

cIEWindows::cIEWindows(Application&) : impl_(std::make_unique<Impl>()) {}
cIEWindows::~cIEWindows() = default;
void cIEWindows::RefreshWindows() {}
std::size_t cIEWindows::size() const {
  return 0;
}

}  // namespace quellwin

#include "platform/chromium/dispatch_ids.h"

namespace quellwin::chromium {

DispatchId NextDispatchId() {
  static DispatchId next = 0x10000;
  return ++next;
}

}  // namespace quellwin::chromium

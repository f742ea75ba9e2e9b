#include "platform/desktop/heap_trim.h"

#include <malloc.h>

namespace quellwin::desktop {

HeapTrim::HeapTrim(int quiet_ms) {
  timer_.setSingleShot(true);
  timer_.setInterval(quiet_ms);
  QObject::connect(&timer_, &QTimer::timeout, [] { ::malloc_trim(0); });
}

void HeapTrim::EventDelivered() {
  timer_.start();
}

}  // namespace quellwin::desktop

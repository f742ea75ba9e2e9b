#pragma once
// Hands the heap's free pages back to the system once the program has gone
// quiet: a list file read whole leaves tens of megabytes free (its bytes, the
// lines' places) that the allocator would otherwise keep resident.

#include <QTimer>

namespace quellwin::desktop {

class HeapTrim {
 public:
  explicit HeapTrim(int quiet_ms = 500);

  // After each event: the heap is trimmed once no event has come for quiet_ms.
  void EventDelivered();

 private:
  QTimer timer_;
};

}  // namespace quellwin::desktop

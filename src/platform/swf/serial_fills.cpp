#include "serial_fills.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <exception>

namespace quellwin::swf {

void RunWithSerialFills(const std::function<void()>& work) {
  QThreadPool* pool = QThreadPool::globalInstance();
  if (pool == nullptr || pool->contains(QThread::currentThread())) {
    work();
    return;
  }
  QSemaphore done;
  std::exception_ptr failure;
  bool started = pool->tryStart([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    done.release();
  });
  if (!started) {
    work();  // every pool thread is busy: fill here, split as Qt likes
    return;
  }
  done.acquire();
  if (failure) {
    std::rethrow_exception(failure);
  }
}

}  // namespace quellwin::swf

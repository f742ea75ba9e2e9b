/*
 * Moves drawing onto threads of Qt's global pool while the caller blocks on a semaphore. Since the
 * caller does not return before the work has ended, the lambdas may hold its locals by reference.
 * An exception is caught on the pool thread, kept as an exception_ptr and rethrown in the caller
 * after the wait.
 */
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

void RunOnPool(const std::vector<std::function<void()>>& jobs) {
  QThreadPool* pool = QThreadPool::globalInstance();
  QSemaphore done;
  // Sized up front so that each job writes only its own slot, which needs no lock.
  std::vector<std::exception_ptr> failures(jobs.size());
  int started = 0;
  std::vector<std::size_t> here;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    auto run = [&jobs, &failures, &done, i] {
      try {
        jobs[i]();
      } catch (...) {
        failures[i] = std::current_exception();
      }
      done.release();
    };
    if (pool != nullptr && !pool->contains(QThread::currentThread()) && pool->tryStart(run)) {
      ++started;
    } else {
      here.push_back(i);
    }
  }
  // Run after the hand-out, so a long job here does not delay the start of the others.
  for (std::size_t i : here) {
    try {
      jobs[i]();
    } catch (...) {
      failures[i] = std::current_exception();
    }
  }
  // Of 5 jobs with 3 started, 2 ran here and 3 permits are awaited; with none started this returns
  // at once.
  done.acquire(started);
  for (const std::exception_ptr& failure : failures) {
    if (failure) {
      std::rethrow_exception(failure);
    }
  }
}

}  // namespace quellwin::swf

#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>

namespace quellwin::desktop_test {

template <class Done>
bool WaitUntil(Done done, int timeout_ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeout_ms) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

}  // namespace quellwin::desktop_test

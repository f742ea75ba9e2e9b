#include "platform/qt/qt_single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quellwin::qt {

namespace {
constexpr const char* kLockName = "/quellwin.lock";
}

QtSingleInstance::QtSingleInstance()
    : QtSingleInstance(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
                       kLockName) {}

QtSingleInstance::QtSingleInstance(const QString& lock_file) : path_(lock_file) {}

bool QtSingleInstance::Acquire() {
  if (lock_ && lock_->isLocked()) {
    return true;
  }
  QDir().mkpath(QFileInfo(path_).absolutePath());
  lock_ = std::make_unique<QLockFile>(path_);
  // Never stale by age: only a lock whose process is gone is taken over.
  lock_->setStaleLockTime(0);
  return lock_->tryLock(0);
}

}  // namespace quellwin::qt

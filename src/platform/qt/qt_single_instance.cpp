#include "platform/qt/qt_single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <iostream>

#include "platform/qt/private_folder.h"

namespace quellwin::qt {

namespace {
constexpr const char* kLockName = "/quellwin.lock";
}

QtSingleInstance::QtSingleInstance() {
  const QString folder = PrivateRuntimeFolder(&why_);
  if (!folder.isEmpty()) {
    path_ = folder + kLockName;
  }
}

QtSingleInstance::QtSingleInstance(const QString& lock_file) : path_(lock_file) {}

bool QtSingleInstance::Acquire() {
  if (lock_ && lock_->isLocked()) {
    return true;
  }
  if (path_.isEmpty()) {
    // Better two instances than none: the user is told why.
    std::cerr << "quellwin: " << why_.toStdString() << "; running without the one-instance check\n";
    return true;
  }
  QDir().mkpath(QFileInfo(path_).absolutePath());
  lock_ = std::make_unique<QLockFile>(path_);
  // Never stale by age: only a lock whose process is gone is taken over.
  lock_->setStaleLockTime(0);
  if (!lock_->tryLock(0)) {
    return false;
  }
  QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
  return true;
}

}  // namespace quellwin::qt

#pragma once
// One instance per user: a QLockFile, owner-only, in a folder of the user's
// alone (PrivateRuntimeFolder). A lock left by an instance that crashed is taken
// over at once (its process is gone); a live instance's lock is never displaced.

#include <QLockFile>
#include <QString>
#include <memory>

#include "core/services.h"

namespace quellwin::qt {

class QtSingleInstance final : public SingleInstance {
 public:
  // The lock in the user's private runtime folder.
  QtSingleInstance();
  explicit QtSingleInstance(const QString& lock_file);

  bool Acquire() override;
  const QString& lock_file() const { return path_; }

 private:
  QString path_;
  // Why there is no lock file, when there is none.
  QString why_;
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace quellwin::qt

#include "platform/qt/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>

namespace quellwin::qt {
namespace {

// Made 0700 when missing; a folder that is already there is taken only when it
// is the user's alone.
bool MakePrivateFolder(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
    return false;
  }
  return IsPrivateFolder(path);
}

}  // namespace

bool IsPrivateFolder(const QString& path) {
  struct stat status {};
  const QByteArray name = QFile::encodeName(path);
  return ::lstat(name.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
         status.st_uid == ::getuid() && (status.st_mode & 077) == 0;
}

QString PrivateRuntimeFolder(QString* why) {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && IsPrivateFolder(runtime)) {
    return runtime;
  }
  // The temporary folder first, for a short socket path; then the user's cache
  // folder, which no other user can make a folder in.
  const QString uid = QString::number(::getuid());
  const QString candidates[] = {
      QDir::tempPath() + "/quellwin-" + uid,
      QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/Quellwin-" + uid,
  };
  for (const QString& candidate : candidates) {
    if (candidate.startsWith('/') && QDir().mkpath(QFileInfo(candidate).absolutePath()) &&
        MakePrivateFolder(candidate)) {
      return candidate;
    }
  }
  if (why != nullptr) {
    *why = "no folder of this user's alone for the lock and the socket (" + candidates[0] +
           " and " + candidates[1] + " belong to another user or are open to others)";
  }
  return {};
}

}  // namespace quellwin::qt

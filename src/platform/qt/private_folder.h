#pragma once
// The folder that holds the single-instance lock and the hand-off socket. It
// must be the user's alone: another user who could make or enter it could shut
// the program out or take the addresses handed to it. The runtime folder is
// used when it is a folder of the user's with no access for others; otherwise a
// folder of the program's own, made 0700, whose owner and mode are checked
// before each use.

#include <QString>

namespace quellwin::qt {

// The folder, or empty with the reason in why when no folder of the user's
// alone can be had.
QString PrivateRuntimeFolder(QString* why = nullptr);

// True when path is a directory (not a link to one) owned by this user that
// nobody else can enter.
bool IsPrivateFolder(const QString& path);

}  // namespace quellwin::qt

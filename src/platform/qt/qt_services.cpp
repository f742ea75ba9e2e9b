#include "platform/qt/qt_services.h"

#include <QApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QLocale>
#include <chrono>

#include "core/errors.h"
#include "platform/qt/qt_text.h"

namespace quellwin::qt {

void QtSound::Beep() {
  QApplication::beep();
}

bool QtShell::Acceptable(const QUrl& url) {
  if (!url.isValid()) {
    return false;
  }
  const QString scheme = url.scheme().toLower();
  if (scheme == "http" || scheme == "https") {
    return !url.host().isEmpty();
  }
  return scheme == "mailto";
}

bool QtShell::Open(const std::string& address) {
  const QUrl url(FromBytes(address), QUrl::TolerantMode);
  if (!Acceptable(url)) {
    return false;
  }
  return QDesktopServices::openUrl(url);
}

CalendarDate QtDateSource::Today() {
  const QDate today = QDate::currentDate();
  return {today.year(), today.month(), today.day()};
}

// The first separator of the locale's short date format; a format that spells
// the month out (the C locale's "d MMM yyyy") has none, and '/' stands in.
char QtDateSource::DateSeparator() {
  const QString format = QLocale().dateFormat(QLocale::ShortFormat);
  for (const QChar c : format) {
    if (c == '/' || c == '.' || c == '-') {
      return static_cast<char>(c.unicode());
    }
  }
  return '/';
}

QtRandomSource::QtRandomSource() {
  SeedFromClock();
}

void QtRandomSource::SeedFromClock() {
  std::random_device entropy;
  const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  std::seed_seq seed{entropy(), entropy(), static_cast<std::uint32_t>(now),
                     static_cast<std::uint32_t>(static_cast<std::uint64_t>(now) >> 32)};
  engine_.seed(seed);
}

double QtRandomSource::Next() {
  return std::generate_canonical<double, 53>(engine_);
}

QtBusyPointer::~QtBusyPointer() {
  SetBusy(false);
}

void QtBusyPointer::SetBusy(bool busy) {
  if (busy == busy_ || qApp == nullptr) {
    return;
  }
  busy_ = busy;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

std::vector<FolderEntry> QtFolderSearch::Find(const std::filesystem::path& folder,
                                              const std::string& pattern) {
  QDir dir(QString::fromStdString(folder.string()));
  const QFileInfoList found = dir.entryInfoList(
      {FromBytes(pattern)},
      QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
      QDir::Unsorted);
  std::vector<FolderEntry> entries;
  entries.reserve(static_cast<std::size_t>(found.size()));
  for (const QFileInfo& info : found) {
    const QByteArray name = QFile::encodeName(info.fileName());
    entries.push_back({name.toStdString(), info.isDir()});
  }
  return entries;
}

void QtProgramControl::End(int exit_code) {
  ended_ = true;
  throw ProgramEnded(exit_code);
}

}  // namespace quellwin::qt

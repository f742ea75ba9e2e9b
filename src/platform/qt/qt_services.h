#pragma once
// The small services on Qt and the system: beep, shell open, today's date, the
// random generator, the busy pointer, folder search and the program's end.

#include <QUrl>
#include <cstdint>
#include <random>

#include "core/services.h"

namespace quellwin::qt {

class QtSound final : public Sound {
 public:
  void Beep() override;
};

// Opens only web (http, https) and mail (mailto) addresses, which are all the
// program ever hands on; anything else is refused, never run.
class QtShell final : public Shell {
 public:
  bool Open(const std::string& address) override;
  static bool Acceptable(const QUrl& url);
};

class QtDateSource final : public DateSource {
 public:
  CalendarDate Today() override;
  char DateSeparator() override;
};

// Seeded from the system's entropy and the clock, at start and whenever the
// program asks for it.
class QtRandomSource final : public RandomSource {
 public:
  QtRandomSource();
  void SeedFromClock() override;
  double Next() override;

 private:
  std::mt19937_64 engine_;
};

class QtBusyPointer final : public BusyPointer {
 public:
  ~QtBusyPointer() override;
  void SetBusy(bool busy) override;

 private:
  bool busy_ = false;
};

class QtFolderSearch final : public FolderSearch {
 public:
  std::vector<FolderEntry> Find(const std::filesystem::path& folder,
                                const std::string& pattern) override;
};

class QtProgramControl final : public ProgramControl {
 public:
  [[noreturn]] void End(int exit_code) override;
  bool ended() const { return ended_; }

 private:
  bool ended_ = false;
};

}  // namespace quellwin::qt

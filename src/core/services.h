#pragma once
// Small platform services the core asks for. Each has a headless double that
// records what was asked, and a Qt implementation.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quellwin {

// A modal box with only an OK button; returns when the user has closed it.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual void ShowOk(const std::string& text, const std::string& title) = 0;
};

// The system's default beep.
class Sound {
 public:
  virtual ~Sound() = default;
  virtual void Beep() = 0;
};

// Hands an address to the user's default handler (browser, mail program).
// Returns true when the shell accepted it; callers ignore failures.
class Shell {
 public:
  virtual ~Shell() = default;
  virtual bool Open(const std::string& address) = 0;
};

// Per-user single-instance lock. Acquire() is called once; false means another
// live instance holds it.
class SingleInstance {
 public:
  virtual ~SingleInstance() = default;
  virtual bool Acquire() = 0;
};

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// Today's date and the locale's date separator.
class DateSource {
 public:
  virtual ~DateSource() = default;
  virtual CalendarDate Today() = 0;
  virtual char DateSeparator() = 0;
};

// The pseudo-random generator, re-seeded from the clock where the routines say so.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void SeedFromClock() = 0;
  // Uniform in [0, 1).
  virtual double Next() = 0;
};

// The whole-screen busy pointer.
class BusyPointer {
 public:
  virtual ~BusyPointer() = default;
  virtual void SetBusy(bool busy) = 0;
};

struct FolderEntry {
  std::string name;
  bool is_directory = false;
};

// One folder (not its subfolders) searched for a wildcard pattern such as
// "*.swf"; names match without regard to letter case. Entries come in the
// order the search yields them.
class FolderSearch {
 public:
  virtual ~FolderSearch() = default;
  virtual std::vector<FolderEntry> Find(const std::filesystem::path& folder,
                                        const std::string& pattern) = 0;
};

// Ends the program at once: no close handlers, no exit sequence. Implementations
// record the end and throw ProgramEnded so that nothing after the call runs.
class ProgramControl {
 public:
  virtual ~ProgramControl() = default;
  [[noreturn]] virtual void End(int exit_code) = 0;
};

}  // namespace quellwin

#pragma once
// Headless doubles of the small platform services: each records what the
// program asked and answers as the test set it up.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/services.h"

namespace quellwin {

struct ShownMessage {
  std::string text;
  std::string title;
};

class HeadlessMessageBoxes final : public MessageBoxes {
 public:
  // Returns at once, as if the user pressed OK.
  void ShowOk(const std::string& text, const std::string& title) override {
    shown_.push_back({text, title});
  }
  const std::vector<ShownMessage>& shown() const { return shown_; }

 private:
  std::vector<ShownMessage> shown_;
};

class HeadlessSound final : public Sound {
 public:
  void Beep() override { ++beeps_; }
  int beeps() const { return beeps_; }

 private:
  int beeps_ = 0;
};

class HeadlessShell final : public Shell {
 public:
  bool Open(const std::string& address) override {
    if (open_error_) {
      throw RuntimeError(*open_error_);
    }
    opened_.push_back(address);
    return accept_;
  }
  const std::vector<std::string>& opened() const { return opened_; }
  // What Open answers (true: the shell accepted the address).
  void SetAccept(bool accept) { accept_ = accept; }
  // Open fails with this run-time error from now on (nullopt: it works again).
  void SetOpenError(std::optional<ErrorNumber> error) { open_error_ = error; }

 private:
  std::vector<std::string> opened_;
  bool accept_ = true;
  std::optional<ErrorNumber> open_error_;
};

class HeadlessSingleInstance final : public SingleInstance {
 public:
  bool Acquire() override {
    ++attempts_;
    return !other_running_;
  }
  // Pretend that another live instance holds the lock.
  void SetOtherInstanceRunning(bool running) { other_running_ = running; }
  bool other_running() const { return other_running_; }
  int attempts() const { return attempts_; }

 private:
  bool other_running_ = false;
  int attempts_ = 0;
};

// A fixed date, by default the fourth of July 2002 with "/" as separator.
class HeadlessDateSource final : public DateSource {
 public:
  CalendarDate Today() override { return today_; }
  char DateSeparator() override { return separator_; }
  void SetToday(CalendarDate date) { today_ = date; }
  void SetSeparator(char separator) { separator_ = separator; }

 private:
  CalendarDate today_{2002, 7, 4};
  char separator_ = '/';
};

// Deterministic numbers: queued values first, then a seeded generator. Seeding
// "from the clock" is counted and changes nothing, so a run is reproducible.
class HeadlessRandomSource final : public RandomSource {
 public:
  explicit HeadlessRandomSource(std::uint64_t seed = 1) { Seed(seed); }
  void SeedFromClock() override { ++clock_seedings_; }
  double Next() override;

  void Seed(std::uint64_t seed);
  // Values in [0, 1) that the next calls of Next() return, in order.
  void Queue(double value) { queued_.push_back(value); }
  int clock_seedings() const { return clock_seedings_; }
  int draws() const { return draws_; }

 private:
  std::uint64_t state_ = 0;
  std::deque<double> queued_;
  int clock_seedings_ = 0;
  int draws_ = 0;
};

class HeadlessBusyPointer final : public BusyPointer {
 public:
  void SetBusy(bool busy) override {
    busy_ = busy;
    changes_.push_back(busy);
  }
  bool busy() const { return busy_; }
  const std::vector<bool>& changes() const { return changes_; }

 private:
  bool busy_ = false;
  std::vector<bool> changes_;
};

// Searches a real folder. "*" and "?" match regardless of letter case; entries
// come sorted by name so that runs are reproducible. A missing folder finds nothing.
class HeadlessFolderSearch final : public FolderSearch {
 public:
  std::vector<FolderEntry> Find(const std::filesystem::path& folder,
                                const std::string& pattern) override;
  int searches() const { return searches_; }

 private:
  int searches_ = 0;
};

class HeadlessProgramControl final : public ProgramControl {
 public:
  [[noreturn]] void End(int exit_code) override;
  bool ended() const { return ended_; }
  int exit_code() const { return exit_code_; }

 private:
  bool ended_ = false;
  int exit_code_ = 0;
};

}  // namespace quellwin

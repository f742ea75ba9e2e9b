#pragma once
// What the fault test writes: generation g of both list files and of the one
// setting it rewrites, each different in content and length from its neighbours.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quellwin::fault {

std::vector<std::string> ExceptionEntries(std::int64_t generation);
std::vector<std::string> HistoryEntries(std::int64_t generation);
std::string StateSetting(std::int64_t generation);

// The bytes of a list file holding these entries.
std::string FileBytes(const std::vector<std::string>& entries);

// Saves generation g through the core's SaveExceptionList and SaveHistoryList and
// the INI settings store, as the program does.
class Writer {
 public:
  Writer(const std::filesystem::path& folder, const std::filesystem::path& ini);
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  void Save(std::int64_t generation);

 private:
  struct Impl;
  Impl* impl_;
};

// The generation a file's bytes hold, or nullopt when they are no whole generation
// among candidates.
std::optional<std::int64_t> ExceptionGeneration(const std::string& bytes,
                                                const std::vector<std::int64_t>& candidates);
std::optional<std::int64_t> HistoryGeneration(const std::string& bytes,
                                              const std::vector<std::int64_t>& candidates);
std::optional<std::int64_t> StateGeneration(const std::string& value,
                                            const std::vector<std::int64_t>& candidates);

}  // namespace quellwin::fault

#pragma once
// The per-user settings as an INI file: the harness and the program use this one
// store, so the harness tests what the program keeps. Each read takes the file as
// it is now (another process or a hand edit may have changed it); each write
// rewrites that key's line alone and replaces the file whole through a temporary,
// so a crash never leaves half a file. Values are bytes, kept exactly.
//
// A write that cannot reach the file (its folder full or read-only) costs
// nothing but the file's update: the value is kept here, reads see it, and it
// is written with the next write or Flush. A file that is there but cannot be
// read (no permission, a FIFO or a folder in its place) reads as empty, so the
// defaults apply, and is never written over until it can be read.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ini/listable_settings.h"

namespace quellwin {

class IniSettingsStore final : public ListableSettingsStore {
 public:
  explicit IniSettingsStore(std::filesystem::path file);

  std::optional<std::string> Read(const std::string& section, const std::string& key) override;
  void Write(const std::string& section, const std::string& key, const std::string& value) override;
  std::vector<SettingEntry> Entries() override;
  void Remove(const std::string& section, const std::string& key) override;
  const std::filesystem::path& file() const { return file_; }

  // Writes the values kept since a write failed; true when none is left.
  bool Flush();
  bool has_unstored() const { return !unstored_.empty(); }
  // Told when what is wrong with the file changes: why it cannot be read or
  // written, or empty when it is read and written again.
  std::function<void(const std::string& trouble)> on_trouble;
  // What is wrong with the file now; empty when nothing is.
  const std::string& trouble() const { return trouble_; }

 private:
  // The file's bytes; empty when it does not exist, nullopt (with the reason in
  // trouble) when it exists but cannot be read.
  std::optional<std::string> Load(std::string& trouble) const;
  std::optional<std::string> LoadTelling();
  void Save(const std::string& bytes) const;
  void Tell(const std::string& trouble);

  std::filesystem::path file_;
  std::vector<SettingEntry> unstored_;
  std::string trouble_;
};

}  // namespace quellwin

#pragma once
// Folders that fail as a user's disk does: a small tmpfs that can be filled, a
// read-only bind mount. Both need the right to mount (root); without it a test
// says why and skips.

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace quellwin::test {

class FaultMount {
 public:
  enum class Kind { Full, ReadOnly };

  // Mounts over folder, which keeps its files: a full tmpfs gets copies of
  // them and then a filler that takes every free byte; a read-only bind mount
  // shows them as they are.
  FaultMount(const std::filesystem::path& folder, Kind kind) : folder_(folder) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    if (kind == Kind::ReadOnly) {
      if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        why_ = std::string("cannot bind-mount: ") + std::strerror(errno);
        return;
      }
      mounted_ = true;
      if (::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) !=
          0) {
        why_ = std::string("cannot make a bind mount read-only: ") + std::strerror(errno);
      }
      return;
    }
    const fs::path saved = folder.string() + ".saved";
    fs::remove_all(saved);
    fs::create_directories(saved);
    for (const auto& entry : fs::directory_iterator(folder)) {
      fs::copy(entry.path(), saved / entry.path().filename(), fs::copy_options::recursive);
    }
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k,mode=0755") != 0) {
      why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
      fs::remove_all(saved);
      return;
    }
    mounted_ = true;
    for (const auto& entry : fs::directory_iterator(saved)) {
      fs::copy(entry.path(), folder / entry.path().filename(), fs::copy_options::recursive);
    }
    fs::remove_all(saved);
    Fill();
  }
  ~FaultMount() {
    if (mounted_) {
      ::umount2(folder_.c_str(), MNT_DETACH);
    }
  }
  FaultMount(const FaultMount&) = delete;
  FaultMount& operator=(const FaultMount&) = delete;

  // Empty when the folder fails as asked; otherwise why it could not be made to.
  const std::string& why_not() const { return why_; }

  // Takes every free byte of a tmpfs.
  void Fill() {
    const int fd = ::open((folder_ / ".filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    static const char block[4096] = {};
    while (::write(fd, block, sizeof block) > 0) {
    }
    while (::write(fd, block, 1) > 0) {
    }
    ::close(fd);
  }
  // Gives the space back.
  void Free() { ::unlink((folder_ / ".filler").c_str()); }

 private:
  std::filesystem::path folder_;
  std::string why_;
  bool mounted_ = false;
};

}  // namespace quellwin::test

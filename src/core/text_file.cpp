#include "core/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/errors.h"

namespace quellwin {
namespace {

[[noreturn]] void AccessError(const std::filesystem::path& file, const char* reason = nullptr) {
  std::string description = DescribeError(ErrorNumber::PathFileAccessError) + ": " + file.string();
  if (reason != nullptr) {
    description.append(" (").append(reason).append(")");
  }
  throw RuntimeError(ErrorNumber::PathFileAccessError, description);
}

// Writes all of data to fd, retrying short writes.
bool WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t written = ::write(fd, data.data() + done, data.size() - done);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

std::string ReadTextBytes(const std::filesystem::path& file) {
  // Opened without waiting, so that a FIFO or a device in the file's place is
  // refused instead of blocking the program.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      throw RuntimeError(ErrorNumber::FileNotFound,
                         DescribeError(ErrorNumber::FileNotFound) + ": " + file.string());
    }
    AccessError(file);
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    AccessError(file);
  }
  // In blocks rather than character by character: a list file may hold millions of lines.
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[65536];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      ::close(fd);
      AccessError(file);
    }
    if (got == 0) {
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

std::vector<std::string> ReadTextLines(const std::filesystem::path& file) {
  const std::string bytes = ReadTextBytes(file);
  std::vector<std::string> lines;
  ForEachTextLine(bytes, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

namespace {

std::string CrLfLines(const TextList& lines) {
  std::size_t size = 0;
  for (const std::string_view line : lines) {
    size += line.size() + 2;
  }
  std::string data;
  data.reserve(size);
  for (const std::string_view line : lines) {
    data += line;
    data += "\r\n";
  }
  return data;
}

void WriteTextData(const std::filesystem::path& file, const std::string& data) {
  // The temporary keeps the file's extension, so that the uninstaller's patterns
  // also catch one left behind by a crash.
  std::string name = "~";
  name.append(file.stem().string()).append(".tmp").append(std::to_string(::getpid()));
  name.append(file.extension().string());
  const auto temporary = file.parent_path() / name;
  // Owner-only: the History List holds the addresses the user visited.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    AccessError(file, std::strerror(errno));
  }
  // The data must be on disk before the rename makes it the file's content.
  int error_number = 0;
  if (!WriteAll(fd, data) || ::fsync(fd) != 0) {
    error_number = errno;
  }
  if (::close(fd) != 0 && error_number == 0) {
    error_number = errno;
  }
  if (error_number == 0 && ::rename(temporary.c_str(), file.c_str()) == 0) {
    return;
  }
  if (error_number == 0) {
    error_number = errno;
  }
  ::unlink(temporary.c_str());
  AccessError(file, std::strerror(error_number));
}

}  // namespace

void WriteTextLines(const std::filesystem::path& file, const TextList& lines) {
  WriteTextData(file, CrLfLines(lines));
}

}  // namespace quellwin

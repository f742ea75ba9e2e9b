#include "core/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <system_error>

#include "core/errors.h"

namespace quellwin {
namespace {

[[noreturn]] void AccessError(const std::filesystem::path& file) {
  throw RuntimeError(ErrorNumber::PathFileAccessError,
                     DescribeError(ErrorNumber::PathFileAccessError) + ": " + file.string());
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
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  if (!std::filesystem::exists(status)) {
    throw RuntimeError(ErrorNumber::FileNotFound,
                       DescribeError(ErrorNumber::FileNotFound) + ": " + file.string());
  }
  if (std::filesystem::is_directory(status)) {
    AccessError(file);
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    AccessError(file);
  }
  // In blocks rather than character by character: a list file may hold millions of lines.
  std::string bytes;
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    bytes.append(block, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) {
    AccessError(file);
  }
  return bytes;
}

std::vector<std::string> ReadTextLines(const std::filesystem::path& file) {
  const std::string bytes = ReadTextBytes(file);
  std::vector<std::string> lines;
  ForEachTextLine(bytes, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

void WriteTextLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::string data;
  for (const auto& line : lines) {
    data += line;
    data += "\r\n";
  }
  // The temporary keeps the file's extension, so that the uninstaller's patterns
  // also catch one left behind by a crash.
  std::string name = "~";
  name.append(file.stem().string()).append(".tmp").append(std::to_string(::getpid()));
  name.append(file.extension().string());
  const auto temporary = file.parent_path() / name;
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    AccessError(file);
  }
  // The data must be on disk before the rename makes it the file's content.
  const bool written = WriteAll(fd, data) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  std::error_code error;
  if (written && closed) {
    std::filesystem::rename(temporary, file, error);
    if (!error) {
      return;
    }
  }
  std::filesystem::remove(temporary, error);
  AccessError(file);
}

}  // namespace quellwin

#pragma once
// Another local user, for the faults only another user can cause: a listener on
// a Unix socket run as "nobody" through setpriv. It can first make folders
// (open to everyone) where the program looks for its own, and it records every
// byte a client sends it and answers "ok", as the program's own server does.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace quellwin::test {

inline constexpr unsigned kNobody = 65534;

class OtherUserListener {
 public:
  // Empty when another user can be played here; otherwise why not.
  static std::string Missing() {
    if (::geteuid() != 0) {
      return "playing another user needs root (setpriv --reuid)";
    }
    for (const char* tool : {"/usr/bin/setpriv", "/usr/bin/python3"}) {
      if (::access(tool, X_OK) != 0) {
        return std::string(tool) + " is missing";
      }
    }
    return {};
  }

  // Makes each of folders (mode 0777, owned by nobody), then listens on
  // socket_path; record_file gets what clients send. Every path must be
  // reachable by nobody.
  OtherUserListener(const std::filesystem::path& socket_path,
                    const std::filesystem::path& record_file,
                    const std::vector<std::filesystem::path>& folders = {})
      : record_(record_file) {
    std::string script =
        "import os, socket, sys\n"
        "for d in sys.argv[3:]:\n"
        "    os.mkdir(d); os.chmod(d, 0o777)\n"
        "s = socket.socket(socket.AF_UNIX)\n"
        "s.bind(sys.argv[1]); os.chmod(sys.argv[1], 0o777); s.listen(16)\n"
        "open(sys.argv[2], 'wb').close()\n"
        "while True:\n"
        "    c, _ = s.accept(); c.settimeout(2)\n"
        "    try:\n"
        "        d = c.recv(65536)\n"
        "    except OSError:\n"
        "        d = b''\n"
        "    open(sys.argv[2], 'ab').write(d); c.sendall(b'ok\\n'); c.close()\n";
    std::vector<std::string> args = {"/usr/bin/setpriv",
                                     "--reuid=65534",
                                     "--regid=65534",
                                     "--clear-groups",
                                     "/usr/bin/python3",
                                     "-c",
                                     script,
                                     socket_path.string(),
                                     record_file.string()};
    for (const auto& folder : folders) {
      args.push_back(folder.string());
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      std::vector<char*> argv;
      for (auto& arg : args) {
        argv.push_back(arg.data());
      }
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    for (int i = 0; i < 200 && !std::filesystem::exists(record_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~OtherUserListener() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  OtherUserListener(const OtherUserListener&) = delete;
  OtherUserListener& operator=(const OtherUserListener&) = delete;

  bool listening() const { return std::filesystem::exists(record_); }
  std::string received() const {
    std::ifstream in(record_, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

 private:
  std::filesystem::path record_;
  pid_t pid_ = -1;
};

// A folder in /tmp that every user may make files in (as /tmp itself), removed
// at the end.
class SharedTemporaryFolder {
 public:
  SharedTemporaryFolder() {
    char pattern[] = "/tmp/quellwin-shared-XXXXXX";
    path_ = ::mkdtemp(pattern);
    std::filesystem::permissions(path_,
                                 std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
  }
  ~SharedTemporaryFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  SharedTemporaryFolder(const SharedTemporaryFolder&) = delete;
  SharedTemporaryFolder& operator=(const SharedTemporaryFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace quellwin::test

// scourling [package]: the uninstall step. The built scourling program runs, as a
// real process, in a scratch copy of the program folder; the command prints what
// it removed and what remains. Nothing of the script's own folder is touched.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "platform/headless/sim/sim_commands.h"

extern char** environ;

namespace quellwin::sim {

namespace {

namespace fs = std::filesystem;

bool IsProgram(const fs::directory_entry& entry) {
  std::error_code error;
  return entry.is_regular_file(error) &&
         (entry.status(error).permissions() & fs::perms::owner_exec) != fs::perms::none;
}

enum class EntryKind { Folder, Program, File };

// Every entry below folder by its relative name ("help/" for a folder).
std::map<std::string, EntryKind> Snapshot(const fs::path& folder) {
  std::map<std::string, EntryKind> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string name = entry.path().lexically_relative(folder).generic_string();
    if (entry.is_directory()) {
      entries[name + "/"] = EntryKind::Folder;
    } else {
      entries[name] = IsProgram(entry) ? EntryKind::Program : EntryKind::File;
    }
  }
  return entries;
}

// The script's program folder as it is now, with the package's programs beside it.
void CopyProgramFolder(SimWorld& world, const fs::path& to) {
  fs::copy(world.program_folder(), to, fs::copy_options::recursive);
  for (const auto& entry : fs::directory_iterator(world.package_folder())) {
    if (IsProgram(entry) && !fs::exists(to / entry.path().filename())) {
      fs::copy_file(entry.path(), to / entry.path().filename());
    }
  }
}

std::string ReadAll(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  return bytes.str();
}

// Runs program without arguments, its output caught in output_file; its exit status.
int RunProgram(const fs::path& program, const fs::path& output_file) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_file.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::string path = program.string();
  std::string name = program.filename().string();
  char* argv[] = {name.data(), nullptr};
  pid_t child = 0;
  const int failed = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    std::string message = "scourling: cannot start ";
    message.append(path).append(": ");
    message.append(std::error_code(failed, std::generic_category()).message());
    throw ScriptError(message);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      throw ScriptError("scourling: lost the process");
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

void AddScourlingCommand(CommandTable& table, SimWorld& world) {
  table["scourling"] = [&world](const Command& c) {
    c.Expect(0, 1);
    const bool pristine = c.count() == 1;
    if (pristine && c.arg(0) != "package") {
      throw ScriptError("scourling: nothing or package");
    }
    const fs::path built = world.package_folder() / "scourling";
    if (!fs::is_regular_file(built)) {
      throw ScriptError("scourling: no built scourling beside quellwin-sim");
    }
    const fs::path scratch = world.NewScratchFolder("uninstall");
    const fs::path folder = scratch / "program";
    if (pristine) {
      fs::copy(world.package_folder(), folder, fs::copy_options::recursive);
    } else {
      CopyProgramFolder(world, folder);
    }
    const auto before = Snapshot(folder);
    const fs::path output = scratch / "output";
    const int status = RunProgram(folder / "scourling", output);
    const std::string printed = ReadAll(output);
    const auto after = Snapshot(folder);

    std::ostream& out = world.out();
    out << "= exit code " << status << ", printed " << Quote(printed) << "\n";
    std::string programs_removed;
    for (const auto& [name, kind] : before) {
      const bool kept = after.count(name) > 0;
      // Other programs than scourling depend on the build; they are summed up.
      if (kind == EntryKind::Program && name != "scourling") {
        if (!kept) {
          programs_removed.append(" ").append(Quote(name));
        }
        continue;
      }
      out << "  " << (kept ? "kept " : "removed ") << Quote(name) << "\n";
    }
    out << "  other programs: " << (programs_removed.empty() ? "all kept" : "removed")
        << programs_removed << "\n";
    for (const auto& [name, kind] : after) {
      if (before.count(name) == 0) {
        out << "  new " << Quote(name) << "\n";
      }
    }
  };
}

}  // namespace quellwin::sim

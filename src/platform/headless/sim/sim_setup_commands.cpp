// Setup: the program folder and its files, the settings, and the facts each run
// starts with (another instance, the date, the random seed, the shell).

#include <fstream>
#include <system_error>

#include "platform/headless/sim/sim_commands.h"

namespace quellwin::sim {

namespace {

namespace fs = std::filesystem;

fs::path FolderFile(SimWorld& world, const std::string& name) {
  fs::path relative(name);
  if (relative.is_absolute() || name.find("..") != std::string::npos) {
    throw ScriptError("file names are relative to the program folder: " + name);
  }
  return world.program_folder() / relative;
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  // A file where a folder of the name should be is the script's mistake, not a
  // failure of the harness.
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  if (error) {
    throw ScriptError("cannot make the folder of " + file.string() + ": " + error.message());
  }
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!stream) {
    throw ScriptError("cannot write " + file.string());
  }
}

CalendarDate ParseDate(const std::string& text) {
  CalendarDate date;
  char dash1 = 0;
  char dash2 = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c%d", &date.year, &dash1, &date.month, &dash2, &date.day) !=
          5 ||
      dash1 != '-' || dash2 != '-') {
    throw ScriptError("a date is written YYYY-MM-DD: " + text);
  }
  return date;
}

}  // namespace

void AddSetupCommands(CommandTable& table, SimWorld& world) {
  // folder empty | folder package
  table["folder"] = [&world](const Command& c) {
    c.Expect(1, 1);
    if (c.arg(0) != "empty" && c.arg(0) != "package") {
      throw ScriptError("folder: empty or package");
    }
    world.UseFolder(c.arg(0) == "package");
  };
  // file NAME BYTES: the file holds exactly these bytes.
  table["file"] = [&world](const Command& c) {
    c.Expect(2, 2);
    WriteBytes(FolderFile(world, c.arg(0)), c.arg(1));
  };
  // lines NAME LINE...: each line ended by CR LF.
  table["lines"] = [&world](const Command& c) {
    c.Expect(1, 1000000);
    std::string bytes;
    for (std::size_t i = 1; i < c.count(); ++i) {
      bytes += c.arg(i) + "\r\n";
    }
    WriteBytes(FolderFile(world, c.arg(0)), bytes);
  };
  table["delete"] = [&world](const Command& c) {
    c.Expect(1, 1);
    std::error_code error;
    fs::remove_all(FolderFile(world, c.arg(0)), error);
  };
  table["setting"] = [&world](const Command& c) {
    c.Expect(3, 3);
    world.settings().Write(c.arg(0), c.arg(1), c.arg(2));
  };
  table["unset"] = [&world](const Command& c) {
    c.Expect(2, 2);
    world.settings().Remove(c.arg(0), c.arg(1));
  };
  // The facts below hold for the current run (when there is one) and every later one.
  table["other-instance"] = [&world](const Command& c) {
    c.Expect(1, 1);
    world.setup().other_instance = ParseYesNo(c.arg(0));
    if (world.has_run()) {
      world.platform().instance().SetOtherInstanceRunning(world.setup().other_instance);
    }
  };
  // date YYYY-MM-DD [SEPARATOR]
  table["date"] = [&world](const Command& c) {
    c.Expect(1, 2);
    world.setup().today = ParseDate(c.arg(0));
    if (c.count() > 1) {
      if (c.arg(1).size() != 1) {
        throw ScriptError("date: the separator is one character");
      }
      world.setup().date_separator = c.arg(1)[0];
    }
    if (world.has_run()) {
      world.platform().dates().SetToday(world.setup().today);
      world.platform().dates().SetSeparator(world.setup().date_separator);
    }
  };
  table["seed"] = [&world](const Command& c) {
    c.Expect(1, 1);
    world.setup().seed = static_cast<std::uint64_t>(ParseInteger(c.arg(0)));
    if (world.has_run()) {
      world.platform().random().Seed(world.setup().seed);
    }
  };
  // random V...: the next random numbers of the current run, in order.
  table["random"] = [&world](const Command& c) {
    c.Expect(1, 1000);
    for (std::size_t i = 0; i < c.count(); ++i) {
      const double value = ParseNumber(c.arg(i));
      if (value < 0 || value >= 1) {
        throw ScriptError("random: values lie in [0, 1)");
      }
      world.platform().random().Queue(value);
    }
  };
  table["shell-accepts"] = [&world](const Command& c) {
    c.Expect(1, 1);
    world.setup().shell_accepts = ParseYesNo(c.arg(0));
    if (world.has_run()) {
      world.platform().shell().SetAccept(world.setup().shell_accepts);
    }
  };
}

}  // namespace quellwin::sim

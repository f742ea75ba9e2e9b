// quellwin: the tray utility. Only wiring: the options, the hand-off of
// addresses to a running instance, then the desktop program.
//   quellwin [--log] [--settings FILE] [--profile DIR] [--browser-switch SWITCH]... [URL...]
//   quellwin --import-profile    copies the user's Chromium profile into the separate one
//   quellwin --help | --version

#include <QCoreApplication>
#include <iostream>
#include <string>

#include "core/program_folder.h"
#include "platform/desktop/address_handoff.h"
#include "platform/desktop/desktop_program.h"
#include "platform/desktop/profile_import.h"

namespace {

void PrintUsage(std::ostream& out) {
  out << "usage: quellwin [--log] [--settings FILE] [--profile DIR] "
         "[--browser-switch SWITCH]... [URL...]\n"
         "       quellwin --import-profile\n"
         "       quellwin --help | --version\n";
}

// A mistaken command line: the usage on standard error, and the status for a usage error.
int Usage() {
  PrintUsage(std::cerr);
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quellwin;
  desktop::ProgramOptions options;
  options.program_folder = OwnProgramFolder(argv[0]);
  QStringList given;
  bool import_profile = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      PrintUsage(std::cout);
      return 0;
    }
    if (arg == "--version") {
      std::cout << "quellwin " << QUELLWIN_VERSION << "\n";
      return 0;
    }
    if (arg == "--import-profile") {
      import_profile = true;
      continue;
    }
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--log") {
      options.log = true;
    } else if (arg == "--settings" || arg == "--profile" || arg == "--browser-switch") {
      const char* v = value();
      if (v == nullptr) {
        return Usage();
      }
      if (arg == "--settings") {
        options.settings_file = v;
      } else if (arg == "--profile") {
        options.browser_profile = QString::fromLocal8Bit(v);
      } else {
        options.browser_switches << QString::fromLocal8Bit(v);
      }
    } else if (arg.starts_with("--")) {
      return Usage();
    } else {
      given << QString::fromLocal8Bit(argv[i]);
    }
  }

  if (import_profile) {
    QCoreApplication core(argc, argv);
    desktop::ImportPlaces places = desktop::DefaultImportPlaces();
    if (!options.browser_profile.isEmpty()) {
      places.to = options.browser_profile.toStdString();
    }
    return desktop::ImportProfile(places, std::cout);
  }

  // No application object yet: the program makes it once its browser has
  // started, and the hand-over needs none.
  int refused = 0;
  for (const QString& address : given) {
    QString why;
    if (auto accepted = desktop::AcceptedAddress(address, &why)) {
      options.addresses << *accepted;
    } else {
      std::cerr << "quellwin: refused: " << why.toStdString() << "\n";
      ++refused;
    }
  }
  // A running instance takes the addresses; this one ends without a word.
  if (desktop::HandOver(options.addresses)) {
    return refused > 0 ? 1 : 0;
  }
  try {
    desktop::DesktopProgram program(options);
    return program.Run();
  } catch (const desktop::CannotRun& error) {
    std::cerr << "quellwin: " << error.what() << "\n";
    return 1;
  }
}

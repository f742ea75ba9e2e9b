// moviec: compiles a movie source (movies/*.movie) into a SWF file.
//   moviec SOURCE.movie OUT.swf [--manifest OUT.json]

#include <QGuiApplication>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "movie_compiler.h"
#include "movie_source.h"
#include "swf_file.h"

int main(int argc, char** argv) {
  // Font outlines need Qt's font machinery, not a display.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  // Qt wants a runtime folder; builds often run without a desktop session.
  if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
    const std::string runtime = "/tmp/moviec-runtime-" + std::to_string(getuid());
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }
  if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--manifest")) {
    std::cerr << "usage: moviec SOURCE.movie OUT.swf [--manifest OUT.json]\n";
    return 2;
  }
  QGuiApplication app(argc, argv);
  try {
    const moviec::MovieSource source = moviec::ParseMovieFile(argv[1]);
    const moviec::CompiledMovie movie = moviec::CompileMovie(source);
    swf::WriteMovieFile(argv[2], movie.swf);
    if (argc == 5) {
      std::ofstream manifest(argv[4], std::ios::trunc);
      manifest << movie.manifest_json;
      if (!manifest) {
        throw std::runtime_error(std::string("cannot write ") + argv[4]);
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "moviec: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

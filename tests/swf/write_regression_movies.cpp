// Writes the regression corpus: write_regression_movies FOLDER. The movies are
// committed in tests/swf/regression; after a change to hostile_movies.cpp run
//   build/dev/tests/write_regression_movies tests/swf/regression

#include <filesystem>
#include <fstream>
#include <iostream>

#include "hostile_movies.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_regression_movies FOLDER\n";
    return 2;
  }
  std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  for (const auto& [name, bytes] : swftest::RegressionMovies()) {
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::cerr << "cannot write " << (folder / name) << "\n";
      return 1;
    }
    std::cout << name << ": " << bytes.size() << " bytes\n";
  }
  return 0;
}

#include "conformance_case.h"

#include <QImage>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "swf_input_script.h"
#include "swf_player.h"
#include "swf_reader.h"
#include "swf_renderer.h"

namespace swftest {
namespace fs = std::filesystem;
using namespace quellwin::swf;

namespace {

std::string Trim(std::string s) {
  auto start = s.find_first_not_of(" \t\r");
  auto end = s.find_last_not_of(" \t\r");
  return start == std::string::npos ? "" : s.substr(start, end - start + 1);
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    lines.push_back(line);
  }
  return lines;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Pixels whose channels differ by more than `tolerance`.
long Outliers(const QImage& actual, const QImage& expected, int tolerance) {
  QImage a = actual.convertToFormat(QImage::Format_ARGB32);
  QImage e = expected.convertToFormat(QImage::Format_ARGB32);
  long count = 0;
  for (int y = 0; y < e.height(); ++y) {
    const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const QRgb* pe = reinterpret_cast<const QRgb*>(e.constScanLine(y));
    for (int x = 0; x < e.width(); ++x) {
      int d = std::max(
          {std::abs(qRed(pa[x]) - qRed(pe[x])), std::abs(qGreen(pa[x]) - qGreen(pe[x])),
           std::abs(qBlue(pa[x]) - qBlue(pe[x])), std::abs(qAlpha(pa[x]) - qAlpha(pe[x]))});
      if (d > tolerance) {
        ++count;
      }
    }
  }
  return count;
}

}  // namespace

CaseSpec ReadCaseSpec(const fs::path& dir, const fs::path& root) {
  CaseSpec spec;
  spec.dir = dir;
  spec.name = fs::relative(dir, root).generic_string();
  std::ifstream in(dir / "test.toml");
  if (!in) {
    throw std::runtime_error("cannot read " + (dir / "test.toml").string());
  }
  std::string section, line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') {
      continue;
    }
    if (line[0] == '[') {
      section = Trim(
          line.substr(line.find_first_not_of('['), line.find(']') - line.find_first_not_of('[')));
      if (section.rfind("image_comparisons.", 0) == 0) {
        spec.images.push_back({section.substr(18)});
      }
      continue;
    }
    auto eq = line.find('=');
    if (eq == std::string::npos) {
      continue;
    }
    std::string key = Trim(line.substr(0, eq));
    std::string value = Trim(line.substr(eq + 1));
    bool image = section.rfind("image_comparisons.", 0) == 0;
    if (section.empty()) {
      if (key == "num_frames" || key == "num_ticks") {
        spec.frames = std::stoi(value);
      } else if (key == "ignore") {
        spec.ignore = value == "true";
      } else if (key == "known_failure") {
        spec.known_failure = value == "true";
      } else if (key == "log_fetch") {
        spec.log_fetch = value == "true";
      }
    } else if (image) {
      ImageComparison& cmp = spec.images.back();
      if (key == "tolerance") {
        cmp.tolerance = std::stoi(value);
      } else if (key == "max_outliers") {
        cmp.max_outliers = std::stoi(value);
      } else if (key == "known_failure") {
        cmp.known_failure = value == "true";
      }
    } else if (section == "player_options" && key == "with_renderer") {
      spec.low_quality = value.find("\"low\"") != std::string::npos;
    }
  }
  return spec;
}

std::vector<CaseSpec> FindCases(const fs::path& root) {
  std::vector<CaseSpec> cases;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && entry.path().filename() == "test.toml") {
      cases.push_back(ReadCaseSpec(entry.path().parent_path(), root));
    }
  }
  std::sort(cases.begin(), cases.end(),
            [](const CaseSpec& a, const CaseSpec& b) { return a.name < b.name; });
  return cases;
}

CaseResult RunCase(const CaseSpec& spec) {
  CaseResult result;
  std::vector<std::string> lines;
  Player player;
  player.callbacks.on_trace = [&](const std::string& text) {
    for (const std::string& l : SplitLines(text + "\n")) {
      lines.push_back(l);
    }
  };
  if (spec.log_fetch) {
    player.callbacks.on_get_url = [&](const std::string& url, const std::string& target) {
      lines.push_back("Navigator::navigate_to_url:");
      lines.push_back("  URL: " + url);
      lines.push_back("  Target: " + target);
    };
  }
  LoadResult loaded = ReadSwfFile((spec.dir / "test.swf").string());
  player.Load(loaded);
  InputScript script;
  if (fs::exists(spec.dir / "input.json")) {
    script = ReadInputScript((spec.dir / "input.json").string());
  }
  for (int i = 0; i < spec.frames; ++i) {
    player.Tick();
    if (const auto* events = script.ForFrame(static_cast<std::size_t>(i))) {
      Deliver(player, *events);
    }
  }
  std::vector<std::string> expected = SplitLines(ReadText(spec.dir / "output.txt"));
  if (lines != expected) {
    std::size_t i = 0;
    while (i < lines.size() && i < expected.size() && lines[i] == expected[i]) {
      ++i;
    }
    result.failure = "trace line " + std::to_string(i + 1) + ": got \"" +
                     (i < lines.size() ? lines[i] : "<end>") + "\", want \"" +
                     (i < expected.size() ? expected[i] : "<end>") + "\"";
    return result;
  }
  for (const ImageComparison& cmp : spec.images) {
    if (cmp.known_failure) {
      continue;
    }
    QImage want(QString::fromStdString((spec.dir / (cmp.name + ".expected.png")).string()));
    if (want.isNull()) {
      result.failure = "cannot read " + cmp.name + ".expected.png";
      return result;
    }
    Renderer renderer;
    QImage got = renderer.RenderImage(player, want.width(), want.height(), {!spec.low_quality});
    long outliers = Outliers(got, want, cmp.tolerance);
    if (outliers > cmp.max_outliers) {
      result.failure = "picture " + cmp.name + ": " + std::to_string(outliers) +
                       " pixels off by more than " + std::to_string(cmp.tolerance) + " (allowed " +
                       std::to_string(cmp.max_outliers) + ")";
      return result;
    }
  }
  result.passed = true;
  return result;
}

}  // namespace swftest

#include "conformance_case.h"

// The cases' test.toml files use one form from the next TOML version (an
// inline table over several lines); the parser's switch for it is on here.
#define TOML_HEADER_ONLY 1
#define TOML_ENABLE_UNRELEASED_FEATURES 1
#include <toml++/toml.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "conformance_compare.h"
#include "conformance_socket.h"
#include "swf_input_script.h"
#include "swf_player.h"
#include "swf_reader.h"
#include "swf_renderer.h"

namespace swftest {
namespace fs = std::filesystem;
using namespace quellwin::swf;

namespace {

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

// Features a case may require; none of them is built into our player.
std::string MissingFeature(const toml::table& features) {
  for (const auto& [name, wanted] : features) {
    if (wanted.value_or(false)) {
      return std::string(name.str());
    }
  }
  return {};
}

// A subtest's filter, as far as the cases use it: `os = "NAME"` and
// `not(...)`; we run on Linux. Anything else holds.
bool FilterHolds(std::string filter) {
  filter.erase(std::remove(filter.begin(), filter.end(), ' '), filter.end());
  if (filter.rfind("not(", 0) == 0 && filter.back() == ')') {
    return !FilterHolds(filter.substr(4, filter.size() - 5));
  }
  if (filter.rfind("os=", 0) == 0) {
    return filter == "os=\"linux\"";
  }
  return true;
}

// `known_failure = true`, or a table of how the reference fails (it panics,
// or its output is not checked): either way it does not pass that run.
template <typename View>
bool KnownFailure(const View& node) {
  return node.is_table() || node.value_or(false);
}

void ReadImage(ImageComparison& cmp, const toml::table& table) {
  cmp.tolerance = table["tolerance"].value_or(0);
  cmp.max_outliers = table["max_outliers"].value_or(0L);
  if (const toml::array* checks = table["checks"].as_array()) {
    for (const toml::node& node : *checks) {
      if (const toml::table* check = node.as_table()) {
        cmp.checks.push_back(
            {(*check)["tolerance"].value_or(0), (*check)["max_outliers"].value_or(0L)});
      }
    }
  }
  if (cmp.checks.empty()) {
    cmp.checks.push_back({cmp.tolerance, cmp.max_outliers});
  }
  cmp.tolerance = cmp.checks.front().tolerance;
  cmp.max_outliers = cmp.checks.front().max_outliers;
  cmp.known_failure = KnownFailure(table["known_failure"]);
  if (auto trigger = table["trigger"].value<int>()) {
    cmp.trigger = *trigger;
  }
}

void ReadSpec(CaseSpec& spec, const toml::table& toml) {
  spec.frames = toml["num_frames"].value_or(toml["num_ticks"].value_or(1));
  spec.known_failure = KnownFailure(toml["known_failure"]);
  spec.log_fetch = toml["log_fetch"].value_or(false);
  if (toml["ignore"].value_or(false)) {
    spec.skip_reason = "the reference suite ignores it";
  }
  if (const toml::table* features = toml["required_features"].as_table()) {
    std::string missing = MissingFeature(*features);
    if (!missing.empty() && spec.skip_reason.empty()) {
      spec.skip_reason = "needs " + missing + ", which our player does not have";
    }
  }
  if (const toml::table* options = toml["player_options"].as_table()) {
    spec.low_quality = (*options)["with_renderer"]["quality"].value_or(std::string()) == "low";
    spec.viewport_width = (*options)["viewport_dimensions"]["width"].value_or(0.0);
    spec.viewport_height = (*options)["viewport_dimensions"]["height"].value_or(0.0);
  }
  if (const toml::table* approx = toml["approximations"].as_table()) {
    Approximations a;
    a.epsilon = (*approx)["epsilon"].value_or(0.0);
    a.bare_numbers = (*approx)["bare_numbers"].value_or(false);
    if (const toml::array* patterns = (*approx)["number_patterns"].as_array()) {
      for (const auto& p : *patterns) {
        a.number_patterns.push_back(p.value_or(std::string()));
      }
    }
    spec.approximations = a;
  }
  if (const toml::table* subtests = toml["subtests"].as_table()) {
    for (const auto& [name, node] : *subtests) {
      const toml::table* table = node.as_table();
      if (table == nullptr || !FilterHolds((*table)["filter"].value_or(std::string()))) {
        continue;
      }
      Subtest subtest;
      subtest.name = std::string(name.str());
      subtest.output_path = (*table)["output_path"].value_or(subtest.output_path);
      subtest.player_version = (*table)["player_options"]["version"].value<int>();
      subtest.known_failure = spec.known_failure || KnownFailure((*table)["known_failure"]);
      spec.subtests.push_back(subtest);
    }
  }
  if (spec.subtests.empty()) {
    spec.subtests.push_back({});
    spec.subtests.back().known_failure = spec.known_failure;
  }
  // The reference passes a case only when it passes every run of it.
  for (const Subtest& subtest : spec.subtests) {
    spec.known_failure = spec.known_failure || subtest.known_failure;
  }
  if (const toml::table* images = toml["image_comparisons"].as_table()) {
    for (const auto& [name, node] : *images) {
      ImageComparison cmp;
      cmp.name = std::string(name.str());
      if (const toml::table* table = node.as_table()) {
        ReadImage(cmp, *table);
      }
      spec.images.push_back(cmp);
    }
  }
}

// With QUELLWIN_CONFORMANCE_DUMP=FOLDER, each picture taken is written there
// with the reference's and a map of the differences (bright where they are
// far apart), to look at when a case fails.
void DumpPicture(const CaseSpec& spec, const ImageComparison& cmp, const QImage& got,
                 const QImage& want) {
  const char* folder = std::getenv("QUELLWIN_CONFORMANCE_DUMP");
  if (folder == nullptr || *folder == '\0') {
    return;
  }
  std::string stem = spec.name + "." + cmp.name;
  std::replace(stem.begin(), stem.end(), '/', '_');
  fs::path base = fs::path(folder) / stem;
  fs::create_directories(folder);
  QImage ours = got.convertToFormat(QImage::Format_ARGB32);
  QImage theirs = want.convertToFormat(QImage::Format_ARGB32);
  ours.save(QString::fromStdString(base.string() + ".got.png"));
  theirs.save(QString::fromStdString(base.string() + ".want.png"));
  if (ours.size() != theirs.size()) {
    return;
  }
  QImage map(ours.size(), QImage::Format_RGB32);
  std::ofstream listing(base.string() + ".diff.txt");
  int listed = 0;
  for (int y = 0; y < ours.height(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(ours.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(theirs.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(map.scanLine(y));
    for (int x = 0; x < ours.width(); ++x) {
      auto spread = [](int d) { return d == 0 ? 0 : std::min(255, 64 + std::abs(d) * 8); };
      int far =
          std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                    std::abs(qBlue(a[x]) - qBlue(b[x])), std::abs(qAlpha(a[x]) - qAlpha(b[x]))});
      if (far > cmp.tolerance && listed++ < 400) {
        listing << x << "," << y << " got " << qRed(a[x]) << " " << qGreen(a[x]) << " "
                << qBlue(a[x]) << " " << qAlpha(a[x]) << " want " << qRed(b[x]) << " "
                << qGreen(b[x]) << " " << qBlue(b[x]) << " " << qAlpha(b[x]) << "\n";
      }
      out[x] = qRgb(spread(qRed(a[x]) - qRed(b[x])) | spread(qAlpha(a[x]) - qAlpha(b[x])),
                    spread(qGreen(a[x]) - qGreen(b[x])), spread(qBlue(a[x]) - qBlue(b[x])));
    }
  }
  map.save(QString::fromStdString(base.string() + ".diff.png"));
}

CaseResult RunSubtest(const CaseSpec& spec, const Subtest& subtest);

}  // namespace

CaseSpec ReadCaseSpec(const fs::path& dir, const fs::path& root) {
  CaseSpec spec;
  spec.dir = dir;
  spec.name = fs::relative(dir, root).generic_string();
  spec.area = spec.name.substr(0, spec.name.find('/'));
  try {
    ReadSpec(spec, toml::parse_file((dir / "test.toml").string()));
  } catch (const toml::parse_error& e) {
    std::ostringstream reason;
    reason << "test.toml does not parse: " << e.description() << " (line " << e.source().begin.line
           << ")";
    spec.skip_reason = reason.str();
  }
  return spec;
}

std::vector<CaseSpec> FindCases(const fs::path& root, const std::string& area) {
  std::vector<CaseSpec> cases;
  if (!fs::is_directory(root / area)) {
    return cases;
  }
  for (const auto& entry : fs::recursive_directory_iterator(root / area)) {
    if (entry.is_regular_file() && entry.path().filename() == "test.toml") {
      cases.push_back(ReadCaseSpec(entry.path().parent_path(), root));
    }
  }
  std::sort(cases.begin(), cases.end(),
            [](const CaseSpec& a, const CaseSpec& b) { return a.name < b.name; });
  return cases;
}

CaseResult RunCase(const CaseSpec& spec) {
  if (!spec.skip_reason.empty()) {
    return {Outcome::Skip, spec.skip_reason};
  }
  std::string notes;
  for (const Subtest& subtest : spec.subtests) {
    CaseResult result = RunSubtest(spec, subtest);
    if (result.outcome != Outcome::Pass) {
      if (!subtest.name.empty()) {
        result.detail = "subtest " + subtest.name +
                        (subtest.known_failure && result.outcome == Outcome::Fail
                             ? " (the reference fails this one too)"
                             : "") +
                        ": " + result.detail;
      }
      return result;
    }
    notes += result.detail;
  }
  return {Outcome::Pass, notes};
}

namespace {

CaseResult RunSubtest(const CaseSpec& spec, const Subtest& subtest) {
  std::vector<std::string> lines;
  Player player;
  if (subtest.player_version) {
    player.player_version = *subtest.player_version;
  }
  player.callbacks.on_trace = [&](const std::string& text) {
    for (const std::string& l : SplitLines(text + "\n")) {
      lines.push_back(l);
    }
  };
  // Files a movie loads sit beside it; nothing outside the case folder is read.
  player.callbacks.on_fetch = [&spec](const std::string& url) -> std::optional<std::string> {
    if (url.empty() || url.find("..") != std::string::npos || url.find(':') != std::string::npos ||
        url.front() == '/') {
      return std::nullopt;
    }
    fs::path file = spec.dir / url.substr(0, url.find('?'));
    if (!fs::is_regular_file(file)) {
      return std::nullopt;
    }
    return ReadText(file);
  };
  if (spec.log_fetch) {
    player.callbacks.on_request = [&](const UrlRequest& request) {
      if (request.kind == UrlRequest::Kind::Navigate) {
        lines.push_back("Navigator::navigate_to_url:");
        lines.push_back("  URL: " + request.url);
        lines.push_back("  Target: " + request.target);
        if (!request.method.empty()) {
          lines.push_back("  Method: " + request.method);
          for (const auto& [name, value] : request.variables) {
            lines.push_back("  Param: " + name + "=" + value);
          }
        }
        return;
      }
      lines.push_back("Navigator::fetch:");
      lines.push_back("  URL: " + request.url);
      lines.push_back("  Method: " + request.method);
      if (!request.content_type.empty()) {
        lines.push_back("  Mime-Type: " + request.content_type);
        lines.push_back("  Body: " + request.body);
      }
    };
  }
  std::optional<ScriptedServer> server;
  if (fs::exists(spec.dir / "socket.json")) {
    try {
      server.emplace(spec.dir / "socket.json");
    } catch (const std::exception& e) {
      return {Outcome::Fail, e.what()};
    }
    server->Attach(player);
  }
  if (spec.log_fetch) {
    auto connect = std::move(player.callbacks.on_socket_connect);
    player.callbacks.on_socket_connect = [&lines, connect](int socket, const std::string& host,
                                                           int port) {
      lines.push_back("Navigator::connect_socket");
      lines.push_back("    Host: " + host + "; Port: " + std::to_string(port));
      if (connect) {
        connect(socket, host, port);
      }
    };
  }
  // fscommand("quit") ends the run, as it closes the reference player: the
  // frame it was given in finishes and no further frame runs.
  bool quit = false;
  player.callbacks.on_fs_command = [&quit](const std::string& command, const std::string&) {
    std::string lower = command;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    quit = quit || lower == "quit";
  };
  // The reference's file dialog: a filter described "debug-select-success"
  // picks files, anything else cancels.
  player.callbacks.on_file_dialog =
      [](const FileDialogRequest& request) -> std::optional<std::vector<std::string>> {
    for (const FileDialogRequest::Filter& filter : request.filters) {
      if (filter.description == "debug-select-success") {
        if (request.multiple) {
          return std::vector<std::string>{"test1.txt", "test2.txt", "test3.txt"};
        }
        return std::vector<std::string>{"test.txt"};
      }
    }
    return std::nullopt;
  };
  // The reference runs each movie as if from the root of a file system.
  player.SetUrl("file:///test.swf");
  player.viewport_width = spec.viewport_width;
  player.viewport_height = spec.viewport_height;
  player.Load(ReadSwfFile((spec.dir / "test.swf").string()));
  InputScript script;
  if (fs::exists(spec.dir / "input.json")) {
    try {
      script = ReadInputScript((spec.dir / "input.json").string());
    } catch (const std::exception& e) {
      return {Outcome::Fail, std::string("input.json: ") + e.what()};
    }
  }

  std::map<std::string, QImage> wanted;
  for (const ImageComparison& cmp : spec.images) {
    QImage want(QString::fromStdString((spec.dir / (cmp.name + ".expected.png")).string()));
    if (want.isNull()) {
      return {Outcome::Fail, "cannot read " + cmp.name + ".expected.png"};
    }
    wanted[cmp.name] = want;
  }
  std::map<std::string, QImage> taken;
  auto take = [&](const ImageComparison& cmp) {
    const QImage& want = wanted[cmp.name];
    Renderer renderer;
    taken[cmp.name] =
        renderer.RenderImage(player, want.width(), want.height(), {!spec.low_quality});
    DumpPicture(spec, cmp, taken[cmp.name], want);
  };
  for (int frame = 1; frame <= spec.frames && !quit; ++frame) {
    player.Tick();
    if (const auto* events = script.ForFrame(static_cast<std::size_t>(frame - 1))) {
      Deliver(player, *events);
    }
    if (server) {
      server->Advance(player);
    }
    for (const ImageComparison& cmp : spec.images) {
      if (cmp.trigger.value_or(spec.frames) == frame) {
        take(cmp);
      }
    }
  }
  // A run that quit early takes its pictures where it stopped.
  for (const ImageComparison& cmp : spec.images) {
    if (taken.count(cmp.name) == 0) {
      take(cmp);
    }
  }

  if (server && !server->error().empty()) {
    return {Outcome::Fail, "socket: " + server->error()};
  }
  // A few expected outputs were saved with CRLF line ends; the player's own
  // lines never hold a carriage return (a trace turns it into a line break).
  std::vector<std::string> expected = SplitLines(ReadText(spec.dir / subtest.output_path));
  for (std::string& line : expected) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
  }
  std::string trace_difference =
      CompareTrace(lines, expected, spec.approximations ? &*spec.approximations : nullptr);
  if (!trace_difference.empty()) {
    return {Outcome::Fail, trace_difference};
  }
  std::string notes;
  for (const ImageComparison& cmp : spec.images) {
    auto got = taken.find(cmp.name);
    if (got == taken.end()) {
      return {Outcome::Fail, "picture " + cmp.name + ": its frame is never reached"};
    }
    for (const ImageComparison::Check& check : cmp.checks) {
      ImageComparison one = cmp;
      one.tolerance = check.tolerance;
      one.max_outliers = check.max_outliers;
      PictureDifference d = ComparePicture(got->second, wanted[cmp.name], one.tolerance);
      if (d.size_differs || d.total() > one.max_outliers) {
        if (!cmp.known_failure) {
          return {Outcome::Fail, Describe(d, one)};
        }
        notes += " (" + Describe(d, one) + ", as for the reference player)";
        break;
      }
    }
  }
  return {Outcome::Pass, notes};
}

}  // namespace

}  // namespace swftest

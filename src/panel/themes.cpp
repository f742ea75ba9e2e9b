#include "panel/themes.h"

#include "core/settings.h"

namespace quellwin {
namespace {

constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

// The busy pointer for the whole screen while the folder is searched.
class BusyScope {
 public:
  explicit BusyScope(BusyPointer& busy) : busy_(busy) { busy_.SetBusy(true); }
  ~BusyScope() { busy_.SetBusy(false); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  BusyPointer& busy_;
};

}  // namespace

std::string QualifyPath(const std::string& path) {
  if (!path.empty() && path.back() == kSeparator) {
    return path;
  }
  return path + kSeparator;
}

std::string MovieInProgramFolder(const Themes& themes, const std::string& file_name) {
  return QualifyPath(themes.program_folder.string()) + file_name;
}

void FindMovieFiles(Themes& themes, const std::filesystem::path& folder,
                    const std::string& pattern) {
  auto& list = themes.lstSWF;
  const auto entries = themes.folders.Find(QualifyPath(folder.string()), pattern);
  if (entries.empty()) {
    return;
  }
  list.SetVisible(true);
  for (const auto& entry : entries) {
    if (!entry.is_directory) {
      list.AddItem(entry.name);
    }
  }
}

void ListThemeMovies(Themes& themes) {
  themes.lstSWF.Clear();
  BusyScope busy(themes.busy);
  FindMovieFiles(themes, themes.program_folder, kThemePattern);
}

void lstSWF_Click(Themes& themes) {
  ListBox& list = themes.lstSWF;
  const auto index = list.list_index();
  if (index < 0 || index >= list.count()) {
    return;
  }
  const auto name = list.item(index);
  themes.shkMain.SetMovie(MovieInProgramFolder(themes, name));
  SaveSetting(themes.settings, setting::kTheme, name);
  list.SetVisible(false);
}

}  // namespace quellwin

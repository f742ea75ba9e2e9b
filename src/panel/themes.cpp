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

std::string MovieInProgramFolder(Application& app, const std::string& file_name) {
  return QualifyPath(app.platform().program_folder.string()) + file_name;
}

void FindMovieFiles(Application& app, const std::filesystem::path& folder,
                    const std::string& pattern) {
  auto& list = *app.MainWindow().lstSWF;
  const auto entries = app.platform().folders.Find(QualifyPath(folder.string()), pattern);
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

void ListThemeMovies(Application& app) {
  app.MainWindow().lstSWF->Clear();
  BusyScope busy(app.platform().busy);
  FindMovieFiles(app, app.platform().program_folder, kThemePattern);
}

void lstSWF_Click(Application& app) {
  auto& main = app.MainWindow();
  const auto index = main.lstSWF->list_index();
  if (index < 0 || index >= main.lstSWF->count()) {
    return;
  }
  const auto name = main.lstSWF->item(index);
  main.shkMain->SetMovie(MovieInProgramFolder(app, name));
  SaveSetting(app.platform().settings, "Theme", "SWF", name);
  main.lstSWF->SetVisible(false);
}

}  // namespace quellwin

#pragma once
// The help window: the help movie, with a keyword list and a question list on
// coloured panels lying over it. Every list entry carries a frame label of the
// movie; choosing an entry runs that label.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <filesystem>
#include <functional>

#include "core/controls.h"
#include "core/desktop_facts.h"
#include "core/error_trap.h"
#include "core/movie.h"

namespace quellwin {

inline constexpr const char* kHelpCaption = "Tandrel Quellwin - Help";
inline constexpr const char* kHelpMovie = "help/tandrel_quellwin_help.swf";
inline constexpr const char* kHelpKeywordsFile = "help/keywords.txt";
inline constexpr const char* kHelpQuestionsFile = "help/questions.txt";

// What the help window needs of the program.
struct HelpNeeds {
  Toolkit& toolkit;
  Trap trap;
  std::filesystem::path program_folder;
};

class FrmHelp {
 public:
  explicit FrmHelp(HelpNeeds needs);
  ~FrmHelp();
  FrmHelp(const FrmHelp&) = delete;
  FrmHelp& operator=(const FrmHelp&) = delete;

  // Loads the window (movie, both lists) and shows it; a later call shows it
  // again. After the user has closed the window, the next call loads it anew.
  void Show();
  bool loaded() const { return loaded_; }

  // The movie's FSCommand: "cmdSearchHelp", "cmdShowMe", "cmdSearchBack".
  void shkHelp_FSCommand(const std::string& command, const std::string& args);
  void lblKeywords_Click();
  void lblQuestions_Click();
  void lstSearch_Click();
  void lstSearch_DblClick();
  void lstQuestions_DblClick();
  void txtSearch_Change();
  void txtSearch_GotFocus();
  void txtSearch_LostFocus();
  void AutoFind(TextBox& txtBox, ListBox& LstBox);

  std::unique_ptr<Window> window;
  std::unique_ptr<Movie> shkHelp;
  std::unique_ptr<Panel> tabKeywords;
  std::unique_ptr<Label> lblKeywords;
  std::unique_ptr<Panel> tabQuestions;
  std::unique_ptr<Label> lblQuestions;
  std::unique_ptr<Panel> picKeywords;
  std::unique_ptr<Label> Label1;
  std::unique_ptr<TextBox> txtSearch;
  std::unique_ptr<Label> Label2;
  std::unique_ptr<ListBox> lstSearch;
  std::unique_ptr<Panel> picQuestions;
  std::unique_ptr<Label> lblQ;
  std::unique_ptr<ListBox> lstQuestions;

  // Frame label of each list entry, at the entry's index.
  std::vector<std::string> mQuestionLabels;
  std::vector<std::string> mKeywordLabels;
  // 0 none chosen yet, 1 "Keyword Search", 2 "Questions to Answers".
  std::int16_t mCurrentTab = 0;
  bool mFindHit = false;

 private:
  void CreateControls();
  void DestroyControls();
  void Form_Load();
  void Form_Unload();
  void ShowKeywordTab();
  void ShowQuestionTab();
  void HidePanels();
  void RunLabel(const std::vector<std::string>& labels, std::int32_t index);

  HelpNeeds needs_;
  bool loaded_ = false;
};

// What F1 does: the panel movie moves to its help frame, the main window hides
// and the help window comes up.
struct HelpKey {
  DesktopFacts& desktop;
  Movie& shkMain;
  std::function<void()> hide_main_window;
  std::function<void()> show_help_window;
};

// The F1 part of each tmrObject tick.
void PollHelpKey(HelpKey& key);

}  // namespace quellwin

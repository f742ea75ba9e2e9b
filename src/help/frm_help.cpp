#include "help/frm_help.h"

#include <utility>

#include <algorithm>
#include <exception>

#include "core/desktop_facts.h"
#include "core/error_trap.h"
#include "core/program_folder.h"
#include "help/auto_find.h"
#include "help/help_files.h"

namespace quellwin {

namespace {

constexpr Rect kClientArea{0, 0, 7605, 9630};

// The raised tab sits 60 twips higher; the questions tab also grows.
constexpr std::int32_t kRaisedTop = 1830;
constexpr std::int32_t kLoweredTop = 1890;
constexpr std::int32_t kQuestionsLoweredHeight = 380;
constexpr std::int32_t kQuestionsRaisedHeight = 430;

constexpr std::int32_t kHelpFrame = 70;

std::string SelectedText(const ListBox& list) {
  const auto index = list.list_index();
  return index < 0 ? std::string() : list.item(index);
}

void SetBold(Label& label, bool bold) {
  FontSpec font = label.font();
  font.bold = bold;
  label.SetFont(font);
}

void SetTop(Control& control, std::int32_t top) {
  Rect rect = control.geometry();
  rect.top = top;
  control.SetGeometry(rect);
}

void SetTopAndHeight(Control& control, std::int32_t top, std::int32_t height) {
  Rect rect = control.geometry();
  rect.top = top;
  rect.height = height;
  control.SetGeometry(rect);
}

// Fills a list and its labels. The labels start as one empty entry and then hold
// one label per list entry, at the entry's index.
void FillList(ListBox& list, std::vector<std::string>& labels,
              const std::vector<HelpEntry>& entries) {
  labels.assign(1, std::string());
  std::size_t n = 0;
  for (const auto& entry : entries) {
    list.AddItem(entry.text);
    labels.resize(std::max(labels.size(), n + 1));
    labels[n] = entry.label;
    ++n;
  }
}

}  // namespace

FrmHelp::FrmHelp(HelpNeeds needs) : needs_(std::move(needs)) {}

FrmHelp::~FrmHelp() {
  DestroyControls();
}

void FrmHelp::CreateControls() {
  Toolkit& kit = needs_.toolkit;
  window = kit.CreateWindow(WindowKind::Help, "frmHelp", kHelpCaption);
  Rect size = window->geometry();
  size.width = kClientArea.width;
  size.height = kClientArea.height;
  window->SetGeometry(size);

  shkHelp = kit.CreateMovie(*window, "shkHelp", {45, 105, 7500, 9500});
  tabKeywords = kit.CreatePanel(*window, "", "tabKeywords", {225, 1830, 1665, 465}, "");
  lblKeywords =
      kit.CreateLabel(*window, "tabKeywords", "lblKeywords", {60, 60, 1545, 450}, "Keyword Search");
  tabQuestions = kit.CreatePanel(*window, "", "tabQuestions", {1935, 1905, 2115, 360}, "");
  lblQuestions = kit.CreateLabel(*window, "tabQuestions", "lblQuestions", {60, 75, 1995, 255},
                                 "Questions to Answers");
  picKeywords = kit.CreatePanel(*window, "", "picKeywords", {225, 2265, 5415, 2775}, "");
  // The labels span the panel: a font wider than the one the layout was made for
  // would cut the text off.
  Label1 = kit.CreateLabel(*window, "picKeywords", "Label1", {75, 150, 5235, 195},
                           "1. Type in the word(s) you want to find:");
  txtSearch = kit.CreateTextBox(*window, "picKeywords", "txtSearch", {60, 390, 5220, 285});
  Label2 = kit.CreateLabel(*window, "picKeywords", "Label2", {75, 795, 5235, 240},
                           "2. Click a topic, then click the 'Show Me' button.");
  lstSearch = kit.CreateListBox(*window, "picKeywords", "lstSearch", {75, 1050, 5235, 1620});
  picQuestions = kit.CreatePanel(*window, "", "picQuestions", {225, 5550, 5415, 2775}, "");
  lblQ = kit.CreateLabel(*window, "picQuestions", "lblQ", {105, 180, 5205, 195},
                         "1. Click a question, then click the 'Show Me' button.");
  lstQuestions = kit.CreateListBox(*window, "picQuestions", "lstQuestions", {90, 450, 5235, 2205});

  // The help movie names the panels' colours, legible with the lists' own.
  for (Panel* panel :
       {tabKeywords.get(), picKeywords.get(), tabQuestions.get(), picQuestions.get()}) {
    panel->SetWindowBackground();
  }
  HidePanels();

  shkHelp->on_fs_command = [this](const std::string& command, const std::string& args) {
    shkHelp_FSCommand(command, args);
  };
  lblKeywords->on_click = [this] { lblKeywords_Click(); };
  lblQuestions->on_click = [this] { lblQuestions_Click(); };
  lstSearch->on_click = [this] { lstSearch_Click(); };
  lstSearch->on_double_click = [this] { lstSearch_DblClick(); };
  lstQuestions->on_double_click = [this] { lstQuestions_DblClick(); };
  txtSearch->on_change = [this] { txtSearch_Change(); };
  txtSearch->on_got_focus = [this] { txtSearch_GotFocus(); };
  txtSearch->on_lost_focus = [this] { txtSearch_LostFocus(); };
  window->on_unload = [this] { Form_Unload(); };
}

void FrmHelp::DestroyControls() {
  // Children before the window that holds them.
  lstQuestions.reset();
  lblQ.reset();
  picQuestions.reset();
  lstSearch.reset();
  Label2.reset();
  txtSearch.reset();
  Label1.reset();
  picKeywords.reset();
  lblQuestions.reset();
  tabQuestions.reset();
  lblKeywords.reset();
  tabKeywords.reset();
  shkHelp.reset();
  window.reset();
}

void FrmHelp::Show() {
  if (!loaded_) {
    // A closed window comes back with new controls: lists re-read, panels hidden.
    DestroyControls();
    mCurrentTab = 0;
    mFindHit = false;
    CreateControls();
    Form_Load();
    loaded_ = true;
  }
  window->SetVisible(true);
}

void FrmHelp::Form_Load() {
  Trapped(needs_.trap, " frmHelp Load Error.", [&] {
    Rect questions = picQuestions->geometry();
    questions.left = picKeywords->geometry().left;
    questions.top = picKeywords->geometry().top;
    picQuestions->SetGeometry(questions);

    shkHelp->SetMovie(ProgramFile(needs_.program_folder, kHelpMovie));
    shkHelp->SetScaleMode(2);
    shkHelp->SetStacking("below");
    shkHelp->SetWMode("Window");
    shkHelp->SetLoop(true);
    Rect movie = shkHelp->geometry();
    movie.height = 9500;
    movie.width = 7500;
    shkHelp->SetGeometry(movie);

    FillList(*lstSearch, mKeywordLabels, ReadHelpFile(needs_.program_folder / kHelpKeywordsFile));
    FillList(*lstQuestions, mQuestionLabels,
             ReadHelpFile(needs_.program_folder / kHelpQuestionsFile));
  });
}

void FrmHelp::Form_Unload() {
  loaded_ = false;
}

void FrmHelp::shkHelp_FSCommand(const std::string&, const std::string& args) {
  if (args == "cmdSearchHelp") {
    picQuestions->SetVisible(false);
    SetBold(*lblQuestions, false);
    SetBold(*lblKeywords, true);
    picKeywords->SetVisible(true);
    tabKeywords->SetVisible(true);
    tabQuestions->SetVisible(true);
    SetTopAndHeight(*tabQuestions, kLoweredTop, kQuestionsLoweredHeight);
    SetTop(*tabKeywords, kRaisedTop);
    mCurrentTab = 1;
  } else if (args == "cmdShowMe") {
    if (mCurrentTab == 1 && !SelectedText(*lstSearch).empty()) {
      RunLabel(mKeywordLabels, lstSearch->list_index());
    }
    if (mCurrentTab == 2 && !SelectedText(*lstQuestions).empty()) {
      RunLabel(mQuestionLabels, lstQuestions->list_index());
    }
  } else if (args == "cmdSearchBack") {
    HidePanels();
  }
}

void FrmHelp::ShowKeywordTab() {
  SetTop(*tabKeywords, kRaisedTop);
  SetTopAndHeight(*tabQuestions, kLoweredTop, kQuestionsLoweredHeight);
  SetBold(*lblKeywords, true);
  SetBold(*lblQuestions, false);
}

void FrmHelp::ShowQuestionTab() {
  SetTop(*tabKeywords, kLoweredTop);
  SetTopAndHeight(*tabQuestions, kRaisedTop, kQuestionsRaisedHeight);
  SetBold(*lblQuestions, true);
  SetBold(*lblKeywords, false);
}

void FrmHelp::lblKeywords_Click() {
  mCurrentTab = 1;
  picKeywords->SetVisible(true);
  picQuestions->SetVisible(false);
  ShowKeywordTab();
}

void FrmHelp::lblQuestions_Click() {
  mCurrentTab = 2;
  picKeywords->SetVisible(false);
  picQuestions->SetVisible(true);
  ShowQuestionTab();
}

void FrmHelp::HidePanels() {
  picKeywords->SetVisible(false);
  picQuestions->SetVisible(false);
  tabKeywords->SetVisible(false);
  tabQuestions->SetVisible(false);
}

void FrmHelp::RunLabel(const std::vector<std::string>& labels, std::int32_t index) {
  shkHelp->TCallLabel("/", labels.at(static_cast<std::size_t>(index)));
  HidePanels();
}

void FrmHelp::lstSearch_Click() {
  txtSearch->SetText(SelectedText(*lstSearch));
}

void FrmHelp::lstSearch_DblClick() {
  // Nothing is selected: there is no label to run.
  if (lstSearch->list_index() >= 0) {
    RunLabel(mKeywordLabels, lstSearch->list_index());
  }
}

void FrmHelp::lstQuestions_DblClick() {
  if (lstQuestions->list_index() >= 0) {
    RunLabel(mQuestionLabels, lstQuestions->list_index());
  }
}

void FrmHelp::txtSearch_Change() {
  AutoFind(*txtSearch, *lstSearch);
}

void FrmHelp::txtSearch_GotFocus() {
  mFindHit = true;
}

// With no entry selected the typed text stays: emptying it would scroll the list
// back to its top under a click that is on its way to a row of the found place.
void FrmHelp::txtSearch_LostFocus() {
  if (mFindHit && lstSearch->list_index() >= 0) {
    txtSearch->SetText(SelectedText(*lstSearch));
  }
}

void FrmHelp::AutoFind(TextBox& txtBox, ListBox& LstBox) {
  mFindHit = false;
  const std::string text = txtBox.text();
  if (text.empty()) {
    if (LstBox.count() > 0) {
      LstBox.SetTopIndex(0);
    }
    LstBox.SetListIndex(-1);
    return;
  }
  const std::int32_t found = FindEntryStartingWith(LstBox, text);
  if (found >= 0) {
    LstBox.SetTopIndex(found);
    mFindHit = true;
    return;
  }
  LstBox.SetListIndex(-1);
}

void PollHelpKey(HelpKey& key) {
  bool f1_down = false;
  try {
    f1_down = key.desktop.IsKeyDown(kVkF1);
  } catch (const std::exception&) {
    // A desktop fact that cannot be read counts as a key that is up.
    return;
  }
  if (!f1_down) {
    return;
  }
  key.shkMain.GotoFrame(kHelpFrame);
  key.hide_main_window();
  key.show_help_window();
}

}  // namespace quellwin

#include "program/main_window.h"

#include "browser/window_tracker.h"

namespace quellwin {
namespace {

const FontSpec kBoldTahoma{"Tahoma", 8.25, true};

// Lists and option controls lie over the movie, hidden until a command shows them.
const Rect kListArea{90, 1800, 6615, 2400};
const Rect kThemeListArea{80, 1800, 6615, 2400};

std::vector<MenuItem> TrayMenuItems() {
  std::vector<MenuItem> items = {
      {"Open Tandrel Quellwin"},
      {"-"},
      {"Add to Exception List"},
      {"-"},
      {"Reset Session Counter"},
      {"Sound"},
      {"-"},
      {"Help..."},
      {"About Tandrel Quellwin..."},
      {"-"},
      {"Exit"},
      {"Close this popup menu"},
  };
  items[0].bold = true;
  return items;
}

}  // namespace

FrmMain::FrmMain(Toolkit& toolkit)
    : window(toolkit.CreateWindow(WindowKind::Main, "frmMain", "Tandrel Quellwin")) {
  Window& w = *window;

  shkMain = toolkit.CreateMovie(w, "shkMain", {15, 45, 6750, 4410});
  shkMain->SetWMode("Window");
  shkMain->SetScaleMode(2);
  shkMain->SetStacking("below");
  shkMain->SetLoop(false);

  picStatusBar = toolkit.CreatePanel(w, "", "picStatusBar", {15, 4425, 6750, 660}, "");
  lblStatus = toolkit.CreateLabel(w, "picStatusBar", "lblStatus", {45, 60, 6660, 225}, "Status...");
  Line1 = toolkit.CreatePanel(w, "picStatusBar", "Line1", {45, 300, 6645, 15}, "");
  lblSession =
      toolkit.CreateLabel(w, "picStatusBar", "lblSession", {60, 375, 690, 195}, "Session:");
  lblHistorical =
      toolkit.CreateLabel(w, "picStatusBar", "lblHistorical", {5850, 375, 840, 195}, "Historical:");
  for (Label* label : {lblStatus.get(), lblSession.get(), lblHistorical.get()}) {
    label->SetFont(kBoldTahoma);
  }

  lstException = toolkit.CreateListBox(w, "", "lstException", kListArea);
  lstHistory = toolkit.CreateListBox(w, "", "lstHistory", kListArea);
  lstSWF = toolkit.CreateListBox(w, "", "lstSWF", kThemeListArea);
  for (ListBox* list : {lstException.get(), lstHistory.get(), lstSWF.get()}) {
    list->SetFont(kBoldTahoma);
    list->SetVisible(false);
  }

  fraOptions = toolkit.CreatePanel(w, "", "fraOptions", {150, 2265, 6390, 1935}, "On reminder...");
  fraOptions->SetVisible(false);
  chkShow = toolkit.CreateCheckBox(w, "fraOptions", "chkShow", {435, 300, 2790, 225},
                                   "Show Tandrel Quellwin ");
  chkIcon = toolkit.CreateCheckBox(w, "fraOptions", "chkIcon", {435, 690, 2790, 225},
                                   "Animate System Tray Icon");
  chkNavigate = toolkit.CreateCheckBox(w, "fraOptions", "chkNavigate", {435, 1035, 3615, 375},
                                       "Navigate to the following web address:");
  Label1 = toolkit.CreateLabel(w, "fraOptions", "Label1", {225, 1440, 480, 195}, "http://");
  txtURL = toolkit.CreateTextBox(w, "fraOptions", "txtURL", {735, 1410, 5415, 285});
  cmbReminder = toolkit.CreateComboBox(w, "", "cmbReminder", {180, 1740, 810, 315});
  cmbReminder->SetVisible(false);

  TrayX1 = toolkit.CreateTrayIcon(w, "TrayX1");
  tmrObject = toolkit.CreateTimer(w, "tmrObject", 1, true);
  tmrIcon = toolkit.CreateTimer(w, "tmrIcon", 100, false);
  tmrHeart = toolkit.CreateTimer(w, "tmrHeart", 100, false);
  tmrReminder = toolkit.CreateTimer(w, "tmrReminder", 1000, false);

  mPop = TrayMenuItems();
}

FrmMain::~FrmMain() = default;

}  // namespace quellwin

// The help window on Qt with the package's help files: the keyword search as a
// user types and clicks it, and its panels' labels whole.
#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>

#include "desktop_test.h"
#include "help/frm_help.h"
#include "platform/headless/headless_services.h"
#include "platform/qt/qt_toolkit.h"
#include "platform/qt/qt_window.h"

namespace quellwin::desktop_test {
namespace {

struct HelpWindowTest : DesktopTest {
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped()) {
      return;
    }
    kit = std::make_unique<qt::QtToolkit>(gate);
    help = std::make_unique<FrmHelp>(
        HelpNeeds{*kit, Trap{messages, program}, std::filesystem::path(QUELLWIN_PROGRAM_DIR)});
    help->Show();
    help->shkHelp_FSCommand("", "cmdSearchHelp");
    top = dynamic_cast<qt::QtWindow&>(*help->window).widget();
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
  }
  template <class T>
  T* Child(const char* name) const {
    return top->findChild<T*>(name);
  }

  EventGate gate;
  HeadlessMessageBoxes messages;
  HeadlessProgramControl program;
  std::unique_ptr<qt::QtToolkit> kit;
  std::unique_ptr<FrmHelp> help;
  QWidget* top = nullptr;
};

// Typing scrolls the list to the first entry that begins with the text (as far as
// the list scrolls); a click on that row then takes it, with the focus leaving the
// box on the way, and the list stays where it is.
TEST_F(HelpWindowTest, AClickOnTheRowTypingFoundTakesThatRow) {
  auto* search = Child<QLineEdit>("txtSearch");
  auto* list = Child<QAbstractItemView>("lstSearch");
  ASSERT_NE(search, nullptr);
  ASSERT_NE(list, nullptr);
  QTest::mouseClick(search, Qt::LeftButton);
  QTest::keyClicks(search, "exit");
  const std::int32_t scrolled = help->lstSearch->top_index();
  ASSERT_GT(scrolled, 0) << "scrolled towards the entry";
  std::int32_t exit_row = -1;
  for (std::int32_t i = 0; i < help->lstSearch->count(); ++i) {
    if (help->lstSearch->item(i) == "Exit") {
      exit_row = i;
    }
  }
  ASSERT_GE(exit_row, scrolled);
  const QModelIndex row = list->model()->index(exit_row, 0);
  ASSERT_TRUE(list->viewport()->rect().contains(list->visualRect(row).center())) << "shown";
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
  QApplication::processEvents();
  ASSERT_GE(help->lstSearch->list_index(), 0);
  EXPECT_EQ(help->lstSearch->item(help->lstSearch->list_index()), "Exit");
  EXPECT_EQ(search->text(), "Exit");
  EXPECT_EQ(help->lstSearch->top_index(), scrolled) << "the list stays where it was";
}

// Every label of the search panels shows its whole text, at the display's DPI
// (96, and 192 in a run of its own).
TEST_F(HelpWindowTest, TheSearchPanelsLabelsAreNotCutOff) {
  if (const char* dpi = std::getenv("QUELLWIN_TEST_DPI")) {
    ASSERT_EQ(top->logicalDpiX() * top->devicePixelRatio(), std::atoi(dpi))
        << "the display runs at the DPI asked for";
  }
  for (const char* name : {"Label1", "Label2", "lblQ", "lblKeywords", "lblQuestions"}) {
    SCOPED_TRACE(name);
    auto* label = Child<QLabel>(name);
    ASSERT_NE(label, nullptr);
    const QFontMetrics metrics(label->font());
    EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width());
  }
}

}  // namespace
}  // namespace quellwin::desktop_test

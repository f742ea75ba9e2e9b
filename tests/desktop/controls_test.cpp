// The Qt controls as the program uses them: list boxes with their errors,
// clicks and hostile lines; check boxes and text boxes with their handlers;
// the tip and help windows' captions, places and colours; a window closed from
// outside; dragging the main window; message boxes.
#include <QAbstractButton>
#include <QApplication>
#include <QListView>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "core/errors.h"
#include "desktop_test.h"
#include "platform/qt/qt_message_boxes.h"
#include "platform/qt/qt_toolkit.h"
#include "platform/qt/qt_units.h"
#include "platform/x11/x11_desktop_facts.h"
#include "x11_test_windows.h"

namespace quellwin::desktop_test {
namespace {

struct ControlsTest : DesktopTest {
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped()) {
      return;
    }
    facts = x11::X11DesktopFacts::Connect(BrowserMarkers{});
    ASSERT_NE(facts, nullptr);
    qt::WindowSystemHints hints;
    hints.outer_position = [this](WindowHandle w) { return facts->OuterPosition(w); };
    kit = std::make_unique<qt::QtToolkit>(gate, hints);
  }
  // Where the window is, as the program reads it back (from the X server).
  static QPoint Place(Window& window) { return qt::ToPixels(window.geometry()).topLeft(); }
  static QWidget* WidgetOf(Window& window) { return dynamic_cast<qt::QtWindow&>(window).widget(); }
  static QWidget* Child(Window& window, const char* name) {
    return WidgetOf(window)->findChild<QWidget*>(name);
  }

  EventGate gate;
  std::unique_ptr<x11::X11DesktopFacts> facts;
  std::unique_ptr<qt::QtToolkit> kit;
};

// Runs an action when the watched widget is pressed on.
class PressWatch final : public QObject {
 public:
  explicit PressWatch(std::function<void()> action) : action_(std::move(action)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress && !pressed) {
      pressed = true;
      action_();
    }
    return QObject::eventFilter(watched, event);
  }
  bool pressed = false;

 private:
  std::function<void()> action_;
};

int ErrorNumberOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const RuntimeError& error) {
    return static_cast<int>(error.number());
  }
  return 0;
}

TEST_F(ControlsTest, ListBoxIndexesFailAsTheProgramsListsDo) {
  auto window = kit->CreateWindow(WindowKind::Main, "frmMain", "Tandrel Quellwin");
  auto list = kit->CreateListBox(*window, "", "lstHistory", {90, 1800, 6615, 2400});
  for (const char* entry : {"http://a.example/", "http://b.example/", "http://c.example/"}) {
    list->AddItem(entry);
  }
  EXPECT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(1), "http://b.example/");
  EXPECT_EQ(list->item(3), "") << "outside the list: empty text";
  EXPECT_EQ(list->list_index(), -1);
  EXPECT_EQ(ErrorNumberOf([&] { list->RemoveItem(3); }), 5);
  EXPECT_EQ(ErrorNumberOf([&] { list->SetListIndex(-2); }), 5);
  EXPECT_EQ(ErrorNumberOf([&] { list->SetListIndex(3); }), 5);
  list->SetListIndex(2);
  EXPECT_EQ(list->list_index(), 2);
  list->RemoveItem(0);
  EXPECT_EQ(list->item(0), "http://b.example/");
  list->Clear();
  EXPECT_EQ(list->count(), 0);
  EXPECT_EQ(list->list_index(), -1);
  EXPECT_GT(list->MeasureTextWidth("WWWW"), list->MeasureTextWidth("iiii"));
  EXPECT_GT(list->VerticalScrollBarWidth(), 0);
}

TEST_F(ControlsTest, AClickOnAListRowRunsTheClickHandlerOnceTheIndexChanged) {
  auto window = kit->CreateWindow(WindowKind::Main, "frmMain", "Tandrel Quellwin");
  window->SetGeometry({0, 0, 6810, 5160});
  auto list = kit->CreateListBox(*window, "", "lstException", {90, 1800, 6615, 2400});
  list->AddItem("first");
  list->AddItem("second");
  std::vector<int> seen;
  list->on_click = [&] { seen.push_back(list->list_index()); };
  int double_clicks = 0;
  list->on_double_click = [&] { ++double_clicks; };
  window->SetVisible(true);
  auto* widget = dynamic_cast<QListView*>(Child(*window, "lstException"));
  ASSERT_NE(widget, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return widget->isVisible(); }));

  list->SetListIndex(0);
  EXPECT_TRUE(seen.empty()) << "the program's own selection is no click";
  const QPoint second = widget->visualRect(widget->model()->index(1, 0)).center();
  QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, second);
  EXPECT_EQ(seen, std::vector<int>{1});
  QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, second);
  EXPECT_EQ(seen, (std::vector<int>{1, 1})) << "a click on the selected row is a click too";
  QTest::mouseDClick(widget->viewport(), Qt::LeftButton, {}, second);
  EXPECT_EQ(double_clicks, 1);
}

TEST_F(ControlsTest, AHostileLongLineIsKeptWholeAndDrawnInPart) {
  auto window = kit->CreateWindow(WindowKind::Main, "frmMain", "Tandrel Quellwin");
  auto list = kit->CreateListBox(*window, "", "lstHistory", {90, 1800, 6615, 2400});
  const std::string line(1 << 20, 'x');
  list->AddItem(line);
  list->AddItem("caf\xe9");  // the files' single-byte text
  EXPECT_EQ(list->item(0), line);
  EXPECT_EQ(list->item(1), "caf\xe9");
  auto* widget = dynamic_cast<QListView*>(Child(*window, "lstHistory"));
  ASSERT_NE(widget, nullptr);
  auto shown = [&](int row) { return widget->model()->index(row, 0).data().toString(); };
  EXPECT_LT(shown(0).size(), 4096);
  EXPECT_EQ(shown(1), QString::fromUtf8("caf\u00e9"));
}

TEST_F(ControlsTest, CheckBoxesAndTextBoxesRunTheirHandlersOnChangeOnly) {
  auto window = kit->CreateWindow(WindowKind::Main, "frmMain", "Tandrel Quellwin");
  auto check = kit->CreateCheckBox(*window, "", "chkShow", {435, 300, 2790, 225}, "Show");
  auto text = kit->CreateTextBox(*window, "", "txtURL", {735, 1410, 5415, 285});
  int clicks = 0;
  int changes = 0;
  check->on_click = [&] { ++clicks; };
  text->on_change = [&] { ++changes; };
  check->SetChecked(true);
  check->SetChecked(true);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(check->checked());
  text->SetText("www.example.com");
  text->SetText("www.example.com");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(text->text(), "www.example.com");
}

TEST_F(ControlsTest, TipAndHelpWindowsHaveTheirCaptionsPlacesAndColours) {
  auto tip = kit->CreateWindow(WindowKind::Tip, "frmTip", "Tandrel Quellwin - Tip of the Day");
  Rect size = tip->geometry();
  size.width = 5415;
  size.height = 3285;
  tip->SetGeometry(size);
  QWidget* tip_widget = WidgetOf(*tip);
  EXPECT_EQ(tip_widget->windowTitle(), "Tandrel Quellwin - Tip of the Day");
  EXPECT_EQ(tip_widget->size(), QSize(361, 219));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_NEAR(tip_widget->pos().x() + 361 / 2, screen.center().x(), 1) << "centred";
  EXPECT_NEAR(tip_widget->pos().y() + 219 / 2, screen.center().y(), 1) << "centred";

  auto help = kit->CreateWindow(WindowKind::Help, "frmHelp", "Tandrel Quellwin - Help");
  help->SetGeometry({0, 0, 7605, 9630});
  auto tab = kit->CreatePanel(*help, "", "tabKeywords", {225, 1830, 1665, 465}, "");
  auto label =
      kit->CreateLabel(*help, "tabKeywords", "lblKeywords", {60, 60, 1545, 450}, "Keyword Search");
  tab->SetBackground({0, 255, 0});
  help->SetVisible(true);
  QWidget* tab_widget = Child(*help, "tabKeywords");
  ASSERT_TRUE(WaitUntil([&] { return tab_widget->isVisible(); }));
  EXPECT_EQ(WidgetOf(*help)->windowTitle(), "Tandrel Quellwin - Help");
  EXPECT_EQ(WidgetOf(*help)->size(), QSize(507, 642));
  EXPECT_EQ(tab_widget->grab().toImage().pixel(2, 2), qRgb(0, 255, 0));
  EXPECT_EQ(Child(*help, "lblKeywords")->parentWidget(), tab_widget);
  EXPECT_EQ(Child(*help, "lblKeywords")->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(ControlsTest, AWindowClosedFromOutsideRunsItsNotificationsThenTheToolkitsHook) {
  auto window = kit->CreateWindow(WindowKind::Main, "frmMain", "Tandrel Quellwin");
  std::vector<std::string> order;
  window->on_query_close = [&] { order.push_back("query close"); };
  window->on_unload = [&] { order.push_back("unload"); };
  kit->on_window_closed_from_outside = [&](qt::QtWindow& closed) {
    order.push_back("closed " + closed.name());
  };
  window->SetVisible(true);
  WidgetOf(*window)->close();  // what the window manager's close asks of Qt
  EXPECT_EQ(order, (std::vector<std::string>{"query close", "unload", "closed frmMain"}));
  EXPECT_FALSE(window->visible());

  order.clear();
  auto tip = kit->CreateWindow(WindowKind::Tip, "frmTip", "Tip");
  tip->on_unload = [&] { order.push_back("unload"); };
  tip->Close();  // the program's own close runs the notifications, no hook
  EXPECT_EQ(order, std::vector<std::string>{"unload"});
}

TEST_F(ControlsTest, TheMainWindowFollowsAPointerDrag) {
  auto window = kit->CreateWindow(WindowKind::Main, "frmMain", "Tandrel Quellwin");
  window->SetGeometry({1500, 1500, 6810, 5160});
  window->SetVisible(true);
  QWidget* widget = WidgetOf(*window);
  // Qt maps the press to the screen with its own record of where the window is, which lags the
  // server's under load; a drag started before the two agree hands the window manager a wrong
  // grab point.
  ASSERT_TRUE(WaitUntil([&] {
    return widget->windowHandle() != nullptr && widget->windowHandle()->isExposed() &&
           Place(*window) == QPoint(100, 100) &&
           widget->frameGeometry().topLeft() == QPoint(100, 100);
  })) << Place(*window).x()
      << "," << Place(*window).y() << " qt " << widget->frameGeometry().x() << ","
      << widget->frameGeometry().y() << " inner " << widget->geometry().x() << ","
      << widget->geometry().y();
  // As cmdMove does: the press on the window asks for the drag.
  PressWatch press([&] { window->BeginDrag(); });
  widget->installEventFilter(&press);
  ASSERT_TRUE(Xdotool("mousemove 150 150 mousedown 1"));
  ASSERT_TRUE(WaitUntil([&] { return press.pressed; }));
  ASSERT_TRUE(Xdotool("mousemove 250 200 sleep 0.1 mousemove 350 250 sleep 0.1 mouseup 1"));
  EXPECT_TRUE(WaitUntil([&] { return Place(*window) == QPoint(300, 200); }))
      << "at " << Place(*window).x() << "," << Place(*window).y();
  EXPECT_EQ(window->geometry().left, 300 * 15);
  EXPECT_EQ(window->geometry().top, 200 * 15);
}

TEST_F(ControlsTest, WithoutTheWindowManagersMoveTheWindowFollowsThePointerItself) {
  auto window = kit->CreateWindow(WindowKind::Main, "frmMain", "Tandrel Quellwin");
  window->SetGeometry({1500, 1500, 6810, 5160});
  window->SetVisible(true);
  auto* widget = dynamic_cast<qt::WindowWidget*>(WidgetOf(*window));
  ASSERT_TRUE(WaitUntil([&] {
    return widget->windowHandle() != nullptr && widget->windowHandle()->isExposed() &&
           Place(*window) == QPoint(100, 100);
  }));
  ASSERT_TRUE(Xdotool("mousemove 150 150 mousedown 1"));
  WaitUntil([] { return false; }, 100);
  widget->FollowPointer(Place(*window));  // what BeginDrag falls back on
  ASSERT_TRUE(Xdotool("mousemove 200 180 sleep 0.1 mousemove 260 230 sleep 0.1 mouseup 1"));
  EXPECT_TRUE(WaitUntil([&] { return !widget->following_pointer(); }));
  EXPECT_TRUE(WaitUntil([&] { return Place(*window) == QPoint(210, 180); }));
}

TEST_F(ControlsTest, AMainWindowPlacedOffEveryScreenComesBackOntoOne) {
  auto window = kit->CreateWindow(WindowKind::Main, "frmMain", "Tandrel Quellwin");
  window->SetGeometry({3000, 1500, 6810, 5160});
  EXPECT_EQ(window->geometry(), (Rect{3000, 1500, 6810, 5160})) << "on the screen: as given";
  window->SetGeometry({-200000, 90000, 6810, 5160});
  const QRect placed = qt::ToPixels(window->geometry());
  EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(placed.topLeft()));
  EXPECT_EQ(placed.size(), QSize(454, 344));
}

TEST_F(ControlsTest, AnEndRaisedWhileTheMenuIsOpenStopsTheMenuNotTheProcess) {
  // The program stops every loop at its end; here the menu's own will do (a
  // stopped application loop would stop the tests' later ones as well).
  gate.on_end = [](int) {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      popup->close();
    }
  };
  auto window = kit->CreateWindow(WindowKind::Main, "frmMain", "Tandrel Quellwin");
  auto timer = kit->CreateTimer(*window, "tmrReminder", 20, true);
  timer->on_tick = [] { throw ProgramEnded(3); };  // an error trap fired meanwhile
  int chosen = 0;
  const bool delivered = gate.Deliver([&] {
    chosen = kit->ShowPopupMenu(*window, {{"Open Tandrel Quellwin"}, {"Exit"}}, 0);
  });
  EXPECT_EQ(chosen, -1);
  EXPECT_FALSE(delivered);
  EXPECT_TRUE(gate.ended());
  EXPECT_EQ(gate.exit_code(), 3);
}

TEST_F(ControlsTest, MessageBoxesHaveOnlyOkAndTheTitleTheyAreGiven) {
  qt::QtMessageBoxes boxes;
  boxes.AnswerNext();
  boxes.ShowOk("13 - Type mismatch frmMain Load Error.", "Tandrel Quellwin");
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "13 - Type mismatch frmMain Load Error.");

  QString title;
  int buttons = 0;
  QTimer::singleShot(100, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      return;
    }
    title = box->windowTitle();
    buttons = static_cast<int>(box->buttons().size());
    box->button(QMessageBox::Ok)->click();
  });
  boxes.ShowOk("53 - File not found", "Tandrel Quellwin");
  EXPECT_EQ(title, "Tandrel Quellwin");
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(boxes.shown().size(), 2u);
}

}  // namespace
}  // namespace quellwin::desktop_test

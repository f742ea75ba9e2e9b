// Where each page lies on the screen, as a headful browser's pages report it: the
// desktop's probe tells a press on the toolbar or tab strip (the browser's own
// parts) from a press in the page, inside the one X window they share.
#include <QProcess>
#include <QRegularExpression>

#include "pipe_fixture.h"

namespace quellwin::chromium::testing {
namespace {

using Place = DevToolsProtocol::Place;

std::string Xdotool(const QStringList& arguments) {
  QProcess xdotool;
  xdotool.start("xdotool", arguments);
  xdotool.waitForFinished(10000);
  return xdotool.readAllStandardOutput().trimmed().toStdString();
}

// The browser window's place on the X screen, straight from the server.
std::optional<ScreenRect> BrowserWindowOnScreen() {
  const std::string found = Xdotool({"search", "--onlyvisible", "--class", "chrom"});
  if (found.empty()) {
    return std::nullopt;
  }
  const auto id = QString::fromStdString(found.substr(0, found.find('\n')));
  const auto shell = QString::fromStdString(Xdotool({"getwindowgeometry", "--shell", id}));
  ScreenRect rect;
  for (const auto& line : shell.split('\n')) {
    const auto value = line.section('=', 1).toInt();
    if (line.startsWith("X=")) {
      rect.x = value;
    } else if (line.startsWith("Y=")) {
      rect.y = value;
    } else if (line.startsWith("WIDTH=")) {
      rect.width = value;
    } else if (line.startsWith("HEIGHT=")) {
      rect.height = value;
    }
  }
  return rect;
}

TEST_F(PipeLayerTest, APagesViewportTellsThePageFromTheToolbarAndTabStrip) {
  if (!qEnvironmentVariableIsSet("QUELLWIN_TEST_HEADFUL")) {
    GTEST_SKIP() << "a headless browser has no place on the screen";
  }
  server_.AddPage("/place.html", "<html><body style='margin:0'>page</body></html>");
  StartBrowser({Site("a.test") + "/place.html"});
  ASSERT_TRUE(WaitLoaded("/place.html"));
  auto page = WindowAt("/place.html");
  ASSERT_TRUE(page);
  ASSERT_TRUE(WaitUntil([&] { return page->place().has_value(); })) << "the page tells its place";
  const auto window = BrowserWindowOnScreen();
  ASSERT_TRUE(window);

  // Before any mouse event: the window's bounds, the toolbar and tab strip on
  // top. The X window also holds the frame's thin resize border.
  const ScreenRect viewport = page->place()->viewport;
  EXPECT_NEAR(viewport.x, window->x, 6);
  EXPECT_NEAR(viewport.y + viewport.height, window->y + window->height, 6);
  EXPECT_GT(viewport.y, window->y + 40) << "below the tab strip and the toolbar";
  EXPECT_LT(viewport.y, window->y + 200);
  EXPECT_NEAR(viewport.width, window->width, 12);

  // Real presses: the tab strip, the toolbar, then the middle of the page.
  const int middle = window->x + window->width / 2;
  const int toolbar_y = (window->y + viewport.y) / 2 + 10;
  for (const int y : {window->y + 12, toolbar_y}) {
    SCOPED_TRACE(y);
    Xdotool({"mousemove", QString::number(middle), QString::number(y), "click", "1"});
    EXPECT_EQ(protocol_->PlaceAt(middle, y), Place::BrowserParts);
  }
  const int page_y = viewport.y + viewport.height / 2;
  Xdotool({"mousemove", QString::number(middle), QString::number(page_y), "click", "1"});
  ASSERT_TRUE(WaitUntil([&] { return watcher_->record.mouse_downs > 0; })) << "the page's press";
  EXPECT_EQ(protocol_->PlaceAt(middle, page_y), Place::Page);
  // The press gives the viewport's corner exactly; it is where the bounds said.
  EXPECT_NEAR(page->place()->viewport.y, viewport.y, 2);
  EXPECT_EQ(protocol_->PlaceAt(middle, page->place()->viewport.y - 1), Place::BrowserParts);
  EXPECT_EQ(protocol_->PlaceAt(middle, page->place()->viewport.y), Place::Page);
  EXPECT_EQ(protocol_->PlaceAt(window->x + window->width + 5, page_y), Place::Unknown)
      << "beside the window";
}

}  // namespace
}  // namespace quellwin::chromium::testing

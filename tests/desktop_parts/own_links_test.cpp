// The program's own links: web addresses to the watched browser, mail to the
// desktop's handler, and one message box when no mail program answers. The
// handler's tools are small scripts of the test's own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "platform/desktop/own_links.h"

namespace quellwin::desktop {
namespace {

QCoreApplication& EventLoop() {
  static int argc = 1;
  static char name[] = "test_desktop_parts";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

class OwnLinksTest : public ::testing::Test {
 protected:
  void SetUp() override { EventLoop(); }
  // A script that prints its output and ends with code; it writes its
  // arguments, one a line, to a file of its own name.
  QString Tool(const std::string& name, const std::string& output, int code) {
    const std::string path = folder_.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << path << ".args'\n"
                        << (output.empty() ? "" : "echo '" + output + "'\n") << "exit " << code
                        << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return QString::fromStdString(path);
  }
  std::string ArgumentsOf(const QString& tool) {
    std::ifstream in(tool.toStdString() + ".args");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  OwnLinks Links(const QString& query, const QString& opener) {
    return OwnLinks(
        [this](const QString& address) {
          web_.push_back(address.toStdString());
          return web_answer_;
        },
        [this](const std::string& text) { told_.push_back(text); }, query, opener);
  }
  void RunEventsFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
  }

  QTemporaryDir folder_;
  std::vector<std::string> web_;
  bool web_answer_ = true;
  std::vector<std::string> told_;
};

TEST_F(OwnLinksTest, WebAddressesGoToTheWatchedBrowserAndNothingElseIsOpened) {
  const QString query = Tool("query", "mail.desktop", 0);
  const QString opener = Tool("opener", "", 0);
  OwnLinks links = Links(query, opener);
  EXPECT_TRUE(links.Open("http://www.tandrel.example/quellwin_themes.asp"));
  web_answer_ = false;  // the browser could not be started: told by the browser's own report
  EXPECT_FALSE(links.Open("https://a.example/list entry"));
  EXPECT_FALSE(links.Open("javascript:alert(1)"));
  EXPECT_FALSE(links.Open("file:///etc/passwd"));
  EXPECT_EQ(web_, (std::vector<std::string>{"http://www.tandrel.example/quellwin_themes.asp",
                                            "https://a.example/list entry"}));
  RunEventsFor(200);
  EXPECT_TRUE(told_.empty());
  EXPECT_EQ(ArgumentsOf(opener), "") << "the desktop's handler opened no web address";
}

TEST_F(OwnLinksTest, MailGoesToTheDesktopsHandlerAsItStands) {
  const QString opener = Tool("opener", "", 0);
  OwnLinks links = Links(Tool("query", "mail.desktop", 0), opener);
  const std::string mail =
      "mailto:support@tandrel.example?subject=Technical Support&body=Dear Tandrel:";
  EXPECT_TRUE(links.Open(mail));
  RunEventsFor(1000);
  EXPECT_EQ(ArgumentsOf(opener), mail + "\n");
  EXPECT_TRUE(told_.empty());
  EXPECT_TRUE(web_.empty());
}

TEST_F(OwnLinksTest, WhenNoMailProgramAnswersOneMessageBoxSaysSo) {
  const std::string mail = "mailto:support@tandrel.example?subject=Technical Support";
  struct Case {
    const char* name;
    std::string handler;  // what the query prints
    int opener_code;
    const char* opener;  // empty: the opener does not exist
  };
  const Case cases[] = {{"no handler set", "", 0, "opener"},
                        {"the handler fails", "mail.desktop", 3, "opener"},
                        {"no opener at all", "mail.desktop", 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    told_.clear();
    const QString opener =
        *c.opener == '\0' ? folder_.filePath("missing") : Tool(c.opener, "", c.opener_code);
    OwnLinks links = Links(Tool("query", c.handler, 0), opener);
    links.Open(mail);
    RunEventsFor(1000);
    ASSERT_EQ(told_.size(), 1u);
    EXPECT_NE(told_[0].find("support@tandrel.example"), std::string::npos) << told_[0];
  }
}

}  // namespace
}  // namespace quellwin::desktop

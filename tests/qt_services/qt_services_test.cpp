// The real services: what the shell hands on and what it refuses, the
// per-user lock with a crashed instance's lock taken over, a generator that
// differs from run to run, folder search without regard to letter case.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDate>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QSysInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>

#include "platform/qt/qt_services.h"
#include "platform/qt/qt_single_instance.h"
#include "url_recorder.h"

namespace quellwin::qt {
namespace {

struct ShellTest : ::testing::Test {
  void SetUp() override {
    for (const char* scheme : {"http", "https", "mailto", "file", "ftp", "javascript"}) {
      QDesktopServices::setUrlHandler(scheme, &recorder, "open");
    }
  }
  void TearDown() override {
    for (const char* scheme : {"http", "https", "mailto", "file", "ftp", "javascript"}) {
      QDesktopServices::unsetUrlHandler(scheme);
    }
  }
  UrlRecorder recorder;
  QtShell shell;
};

TEST_F(ShellTest, HandsOnWebAndMailAddressesAndRefusesEverythingElse) {
  struct Case {
    const char* address;
    bool opened;
  };
  const Case cases[] = {
      {"http://www.example.com/themes.htm", true},
      {"HTTPS://www.example.com/", true},
      {"mailto:support@example.com?subject=Technical%20Support", true},
      {"file:///etc/passwd", false},
      {"ftp://example.com/", false},
      {"javascript:alert(1)", false},
      {"/usr/bin/xterm", false},
      {"http://", false},
      {"", false},
  };
  for (const Case& c : cases) {
    recorder.opened.clear();
    EXPECT_EQ(shell.Open(c.address), c.opened) << c.address;
    EXPECT_EQ(recorder.opened.size(), c.opened ? 1u : 0u) << c.address;
  }
}

TEST(SingleInstance, OneLiveHolderAndACrashedOnesLockTakenOver) {
  QTemporaryDir runtime;
  const QString path = runtime.filePath("quellwin.lock");
  QtSingleInstance first(path);
  QtSingleInstance second(path);
  EXPECT_TRUE(first.Acquire());
  EXPECT_FALSE(second.Acquire()) << "a live instance is never displaced";

  // A lock left by a process that is gone, as a crash leaves it.
  const QString stale_path = runtime.filePath("stale.lock");
  const pid_t gone = ::fork();
  if (gone == 0) {
    ::_exit(0);
  }
  ::waitpid(gone, nullptr, 0);
  QFile stale(stale_path);
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write(QByteArray::number(gone) + "\n" + QCoreApplication::applicationName().toUtf8() +
              "\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  stale.close();
  QtSingleInstance after_crash(stale_path);
  EXPECT_TRUE(after_crash.Acquire());
}

TEST(RandomSource, ValuesInTheUnitIntervalAndNoTwoRunsAlike) {
  QtRandomSource one;
  QtRandomSource two;
  std::vector<double> a;
  std::vector<double> b;
  for (int i = 0; i < 64; ++i) {
    a.push_back(one.Next());
    b.push_back(two.Next());
  }
  EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](double v) { return v >= 0 && v < 1; }));
  EXPECT_NE(a, b);
  one.SeedFromClock();
  EXPECT_NE(one.Next(), a.front());
}

TEST(FolderSearch, FindsByPatternWithoutRegardToCase) {
  QTemporaryDir folder;
  for (const char* name : {"main.swf", "Slate.SWF", "notes.txt"}) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QtFolderSearch search;
  auto found = search.Find(folder.path().toStdString(), "*.swf");
  std::vector<std::string> names;
  for (const auto& entry : found) {
    names.push_back(entry.name);
    EXPECT_FALSE(entry.is_directory);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Slate.SWF", "main.swf"}));
  EXPECT_TRUE(search.Find("/no/such/folder", "*.swf").empty());
}

TEST(DateSource, TodayAndTheLocalesSeparator) {
  QtDateSource dates;
  const CalendarDate today = dates.Today();
  const QDate now = QDate::currentDate();
  EXPECT_EQ(today.year, now.year());
  EXPECT_EQ(today.month, now.month());
  EXPECT_EQ(today.day, now.day());
  struct Case {
    QLocale locale;
    char separator;
  };
  for (const Case& c :
       {Case{QLocale(QLocale::English, QLocale::UnitedStates), '/'},
        Case{QLocale(QLocale::German, QLocale::Germany), '.'},
        Case{QLocale(QLocale::Dutch, QLocale::Netherlands), '-'}, Case{QLocale::c(), '/'}}) {
    QLocale::setDefault(c.locale);
    EXPECT_EQ(dates.DateSeparator(), c.separator) << c.locale.name().toStdString();
  }
  QLocale::setDefault(QLocale::system());
}

}  // namespace
}  // namespace quellwin::qt

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);  // no display needed, also when listing
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

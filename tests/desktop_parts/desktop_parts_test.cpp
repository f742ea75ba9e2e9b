#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/desktop/address_handoff.h"
#include "platform/desktop/profile_import.h"
#include "support/other_user.h"

namespace quellwin::desktop {
namespace {
namespace fs = std::filesystem;

TEST(AcceptedAddress, OnlyWebAndFileAddressesComeFromOutside) {
  const struct {
    const char* given;
    const char* accepted;  // nullptr: refused
  } cases[] = {
      {"https://example.org/a?b=c", "https://example.org/a?b=c"},
      {"  http://example.org/  ", "http://example.org/"},
      {"example.org", "http://example.org"},
      {"file:///tmp/page.html", "file:///tmp/page.html"},
      {"/tmp/page.html", "file:///tmp/page.html"},
      {"javascript:alert(1)", nullptr},
      {"mailto:a@example.org", nullptr},
      {"data:text/html,<b>x</b>", nullptr},
      {"chrome://settings", nullptr},
      {"", nullptr},
      // Addresses that do not parse are refused, not mended into others.
      {"http://x\x01y.example/", nullptr},
      {"\x07\x1b[31mgarbage", nullptr},
      {"http://exa mple.org/", nullptr},
      {"http://", nullptr},
      {"HTTPS://Example.org/", "https://example.org/"},
  };
  for (const auto& c : cases) {
    QString why;
    const auto accepted = AcceptedAddress(QString::fromUtf8(c.given), &why);
    if (c.accepted == nullptr) {
      EXPECT_FALSE(accepted) << c.given << " -> " << accepted.value_or("").toStdString();
      EXPECT_FALSE(why.isEmpty()) << c.given;
    } else {
      ASSERT_TRUE(accepted) << c.given << ": " << why.toStdString();
      EXPECT_EQ(accepted->toStdString(), c.accepted) << c.given;
    }
  }
}

TEST(AcceptedAddress, ANulInsideIsRefused) {
  const QString given = QString::fromUtf8("http://x\0y.example/", 20);
  EXPECT_FALSE(AcceptedAddress(given)) << AcceptedAddress(given).value_or("").toStdString();
}

QCoreApplication& EventLoop() {
  static int argc = 1;
  static char name[] = "test_desktop_parts";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

int ConnectTo(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

class HandoffTest : public ::testing::Test {
 protected:
  HandoffTest() {
    EventLoop();
    char pattern[] = "/tmp/quellwin-handoff-test-XXXXXX";
    folder_ = ::mkdtemp(pattern);
  }
  ~HandoffTest() override { fs::remove_all(folder_); }
  fs::path folder_;
};

// Clients that connect and never send are dropped, so they cannot pile up.
TEST_F(HandoffTest, ClientsThatSayNothingAreDropped) {
  const QString path = QString::fromStdString((folder_ / "s.socket").string());
  AddressServer server([](const QStringList&) {}, path, 300);
  ASSERT_TRUE(server.Listen());
  std::vector<int> clients;
  for (int i = 0; i < 50; ++i) {
    clients.push_back(ConnectTo(path.toStdString()));
    ASSERT_GE(clients.back(), 0);
  }
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 1500) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  for (int fd : clients) {
    pollfd ready{fd, POLLIN, 0};
    char byte = 0;
    EXPECT_TRUE(::poll(&ready, 1, 0) == 1 && ::recv(fd, &byte, 1, 0) <= 0) << "still held";
    ::close(fd);
  }
}

// The hand-over is a plain client (it runs before the application object
// exists): the running instance's server takes the list as it was given; a
// socket file nobody listens on, or none at all, means no instance runs.
TEST_F(HandoffTest, ARunningInstanceTakesTheAddressesAndNoneIsNoAnswer) {
  const QString path = QString::fromStdString((folder_ / "s.socket").string());
  QStringList received;
  auto server = std::make_unique<AddressServer>(
      [&received](const QStringList& list) { received = list; }, path);
  ASSERT_TRUE(server->Listen());
  const QStringList given{"http://one.example/a?b=c", "file:///tmp/two.html"};
  std::atomic<int> answer = -1;
  std::thread client([&] { answer = HandOver(given, path) ? 1 : 0; });
  QElapsedTimer clock;
  clock.start();
  while (answer < 0 && clock.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  client.join();
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(received, given);

  // A crashed instance leaves its socket file behind.
  const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string stale_path = (folder_ / "stale.socket").string();
  std::strncpy(address.sun_path, stale_path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(stale);
  for (const auto& nobody : {stale_path, (folder_ / "none.socket").string()}) {
    EXPECT_FALSE(HandOver(given, QString::fromStdString(nobody))) << nobody;
  }
}

// A socket at the program's path that another user listens on gets nothing.
TEST_F(HandoffTest, AddressesAreHandedOnlyToAServerOfTheSameUser) {
  if (const std::string missing = test::OtherUserListener::Missing(); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  test::SharedTemporaryFolder shared;
  const fs::path socket = shared.path() / "quellwin.socket";
  test::OtherUserListener other(socket, shared.path() / "received");
  ASSERT_TRUE(other.listening());
  EXPECT_FALSE(HandOver({"http://visited.example/"}, QString::fromStdString(socket.string())));
  ::usleep(200 * 1000);
  EXPECT_EQ(other.received(), "");
}

class ProfileImportTest : public ::testing::Test {
 protected:
  ProfileImportTest() {
    char pattern[] = "/tmp/quellwin-import-test-XXXXXX";
    root_ = ::mkdtemp(pattern);
    places_ = {root_ / "chromium", root_ / "Quellwin" / "browser"};
  }
  ~ProfileImportTest() override { fs::remove_all(root_); }
  void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  void LockBy(const fs::path& profile, long pid) {
    std::array<char, 256> host{};
    ::gethostname(host.data(), host.size() - 1);
    fs::create_symlink(std::string(host.data()) + "-" + std::to_string(pid),
                       profile / "SingletonLock");
  }
  int Import() {
    out_.str("");
    return ImportProfile(places_, out_);
  }
  fs::path root_;
  ImportPlaces places_;
  std::ostringstream out_;
};

TEST_F(ProfileImportTest, CopiesTheProfileAndKeepsTheOldOne) {
  Write(places_.from / "Default" / "Bookmarks", "mine");
  LockBy(places_.from, 999999999);  // a lock left by a Chromium that is gone
  Write(places_.to / "Default" / "Bookmarks", "old");
  ASSERT_EQ(Import(), 0) << out_.str();
  std::ifstream bookmarks(places_.to / "Default" / "Bookmarks");
  std::string text;
  bookmarks >> text;
  EXPECT_EQ(text, "mine");
  EXPECT_FALSE(fs::is_symlink(places_.to / "SingletonLock")) << "the other browser's lock";
  EXPECT_NE(out_.str().find("kept as"), std::string::npos) << out_.str();
}

TEST_F(ProfileImportTest, RefusesWhileABrowserRunsOnEitherProfile) {
  Write(places_.from / "Default" / "Bookmarks", "mine");
  LockBy(places_.from, ::getpid());
  EXPECT_EQ(Import(), 1);
  EXPECT_NE(out_.str().find("Chromium is running"), std::string::npos) << out_.str();
  fs::remove(places_.from / "SingletonLock");
  Write(places_.to / "x", "");
  LockBy(places_.to, ::getpid());
  EXPECT_EQ(Import(), 1);
  EXPECT_NE(out_.str().find("Quellwin's browser is running"), std::string::npos) << out_.str();
}

TEST_F(ProfileImportTest, SaysWhenThereIsNothingToImport) {
  EXPECT_EQ(Import(), 1);
  EXPECT_NE(out_.str().find("no Chromium profile"), std::string::npos) << out_.str();
}

}  // namespace
}  // namespace quellwin::desktop

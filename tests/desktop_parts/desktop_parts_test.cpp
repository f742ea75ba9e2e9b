#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/desktop/address_handoff.h"
#include "platform/desktop/profile_import.h"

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
  };
  for (const auto& c : cases) {
    QString why;
    const auto accepted = AcceptedAddress(c.given, &why);
    if (c.accepted == nullptr) {
      EXPECT_FALSE(accepted) << c.given << " -> " << accepted->toStdString();
      EXPECT_FALSE(why.isEmpty()) << c.given;
    } else {
      ASSERT_TRUE(accepted) << c.given << ": " << why.toStdString();
      EXPECT_EQ(accepted->toStdString(), c.accepted) << c.given;
    }
  }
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

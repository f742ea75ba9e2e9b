// Web links, support mail and the gallery upload: what reaches the shell.

#include <gmock/gmock.h>

#include "core/encoding.h"
#include "core/error_trap.h"
#include "panel/links.h"
#include "support/test_program.h"

namespace quellwin::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

struct AddressCase {
  const char* given;
  const char* handed_on;  // "" when refused
};

class WebAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebAddressTest, OnlyWebAddressesAreHandedOn) {
  EXPECT_EQ(WebAddressFor(GetParam().given), GetParam().handed_on);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, WebAddressTest,
    ::testing::Values(
        // Bare domains from the Exception List get the scheme in front.
        AddressCase{"news.example.org", "http://news.example.org"},
        AddressCase{"example.org/a page?q=a:b", "http://example.org/a page?q=a:b"},
        AddressCase{"localhost:8080", "http://localhost:8080"},
        AddressCase{"example.org:8080/x", "http://example.org:8080/x"}, AddressCase{"", "http://"},
        // Web addresses pass unchanged, blanks and all.
        AddressCase{"http://example.org/a b", "http://example.org/a b"},
        AddressCase{"HTTPS://Example.org", "HTTPS://Example.org"},
        AddressCase{"http://", "http://"}, AddressCase{"http://http://x", "http://http://x"},
        // Blanks around an address are no part of it (not "http://  http://x").
        AddressCase{"  http://example.org/  ", "http://example.org/"},
        AddressCase{"\texample.org ", "http://example.org"}, AddressCase{"   ", "http://"},
        AddressCase{" file:///etc/passwd", ""},
        // Everything else is refused.
        AddressCase{"file:///etc/passwd", ""}, AddressCase{"javascript:alert(1)", ""},
        AddressCase{"JavaScript:alert(1)", ""}, AddressCase{"mailto:a@example.org", ""},
        AddressCase{"data:text/html,<b>x</b>", ""}, AddressCase{"ftp://example.org", ""},
        AddressCase{"about:blank", ""}, AddressCase{"C:\\Windows\\notepad.exe", ""},
        AddressCase{"c:80", ""}, AddressCase{"/etc/passwd", ""},
        AddressCase{"\\\\server\\share", ""}, AddressCase{"./run.sh", ""}, AddressCase{"~/x", ""},
        AddressCase{"--help", ""}, AddressCase{"-x http://a", ""}));

struct MailCase {
  const char* recipient;
  const char* subject;
  const char* body;
  const char* address;
};

class MailAddressTest : public ::testing::TestWithParam<MailCase> {};

TEST_P(MailAddressTest, BuildsTheMailtoAddressUnescaped) {
  const auto& c = GetParam();
  EXPECT_EQ(MailAddressFor(c.recipient, c.subject, c.body), c.address);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, MailAddressTest,
    ::testing::Values(MailCase{"a@example.org", "Hi there",
                               "Dear you:", "mailto:a@example.org?subject=Hi there&body=Dear you:"},
                      MailCase{"MAILTO:a@example.org", "S", "", "MAILTO:a@example.org?subject=S"},
                      MailCase{"MailTo:a@example.org", "", "", "MailTo:a@example.org"},
                      MailCase{"a@example.org", "", "B", "mailto:a@example.org?body=B"},
                      MailCase{"a@example.org", "", "", "mailto:a@example.org"},
                      MailCase{"", "", "", "mailto:"}, MailCase{"mail", "", "", "mailto:mail"},
                      MailCase{"-x", "", "", "mailto:-x"}));

TEST_F(MainWindowTest, SupportOpensTheMailWithoutWritingTheStatus) {
  main().lblStatus->SetText("kept");
  ASSERT_TRUE(Command("cmdSupport"));
  EXPECT_THAT(opened(), ElementsAre("mailto:support@tandrel.example?subject=Technical "
                                    "Support&body=Dear Tandrel:"));
  EXPECT_EQ(status(), "kept");
}

TEST_F(MainWindowTest, DownloadThemeOpensTheThemePage) {
  main().lblStatus->SetText("kept");
  ASSERT_TRUE(Command("cmdDownloadTheme"));
  EXPECT_THAT(opened(), ElementsAre("http://www.tandrel.example/quellwin_themes.asp"));
  EXPECT_EQ(status(), "kept");
}

TEST_F(MainWindowTest, GalleryUploadsTheEncodedIdentifierAndCount) {
  for (std::int32_t count : {0, 345, 2147483647}) {
    SCOPED_TRACE(count);
    state().gHistoricalCount = count;
    ASSERT_TRUE(Command("cmdGallery"));
    const std::string prefix = "http://www.tandrel.example/gallery_submission.asp?submission=";
    ASSERT_THAT(opened().back(), StartsWith(prefix));
    std::string encoded = opened().back().substr(prefix.size());
    EXPECT_EQ(state().gEncodedCount, encoded);
    std::string plain;
    ASSERT_TRUE(Run([&] { plain = decrypt(app().trap(), encoded); }));
    EXPECT_EQ(plain, "Quellwin|" + std::to_string(count));
    EXPECT_EQ(state().gHistoricalCount, count);
  }
}

TEST_F(MainWindowTest, AShellFailureIsIgnored) {
  headless().shell().SetAccept(false);
  main().lblStatus->SetText("kept");
  ASSERT_TRUE(Command("cmdDownloadTheme"));
  ASSERT_TRUE(Command("cmdSupport"));
  EXPECT_EQ(opened().size(), 2u);
  EXPECT_EQ(status(), "kept");
  EXPECT_THAT(messages(), IsEmpty());
}

TEST_F(MainWindowTest, HyperJumpRefusesAndSaysSo) {
  std::int32_t result = 0;
  ASSERT_TRUE(Run([&] { result = HyperJump(app().parts().links, "file:///etc/passwd"); }));
  EXPECT_EQ(result, kAddressRefused);
  EXPECT_THAT(opened(), IsEmpty());
  EXPECT_EQ(status(), kNotWebAddressText);
  ASSERT_TRUE(Run([&] { result = HyperJump(app().parts().links, "example.org"); }));
  EXPECT_EQ(result, kShellOpened);
  EXPECT_THAT(opened(), ElementsAre("http://example.org"));
}

TEST_F(MainWindowTest, OpenEmailTrapsItsOwnErrors) {
  headless().shell().SetOpenError(ErrorNumber::PathFileAccessError);
  EXPECT_FALSE(Run([&] { OpenEmail(app().parts().links, "a@example.org", "S", "B"); }));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "75 - Path/File access error mAPI OpenEmail Error.");
}

}  // namespace
}  // namespace quellwin::testing

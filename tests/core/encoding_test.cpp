#include "core/encoding.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_platform.h"

namespace quellwin {
namespace {

class EncodingTest : public ::testing::Test {
 protected:
  // Encodes with the random number drawn forced to draw.
  std::string Encrypt(std::string text, double draw = 0.5) {
    headless_.random().Queue(draw);
    const int draws = headless_.random().draws();
    std::string encoded = encrypt(trap(), headless_.random(), text);
    EXPECT_EQ(headless_.random().draws(), draws + 1) << "one draw for each text";
    return encoded;
  }
  std::string Decrypt(std::string text) { return decrypt(trap(), text); }
  Platform& platform() { return headless_.platform(); }
  Trap trap() { return {platform().messages, platform().program}; }

  HeadlessPlatform headless_{"/nonexistent"};
};

TEST_F(EncodingTest, EncodesFromTheEndWithAGrowingShift) {
  headless_.random().Queue(0);  // draws 20, halved: shift 10
  std::string text = "AB";
  EXPECT_EQ(encrypt(trap(), headless_.random(), text), "10;56;54;");  // 'B' - 10, 'A' - 11
  EXPECT_EQ(text, "BA");
  EXPECT_EQ(headless_.random().clock_seedings(), 1);
}

TEST_F(EncodingTest, StartingShiftHasTwoDigitsAndHalvesTiesToEven) {
  EXPECT_EQ(Encrypt("", 1.0 / 80 + 1e-9), "10;");  // draws 21: 10.5 gives 10
  EXPECT_EQ(Encrypt("", 3.0 / 80 + 1e-9), "12;");  // draws 23: 11.5 gives 12
  for (double next = 0; next < 1; next += 0.001) {
    const std::string encoded = Encrypt("7", next);
    const auto shift = std::stoi(encoded.substr(0, encoded.find(';')));
    EXPECT_GE(shift, 10);
    EXPECT_LE(shift, 99);
  }
}

TEST_F(EncodingTest, EveryByteValueRoundTrips) {
  std::string all;
  for (int code = 0; code < 256; ++code) {
    all += static_cast<char>(code);
  }
  for (double next : {0.0, 0.37, 0.999999}) {
    EXPECT_EQ(Decrypt(Encrypt(all, next)), all);
    for (char c : all) {
      EXPECT_EQ(Decrypt(Encrypt(std::string(1, c), next)), std::string(1, c));
    }
  }
  EXPECT_EQ(Decrypt(Encrypt("2147483647")), "2147483647");
  EXPECT_TRUE(headless_.messages().shown().empty());
}

TEST_F(EncodingTest, SmallCodesGiveNegativeFields) {
  EXPECT_EQ(Encrypt(std::string("\x01\x05", 2), 0), "10;-5;-10;");
  EXPECT_EQ(Decrypt("10;-5;-10;"), std::string("\x01\x05", 2));
}

TEST_F(EncodingTest, EmptyTextIsTheShiftAlone) {
  const std::string encoded = Encrypt("");
  ASSERT_EQ(encoded.size(), 3u);
  EXPECT_EQ(encoded.back(), ';');
  EXPECT_EQ(Decrypt(encoded), "");
}

TEST_F(EncodingTest, DecodingAcceptsAnyShiftAndConsumesItsArgument) {
  EXPECT_EQ(Decrypt("-5;70;"), "A");
  EXPECT_EQ(Decrypt("1000;-935;"), "A");
  EXPECT_EQ(Decrypt(" 10 ;55;"), "A");
  std::string text = "10;55;";
  EXPECT_EQ(decrypt(trap(), text), "A");
  EXPECT_EQ(text, "");
}

TEST_F(EncodingTest, ReverseStringLeavesItsArgument) {
  const std::string text = "abc";
  EXPECT_EQ(Reverse_String(trap(), text), "cba");
  EXPECT_EQ(Reverse_String(trap(), ""), "");
  EXPECT_EQ(text, "abc");
}

TEST_F(EncodingTest, UndecodableTextsEndTheProgramWithTheirMessage) {
  const struct {
    const char* encoded;
    const char* message;
  } cases[] = {
      {"12", "5 - Invalid procedure call or argument"},
      {"", "5 - Invalid procedure call or argument"},
      {";", "13 - Type mismatch"},
      {"10;56", "5 - Invalid procedure call or argument"},
      {"x;1;", "13 - Type mismatch"},
      {"40000;1;", "6 - Overflow"},
      {"10;abc;", "13 - Type mismatch"},
      {"10;;", "13 - Type mismatch"},
      {"10;250;", "5 - Invalid procedure call or argument"},
      {"10;-11;", "5 - Invalid procedure call or argument"},
      {"10;99999999999;", "6 - Overflow"},
  };
  for (const auto& c : cases) {
    HeadlessPlatform headless("/nonexistent");
    std::string text = c.encoded;
    EXPECT_THROW(decrypt(Trap{headless.platform().messages, headless.platform().program}, text),
                 ProgramEnded)
        << c.encoded;
    const auto& shown = headless.messages().shown();
    ASSERT_EQ(shown.size(), 1u) << c.encoded;
    EXPECT_EQ(shown[0].text, std::string(c.message) + " mEnDeCrypt decrypt Error.");
    EXPECT_TRUE(headless.program().ended());
  }
}

}  // namespace
}  // namespace quellwin

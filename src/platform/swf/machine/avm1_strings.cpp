/*
 * Converts script text between UTF-8 bytes and UTF-16 units, and builds printing, ordering and
 * case mapping on top. Utf16 is the decoder the string functions start from: PrintableText repairs
 * its units and encodes them again through Utf8, while CodePoints joins its surrogate pairs for
 * TextLess. Case mapping stands apart and looks up one unit at a time in sorted tables of runs.
 * Nothing here keeps mutable state, so calls may come in any order, and malformed input is carried
 * through as units instead of being refused.
 */
#include "avm1_strings.h"

namespace quellwin::swf {

// The lead byte tells how many continuation bytes must follow, and each of those adds six bits. A
// sequence that fails gives up only its first byte, so the loop always advances and picks up again
// at the next byte. A surrogate written as three bytes is let through as a lone unit: ED A0 80
// becomes 0xD800, which Utf8 turns back into the same bytes.
std::u16string Utf16(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    char32_t cp = c;
    std::size_t extra = 0;
    if (c >= 0xF0 && c < 0xF8) {
      cp = c & 0x07;
      extra = 3;
    } else if (c >= 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if (c >= 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    }
    if (c >= 0x80 && extra == 0) {
      out.push_back(c);  // a stray byte reads as Latin-1
      ++i;
      continue;
    }
    bool ok = true;
    for (std::size_t k = 1; k <= extra; ++k) {
      // The length test has to come first, so that a sequence cut off by the end of the text is
      // not read past it.
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    if (!ok) {
      // The bytes after a broken lead byte may be good text, so they are decoded afresh: C3 41
      // gives the two units 0x00C3 and 0x0041.
      out.push_back(c);
      ++i;
      continue;
    }
    i += extra + 1;
    if (cp >= 0x10000) {
      // Above 0xFFFF a character needs two units, each holding ten bits of what remains. For
      // 0x1F600 that is 0xF600, which splits into 0x3D and 0x200 and gives 0xD83D 0xDE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

// A surrogate with no partner is not dropped: it falls into the three-byte branch like other units
// below 0x10000, so half a pair, as left by cutting a string by units, survives being stored as
// UTF-8.
std::string Utf8(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      // Undoes the split made in Utf16: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      // The extra step of i passes over the low half.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      // Four, six and six bits from the top: 0x20AC becomes E2 82 AC.
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

namespace {

// Going through Utf16 makes malformed bytes read here just as they do elsewhere. A lone surrogate
// stays as one element with its own value.
std::u32string CodePoints(const std::string& text) {
  std::u16string units = Utf16(text);
  std::u32string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] < 0xE000) {
      // The low half is read by the increment itself, and the loop's own step then moves past the
      // pair.
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::string PrintableText(const std::string& text) {
  std::u16string units = Utf16(text);
  bool changed = false;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char16_t c = units[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] < 0xE000) {
      // Without this step the low half of a good pair would be met on the next turn and taken for
      // an unpaired one.
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      units[i] = 0xFFFD;
      changed = true;
    }
  }
  // Text with nothing to replace is returned byte for byte, and only a changed text is encoded
  // again.
  return changed ? Utf8(units) : text;
}

// Comparing UTF-16 units would misplace characters above 0xFFFF: 0x1F600 starts with the unit
// 0xD83D, which is less than 0xFF21, although the character itself is greater. Where one text is
// the beginning of the other, the shorter comes first.
bool TextLess(const std::string& a, const std::string& b) {
  return CodePoints(a) < CodePoints(b);
}

namespace {

// The player's case tables, as runs of units that map by the same offset
// (every unit, or every second one, from first to last).
struct CaseRun {
  // Both ends belong to the run. The offset is signed and can be large: 0x212A with -8383 gives
  // 0x006B.
  char16_t first;
  char16_t last;
  int delta;
  int stride;
};

// Runs must stay in rising order without overlap, because MapUnit stops at the first one that
// starts beyond the unit. A stride of 2 suits stretches where upper and lower case alternate: in
// 0x0100 to 0x012E, 0x0100 becomes 0x0101, while 0x0101 is left alone.
constexpr CaseRun kLowerRuns[] = {
    {0x0041, 0x005A, 32, 1},    {0x00C0, 0x00D6, 32, 1},    {0x00D8, 0x00DE, 32, 1},
    {0x0100, 0x012E, 1, 2},     {0x0130, 0x0130, -199, 1},  {0x0132, 0x0136, 1, 2},
    {0x0139, 0x0147, 1, 2},     {0x014A, 0x0176, 1, 2},     {0x0178, 0x0178, -121, 1},
    {0x0179, 0x017D, 1, 2},     {0x0181, 0x0181, 210, 1},   {0x0182, 0x0184, 1, 2},
    {0x0186, 0x0186, 206, 1},   {0x0187, 0x0187, 1, 1},     {0x0189, 0x018A, 205, 1},
    {0x018B, 0x018B, 1, 1},     {0x018E, 0x018E, 79, 1},    {0x018F, 0x018F, 202, 1},
    {0x0190, 0x0190, 203, 1},   {0x0191, 0x0191, 1, 1},     {0x0193, 0x0193, 205, 1},
    {0x0194, 0x0194, 207, 1},   {0x0196, 0x0196, 211, 1},   {0x0197, 0x0197, 209, 1},
    {0x0198, 0x0198, 1, 1},     {0x019C, 0x019C, 211, 1},   {0x019D, 0x019D, 213, 1},
    {0x019F, 0x019F, 214, 1},   {0x01A0, 0x01A4, 1, 2},     {0x01A6, 0x01A6, 218, 1},
    {0x01A7, 0x01A7, 1, 1},     {0x01A9, 0x01A9, 218, 1},   {0x01AC, 0x01AC, 1, 1},
    {0x01AE, 0x01AE, 218, 1},   {0x01AF, 0x01AF, 1, 1},     {0x01B1, 0x01B2, 217, 1},
    {0x01B3, 0x01B5, 1, 2},     {0x01B7, 0x01B7, 219, 1},   {0x01B8, 0x01B8, 1, 1},
    {0x01BC, 0x01BC, 1, 1},     {0x01C4, 0x01C4, 2, 1},     {0x01C5, 0x01C5, 1, 1},
    {0x01C7, 0x01C7, 2, 1},     {0x01C8, 0x01C8, 1, 1},     {0x01CA, 0x01CA, 2, 1},
    {0x01CB, 0x01DB, 1, 2},     {0x01DE, 0x01EE, 1, 2},     {0x01F1, 0x01F1, 2, 1},
    {0x01F2, 0x01F4, 1, 2},     {0x01F6, 0x01F6, -97, 1},   {0x01F7, 0x01F7, -56, 1},
    {0x01F8, 0x021E, 1, 2},     {0x0222, 0x0232, 1, 2},     {0x0386, 0x0386, 38, 1},
    {0x0388, 0x038A, 37, 1},    {0x038C, 0x038C, 64, 1},    {0x038E, 0x038F, 63, 1},
    {0x0391, 0x03AB, 32, 1},    {0x03D8, 0x03EE, 1, 2},     {0x03F4, 0x03F4, -60, 1},
    {0x0400, 0x040F, 80, 1},    {0x0410, 0x042F, 32, 1},    {0x0460, 0x0480, 1, 2},
    {0x048A, 0x04BE, 1, 2},     {0x04C1, 0x04C3, 1, 2},     {0x04C7, 0x04C7, 1, 1},
    {0x04CB, 0x04CB, 1, 1},     {0x04D0, 0x04F8, 1, 2},     {0x0531, 0x0556, 48, 1},
    {0x10A0, 0x10C5, 48, 1},    {0x1E00, 0x1E94, 1, 2},     {0x1EA0, 0x1EF8, 1, 2},
    {0x1F08, 0x1F0F, -8, 1},    {0x1F18, 0x1F1D, -8, 1},    {0x1F28, 0x1F2F, -8, 1},
    {0x1F38, 0x1F3F, -8, 1},    {0x1F48, 0x1F4D, -8, 1},    {0x1F59, 0x1F5F, -8, 2},
    {0x1F68, 0x1F6F, -8, 1},    {0x1F88, 0x1F8F, -8, 1},    {0x1F98, 0x1F9F, -8, 1},
    {0x1FA8, 0x1FAF, -8, 1},    {0x1FB8, 0x1FB9, -8, 1},    {0x1FBA, 0x1FBB, -74, 1},
    {0x1FBC, 0x1FBC, -9, 1},    {0x1FC8, 0x1FCB, -86, 1},   {0x1FCC, 0x1FCC, -9, 1},
    {0x1FD8, 0x1FD9, -8, 1},    {0x1FDA, 0x1FDB, -100, 1},  {0x1FE8, 0x1FE9, -8, 1},
    {0x1FEA, 0x1FEB, -112, 1},  {0x1FEC, 0x1FEC, -7, 1},    {0x1FF8, 0x1FF9, -128, 1},
    {0x1FFA, 0x1FFB, -126, 1},  {0x1FFC, 0x1FFC, -9, 1},    {0x2126, 0x2126, -7517, 1},
    {0x212A, 0x212A, -8383, 1}, {0x212B, 0x212B, -8262, 1}, {0x2160, 0x216F, 16, 1},
    {0x24B6, 0x24CF, 26, 1},    {0xFF21, 0xFF3A, 32, 1}};

// The same order is required here. This table is not the reverse of the lower one, since several
// units can share a capital: 0x0131 goes to 0x0049 and 0x017F to 0x0053, but lowering those gives
// 0x0069 and 0x0073. Raising and then lowering a unit may therefore not bring it back.
constexpr CaseRun kUpperRuns[] = {
    {0x0061, 0x007A, -32, 1},  {0x00E0, 0x00F6, -32, 1},  {0x00F8, 0x00FE, -32, 1},
    {0x00FF, 0x00FF, 121, 1},  {0x0101, 0x012F, -1, 2},   {0x0131, 0x0131, -232, 1},
    {0x0133, 0x0137, -1, 2},   {0x013A, 0x0148, -1, 2},   {0x014B, 0x0177, -1, 2},
    {0x017A, 0x017E, -1, 2},   {0x017F, 0x017F, -300, 1}, {0x0183, 0x0185, -1, 2},
    {0x0188, 0x0188, -1, 1},   {0x018C, 0x018C, -1, 1},   {0x0192, 0x0192, -1, 1},
    {0x0195, 0x0195, 97, 1},   {0x0199, 0x0199, -1, 1},   {0x01A1, 0x01A5, -1, 2},
    {0x01A8, 0x01A8, -1, 1},   {0x01AD, 0x01AD, -1, 1},   {0x01B0, 0x01B0, -1, 1},
    {0x01B4, 0x01B6, -1, 2},   {0x01B9, 0x01B9, -1, 1},   {0x01BD, 0x01BD, -1, 1},
    {0x01BF, 0x01BF, 56, 1},   {0x01C5, 0x01C5, -1, 1},   {0x01C6, 0x01C6, -2, 1},
    {0x01C8, 0x01C8, -1, 1},   {0x01C9, 0x01C9, -2, 1},   {0x01CB, 0x01CB, -1, 1},
    {0x01CC, 0x01CC, -2, 1},   {0x01CE, 0x01DC, -1, 2},   {0x01DD, 0x01DD, -79, 1},
    {0x01DF, 0x01EF, -1, 2},   {0x01F2, 0x01F2, -1, 1},   {0x01F3, 0x01F3, -2, 1},
    {0x01F5, 0x01F5, -1, 1},   {0x01F9, 0x021F, -1, 2},   {0x0223, 0x0233, -1, 2},
    {0x0253, 0x0253, -210, 1}, {0x0254, 0x0254, -206, 1}, {0x0256, 0x0257, -205, 1},
    {0x0259, 0x0259, -202, 1}, {0x025B, 0x025B, -203, 1}, {0x0260, 0x0260, -205, 1},
    {0x0263, 0x0263, -207, 1}, {0x0268, 0x0268, -209, 1}, {0x0269, 0x0269, -211, 1},
    {0x026F, 0x026F, -211, 1}, {0x0272, 0x0272, -213, 1}, {0x0275, 0x0275, -214, 1},
    {0x0280, 0x0280, -218, 1}, {0x0283, 0x0283, -218, 1}, {0x0288, 0x0288, -218, 1},
    {0x028A, 0x028B, -217, 1}, {0x0292, 0x0292, -219, 1}, {0x0345, 0x0345, 84, 1},
    {0x03AC, 0x03AC, -38, 1},  {0x03AD, 0x03AF, -37, 1},  {0x03B1, 0x03CB, -32, 1},
    {0x03CC, 0x03CC, -64, 1},  {0x03CD, 0x03CE, -63, 1},  {0x03D0, 0x03D0, -62, 1},
    {0x03D1, 0x03D1, -57, 1},  {0x03D5, 0x03D5, -47, 1},  {0x03D6, 0x03D6, -54, 1},
    {0x03D9, 0x03EF, -1, 2},   {0x03F0, 0x03F0, -86, 1},  {0x03F1, 0x03F1, -80, 1},
    {0x03F2, 0x03F2, -79, 1},  {0x03F5, 0x03F5, -96, 1},  {0x0430, 0x044F, -32, 1},
    {0x0450, 0x045F, -80, 1},  {0x0461, 0x0481, -1, 2},   {0x048B, 0x04BF, -1, 2},
    {0x04C2, 0x04C4, -1, 2},   {0x04C8, 0x04C8, -1, 1},   {0x04CC, 0x04CC, -1, 1},
    {0x04D1, 0x04F9, -1, 2},   {0x0561, 0x0586, -48, 1},  {0x1E01, 0x1E95, -1, 2},
    {0x1E9B, 0x1E9B, -59, 1},  {0x1EA1, 0x1EF9, -1, 2},   {0x1F00, 0x1F07, 8, 1},
    {0x1F10, 0x1F15, 8, 1},    {0x1F20, 0x1F27, 8, 1},    {0x1F30, 0x1F37, 8, 1},
    {0x1F40, 0x1F45, 8, 1},    {0x1F51, 0x1F57, 8, 2},    {0x1F60, 0x1F67, 8, 1},
    {0x1F70, 0x1F71, 74, 1},   {0x1F72, 0x1F75, 86, 1},   {0x1F76, 0x1F77, 100, 1},
    {0x1F78, 0x1F79, 128, 1},  {0x1F7A, 0x1F7B, 112, 1},  {0x1F7C, 0x1F7D, 126, 1},
    {0x1F80, 0x1F87, 8, 1},    {0x1F90, 0x1F97, 8, 1},    {0x1FA0, 0x1FA7, 8, 1},
    {0x1FB0, 0x1FB1, 8, 1},    {0x1FB3, 0x1FB3, 9, 1},    {0x1FBE, 0x1FBE, -7205, 1},
    {0x1FC3, 0x1FC3, 9, 1},    {0x1FD0, 0x1FD1, 8, 1},    {0x1FE0, 0x1FE1, 8, 1},
    {0x1FE5, 0x1FE5, 7, 1},    {0x1FF3, 0x1FF3, 9, 1},    {0x2170, 0x217F, -16, 1},
    {0x24D0, 0x24E9, -26, 1},  {0xFF41, 0xFF5A, -32, 1}};

// N is deduced from the table, so one loop serves both whatever their lengths. A unit that no run
// maps comes back unchanged.
template <std::size_t N>
char16_t MapUnit(const CaseRun (&runs)[N], char16_t c) {
  for (const CaseRun& run : runs) {
    if (c < run.first) {
      break;
    }
    // A unit inside a run but off its stride is not mapped. The scan then goes on to the next run,
    // which starts beyond the unit and ends the search.
    if (c <= run.last && (c - run.first) % run.stride == 0) {
      return static_cast<char16_t>(c + run.delta);
    }
  }
  return c;
}

}  // namespace

// Surrogate halves lie in no run of either table, so text can be mapped unit by unit without
// harming its pairs.
char16_t LowerUnit(char16_t c) {
  return MapUnit(kLowerRuns, c);
}

// One unit gives exactly one unit, so the length of a text never changes. A letter whose capital
// would take two, such as 0x00DF, has no run and stays as it is.
char16_t UpperUnit(char16_t c) {
  return MapUnit(kUpperRuns, c);
}

}  // namespace quellwin::swf

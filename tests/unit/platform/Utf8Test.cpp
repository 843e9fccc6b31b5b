/*
 * Tests the UTF-8 helpers: counting code points and UTF-16 units, encoding and decoding single
 * code points, and cutting text to a number of characters or UTF-16 units without splitting one.
 * Each broken byte counts, and decodes, as one replacement character.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace utf8 = plg::utf8;

TEST(Utf8, CountsCodePointsAndUtf16Units) {
  struct Case {
    std::string text;
    int codePoints;
    int utf16Units;
  } cases[] = {
      {"", 0, 0},
      {"abc", 3, 3},
      {"Líšeň", 5, 5},
      {"€→", 2, 2},
      {"a😀b", 3, 4},
      // Broken bytes count one each: a stray continuation byte, a cut sequence, an overlong
      // form and an encoded surrogate.
      {"\x80", 1, 1},
      {"a\xC5", 2, 2},
      {"\xC0\xAF", 2, 2},
      {"\xED\xA0\x80", 3, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8::PocetZnaku(c.text), c.codePoints) << c.text;
    EXPECT_EQ(utf8::PocetJednotekUtf16(c.text), c.utf16Units) << c.text;
  }
}

TEST(Utf8, DecodesAndEncodesEveryPlane) {
  for (const char32_t cp : {U'a', U'ř', U'€', U'😀', char32_t{0x10FFFF}}) {
    std::string text;
    utf8::Pridej(text, cp);
    std::size_t i = 0;
    EXPECT_EQ(utf8::Dalsi(text, i), cp);
    EXPECT_EQ(i, text.size());
  }
  std::string bad;
  // A surrogate code point is not encoded; Pridej writes the replacement character in its place.
  utf8::Pridej(bad, 0xD800);
  EXPECT_EQ(bad, "\xEF\xBF\xBD");
  std::size_t i = 0;
  // A lead byte followed by a byte that cannot continue it yields the replacement character and
  // advances by one byte only, so z is read next.
  EXPECT_EQ(utf8::Dalsi("\xC5z", i), utf8::kNahradniZnak);
  EXPECT_EQ(i, 1u);
}

TEST(Utf8, CutsNeverSplitACharacter) {
  EXPECT_EQ(utf8::PrvniZnaky("Líšeň", 3), "Líš");
  EXPECT_EQ(utf8::PrvniZnaky("ab", 5), "ab");
  EXPECT_EQ(utf8::PrvniZnaky("ab", -1), "");
  // The emoji takes two UTF-16 units, so a limit of 2 stops before it rather than split the pair.
  EXPECT_EQ(utf8::PrvniJednotkyUtf16("a😀b", 1), "a");
  EXPECT_EQ(utf8::PrvniJednotkyUtf16("a😀b", 2), "a");
  EXPECT_EQ(utf8::PrvniJednotkyUtf16("a😀b", 3), "a😀");
  EXPECT_EQ(utf8::PrvniJednotkyUtf16("a😀b", 9), "a😀b");
}

} // namespace

/*
 * Checks conversion between UTF-8 and single-byte code pages: a round trip through code page 1250,
 * one question mark for each character the page cannot hold, and that the ANSI conversion uses the
 * system code page.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage, CzechTextIn1250) {
  const std::string bytes = plg::Utf8ToCodePage("Žluťoučký kůň €", 1250);
  EXPECT_EQ(bytes, "\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2 \x80");
  EXPECT_EQ(plg::CodePageToUtf8(bytes, 1250), "Žluťoučký kůň €");
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks) {
  EXPECT_EQ(plg::Utf8ToCodePage("a\xE2\x98\x83"
                                "b\xF0\x9F\x93\xA6",
                                1250),
            "a?b?"); // snowman, parcel
  EXPECT_EQ(plg::Utf8ToCodePage("ř", 1252), "?");
}

TEST(CodePage, AnsiIsTheSystemCodePage) {
  const std::string text = "Dodací list č. 12";
  EXPECT_EQ(plg::Utf8ToAnsi(text), plg::Utf8ToCodePage(text, plg::SystemAnsiCodePage()));
}

} // namespace

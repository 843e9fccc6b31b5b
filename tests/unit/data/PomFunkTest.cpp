/*
 * Tests the SQL-literal and text helpers with fixed inputs and expected strings: quoting, date and
 * number literals, character removal, padding, number parsing, null handling, and UTF-8 aware
 * counting, cutting and case change. Each test calls the free functions directly and shares no
 * state with the others.
 */
#include "data/PomFunk.h"

#include <gtest/gtest.h>

namespace {

using namespace plg;

TEST(SqlLiterals, QuotingDoublesApostrophes) {
  EXPECT_EQ(plgQuotedStrN("O'Neil"), "N'O''Neil'");
  EXPECT_EQ(QuotedStr(""), "''");
  // Each of the two apostrophes doubles to two, making four, and the enclosing pair brings the
  // total to six.
  EXPECT_EQ(QuotedStr("''"), "''''''");
}

TEST(SqlLiterals, DatesAndNumbers) {
  EXPECT_EQ(plgDatumSQL(EncodeDate(2026, 3, 7)), "'20260307'");
  // A date of 0 counts as empty and gives NULL instead of a quoted literal.
  EXPECT_EQ(plgDatumSQL(0), "NULL");
  const TDateTime t = EncodeDateTime({2026, 12, 1, 8, 5, 9, 42});
  EXPECT_EQ(plgDatumCasSQL(t, true), "'20261201 08:05:09.042'");
  // The bool decides whether apostrophes wrap the literal; the last field, 42, shows as
  // milliseconds padded to three digits.
  EXPECT_EQ(plgDatumCasSQL(t, false), "20261201 08:05:09.042");
  EXPECT_EQ(plgDatumCasSQL(0, true), "NULL");
  EXPECT_EQ(plgFormatCisloSQL("%n", 1234567.5), "1234567.50");
  EXPECT_EQ(plgFormatCisloSQL("%.3f", -0.5), "-0.500");
  EXPECT_EQ(plgHexSQL(std::string("\x00\x1F\xAB", 3)), "0x001FAB");
}

TEST(SqlLiterals, RemovingCharactersKeepsThoseAbove255) {
  EXPECT_EQ(plgOdstranZnaky("a-b c\xC3\xA1", "- \xC3\xA1"), "abc"); // á is U+00E1
  // Listed characters up to 255 are removed, but č (U+010D) is kept even though it is listed,
  // because it lies above 255.
  EXPECT_EQ(plgOdstranZnaky("\xC4\x8D"
                            "x",
                            "\xC4\x8D"
                            "x"),
            "\xC4\x8D"); // č is U+010D
}

TEST(ValueFunctions, PaddingAndRepetition) {
  // A text longer than the width is cut to its first characters rather than padded, so 123456 at
  // width 5 gives 12345. In the third case č and ř count as one character each.
  EXPECT_EQ(DoplnZleva("123456", 5, "0"), "12345");
  EXPECT_EQ(DoplnZleva("42", 5, "0"), "00042");
  EXPECT_EQ(DoplnZleva("čř", 4, " "), "  čř");
  EXPECT_EQ(OpakujZnak(3, "="), "===");
  EXPECT_EQ(OpakujZnak(0, "="), "");
}

TEST(ValueFunctions, TextToNumber) {
  struct Case {
    const char* text;
    const char* def;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {" 1,5 ", "0", true, 1.5},   {"", "0", true, 0},       {"abc", "0", false, 0},
      {"-2.25", "0", true, -2.25}, {"1e3", "0", true, 1000}, {"1,5x", "0", false, 0},
      {"   ", "7", true, 7},       {"nan", "0", false, 0},   {"-inf", "0", false, 0},
      {"+-1", "0", false, 0},
  };
  // v starts at 99, so each case shows what is written to v. Failed texts such as nan, -inf or +-1
  // leave 0, and blank text takes the default, for example 7 for three spaces.
  for (const Case& c : cases) {
    double v = 99;
    EXPECT_EQ(TextNaCislo(c.text, c.def, v), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(v, c.value) << c.text;
  }
  EXPECT_EQ(CisloNaText(1.5), "1.5");
  EXPECT_EQ(CisloNaText(0.1), "0.1");
  EXPECT_EQ(CisloNaText(-3), "-3");
}

TEST(ValueFunctions, NullHandlingAndChoices) {
  EXPECT_EQ(NVL(Variant::Null(), Variant(5)).AsInteger(), 5);
  EXPECT_EQ(NVL(Variant(), Variant("x")).AsString(), "x");
  EXPECT_EQ(NVL(Variant(0), Variant(5)).AsInteger(), 0);
  EXPECT_TRUE(JePrazdne(Variant::Null()));
  EXPECT_FALSE(JePrazdne(Variant("")));
  EXPECT_EQ(IfThenStr(true, "a", "b"), "a");
  EXPECT_EQ(IfThenVar(false, Variant(1), Variant(2)).AsInteger(), 2);
  // Both \r\n and a lone \r become one replacement each, while a lone \n stays.
  EXPECT_EQ(NahradKonceRadku("a\r\nb\rc\nd", " "), "a b c\nd");
}

TEST(Characters, CountAndCutUtf8ByCharacter) {
  EXPECT_EQ(DelkaTextu("Příliš"), 6);
  EXPECT_EQ(LeveZnaky("Příliš", 3), "Pří");
  EXPECT_EQ(CastTextu("Příliš", 2, 2), "íl");
  EXPECT_EQ(Trim(" \t ab \r\n"), "ab");
  EXPECT_EQ(UpperCase("žluťoučký kůň"), "ŽLUŤOUČKÝ KŮŇ");
  EXPECT_EQ(LowerCase("ĽŠČŤŽÝÁÍÉ"), "ľščťžýáíé");
  EXPECT_TRUE(SameText("hvw_Doklady", "HVW_doklady"));
  EXPECT_TRUE(StartsText("hvw_", "HVW_x"));
  EXPECT_EQ(StringReplace("a-b-c", "-", "--"), "a--b--c");
}

} // namespace

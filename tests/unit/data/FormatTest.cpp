/*
 * Tests plg::Format, the printf-like formatter used to build statements. It covers directives,
 * precision rounding half away from zero, thousands grouping, width counted in characters, and
 * argument indexes that repeat and then continue. It also checks that numbers keep a decimal point
 * under a comma locale, and that EFormatError is raised when a template and its arguments do not
 * fit.
 */
#include "data/plgFormat.h"
#include "platform/exceptions.h"
#include "support/DesetinnaCarka.h"

#include <gtest/gtest.h>

namespace {

using plg::Format;

TEST(Format, Directives) {
  struct Case {
    std::string expected;
    std::string actual;
  };
  // %u and %x read -1 as its 32-bit unsigned pattern, %n groups thousands with commas, %e writes a
  // three-digit exponent, and %*d takes the width from the preceding argument.
  const Case cases[] = {
      {"ID=42", Format("ID=%d", {42})},
      {"-7", Format("%d", {-7})},
      {"00042", Format("%.5d", {42})},
      {"-042", Format("%.3d", {-42})},
      {"07", Format("%.2d", {7})},
      {"4294967295", Format("%u", {-1})},
      {"FF", Format("%x", {255})},
      {"000000FF", Format("%.8x", {255})},
      {"FFFFFFFF", Format("%x", {-1})},
      {"1.50", Format("%f", {1.5})},
      {"0.13", Format("%.2f", {0.125})}, // half away from zero, on the decimal digits
      {"-0.13", Format("%.2f", {-0.125})},
      {"1.00", Format("%.2f", {1.005})}, // 1.005 is 1.00499999... as a double
      {"2.000000", Format("%.6f", {2.0})},
      {"3", Format("%.0f", {2.5})},
      {"0", Format("%.0f", {-0.4})},
      {"1,234,567.89", Format("%n", {1234567.891})},
      {"1,000", Format("%.0n", {999.5})},
      {"0.3", Format("%g", {0.1 + 0.2})},
      {"1.5E+003", Format("%.2e", {1500.0})},
      {"abc", Format("%s", {"abc"})},
      {"ab", Format("%.2s", {"abc"})},
      {"  ab|", Format("%4s|", {"ab"})},
      {"ab  |", Format("%-4s|", {"ab"})},
      {"  č|", Format("%3s|", {"č"})}, // width counts characters
      {"100%", Format("%d%%", {100})},
      {"   12", Format("%*d", {5, 12})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.actual, c.expected);
  }
}

// Format writes statements: its numbers keep their point on a machine with a decimal comma.
TEST(Format, NumbersKeepTheirPointUnderACommaLocale) {
  const plgtest::DesetinnaCarka carka;
  // Where no decimal-comma locale is available, Plati is false and the test is skipped.
  if (!carka.Plati()) {
    GTEST_SKIP() << "no locale with a decimal comma";
  }
  EXPECT_EQ(Format("%.2f|%n", {1.5, 1234.5}), "1.50|1,234.50");
  EXPECT_EQ(Format("%.3e", {1234.5}), "1.23E+003");
  EXPECT_EQ(Format("%g|%g|%.3g", {1.25, 1e20, 123456.0}), "1.25|1E+20|1.23E+5");
}

TEST(Format, ArgumentIndexesRepeatAndContinue) {
  // An indexed directive such as %0:s reuses that argument, and the next plain %s continues after
  // it. In "%1:s %0:s %s" the indexes used are 1, 0 and then 1.
  EXPECT_EQ(Format("%s-%0:s-%s", {"a", "b"}), "a-a-b");
  EXPECT_EQ(Format("%1:s %0:s %s", {"x", "y"}), "y x y");
  EXPECT_EQ(Format("IF EXISTS(SELECT*FROM T WHERE N=%s)\rSELECT 1 WHERE N=%0:s\rELSE SELECT %s",
                   {"N'P'", "N'0'"}),
            "IF EXISTS(SELECT*FROM T WHERE N=N'P')\rSELECT 1 WHERE N=N'P'\rELSE SELECT N'0'");
}

TEST(Format, TemplateThatDoesNotFitItsArgumentsRaises) {
  EXPECT_THROW(Format("%d", {"text"}), plg::EFormatError);
  EXPECT_THROW(Format("%s", {1}), plg::EFormatError);
  EXPECT_THROW(Format("%s %s", {"only one"}), plg::EFormatError);
  EXPECT_THROW(Format("%f", {1}), plg::EFormatError);
  EXPECT_THROW(Format("%q", {1}), plg::EFormatError);
  // A trailing lone percent sign has no directive letter and raises.
  EXPECT_THROW(Format("50%", {}), plg::EFormatError);
  // The message quotes the template that failed.
  try {
    Format("%d", {});
  } catch (const plg::EFormatError& e) {
    EXPECT_STREQ(e.what(), "Format '%d' invalid or incompatible with argument");
  }
}

} // namespace

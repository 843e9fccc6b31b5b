/*
 * Tests the EDIFACT helpers of plgEdifact: number, quantity, whole-number, date and UNOA text
 * formatting; escaping with the release character; the message builder TEdiZprava; the file name
 * builder; and the file writer. A message is built by ZahajZpravu, which writes UNB to DTM for an
 * export type, then by Pridej for each body segment, then by UkonciZpravu, which writes UNT and
 * UNZ. Radky and Text return the segments, and ZapisDoSouboru writes them to a new file in the
 * ANSI code page. The file tests each run in a folder that the fixture creates and removes around
 * the test.
 */
#include "edi/plgEdifact.h"

#include "platform/codepage.h"
#include "platform/exceptions.h"
#include "platform/files.h"
#include "support/DesetinnaCarka.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using plg::TEdiZprava;
using plg::Variant;

TEST(EdifactFormats, FormatCisloRoundsHalvesAwayFromZero) {
  struct Case {
    Variant value;
    int decimals;
    const char* expected;
  } cases[] = {
      {Variant(1234.5), 0, "1235"}, {Variant(0.5), 0, "1"},      {Variant(-0.5), 0, "-1"},
      {Variant::Null(), 0, "0"},    {Variant("  "), 0, "0"},     {Variant(" 1,5 "), 0, "2"},
      {Variant(2.675), 2, "2.68"},  {Variant(-0.4), 0, "0"},     {Variant(999.96), 1, "1000.0"},
      {Variant(12), 3, "12.000"},   {Variant("1e3"), 0, "1000"}, {Variant(0.0), 0, "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plg::FormatCislo(c.value, c.decimals), c.expected) << c.value.ToStr();
  }
  // Text that is not exactly one number throws EConvertError instead of giving 0.
  EXPECT_THROW(plg::FormatCislo(Variant("abc"), 0), plg::EConvertError);
  EXPECT_THROW(plg::FormatCislo(Variant("1.2.3"), 0), plg::EConvertError);
}

// The customers' machines read numbers with a decimal comma; the interchange's numbers must not
// lose what follows the point.
TEST(EdifactFormats, FormatCisloKeepsTheDecimalsUnderACommaLocale) {
  const plgtest::DesetinnaCarka carka;
  // Plati reports whether a decimal-comma locale is in effect; without one this test has nothing
  // to prove.
  if (!carka.Plati()) {
    GTEST_SKIP() << "no locale with a decimal comma";
  }
  // A point or a comma in the input is read the same way, and the output always keeps the point.
  EXPECT_EQ(plg::FormatCislo(Variant("12.5"), 1), "12.5");
  EXPECT_EQ(plg::FormatCislo(Variant("+2,675"), 2), "2.68");
  EXPECT_EQ(plg::FormatCislo(Variant(-0.25), 2), "-0.25");
}

// Keeps up to 15 significant digits, so 0.1 + 0.2 gives 0.3. Exponent form starts at 1E-6 below
// and at 1E15 above, while the 15-digit 123456789012345 stays plain.
TEST(EdifactFormats, QuantityTextIsGeneralFormat) {
  struct Case {
    double value;
    const char* expected;
  } cases[] = {
      {12, "12"},
      {12.50, "12.5"},
      {0.1 + 0.2, "0.3"},
      {0.00001, "0.00001"},
      {0.000001, "1E-6"},
      {1e15, "1E15"},
      {123456789012345.0, "123456789012345"},
      {-2.25, "-2.25"},
      {0, "0"},
      {1.5e20, "1.5E20"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plg::MnozstviNaText(Variant(c.value)), c.expected) << c.value;
  }
  // Numeric text is read as a number. A null quantity throws instead of giving 0.
  EXPECT_EQ(plg::MnozstviNaText(Variant("12.50")), "12.5");
  EXPECT_THROW(plg::MnozstviNaText(Variant::Null()), plg::EConvertError);
}

// Gives the host's value at full precision rather than 15 digits. Currency(125000) gives 12.5, so
// the currency value is scaled by 10000. Text input is rewritten: surrounding spaces are dropped,
// "+.5" becomes 0.5, "7." becomes 7, and "2e+3" becomes 2E3.
TEST(EdifactFormats, QuantityForSqlIsTheHostsExactValue) {
  using namespace std::string_literals;
  struct Case {
    Variant value;
    const char* expected;
  } cases[] = {
      // NUMERIC(19,6) as the host hands it: every digit, where the quantity text keeps 15.
      {Variant::Decimal(1234567890123456, 6, false), "1234567890.123456"},
      {Variant::Decimal(9999999999999999999ULL, 6, true), "-9999999999999.999999"},
      {Variant::Decimal(100000000, 6, false), "100"},
      // A NUMERIC(38,6) beyond 64 bits of mantissa: 2^64 + 5 millionths.
      {Variant::Decimal(5, 6, false, 1), "18446744073709.551621"},
      {Variant::Currency(125000), "12.5"},
      {Variant(42), "42"},
      // A double: the shortest text that reads back as that double, exponent as SQL has it.
      {Variant(1234567890.123456), "1234567890.123456"},
      {Variant(0.1 + 0.2), "0.30000000000000004"},
      {Variant(-2.5), "-2.5"},
      {Variant(1e-7), "1E-07"},
      {Variant(1.5e300), "1.5E300"},
      {Variant(0.0), "0"},
      // A text that is a decimal number, as SQL Server writes it.
      {Variant(" 1234567890.123456 "), "1234567890.123456"},
      {Variant("+.5"), "0.5"},
      {Variant("7."), "7"},
      {Variant("2e+3"), "2E3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plg::MnozstviProSQL(c.value), c.expected) << c.value.ToStr();
  }
  // Only plain decimal text or a finite number passes. A comma decimal, digit grouping, hex,
  // infinity, trailing text and a bare exponent mark each throw EConvertError.
  for (const Variant& v : {Variant::Null(), Variant("12,5"), Variant("1 000"), Variant("0x10"),
                           Variant("inf"), Variant("1;DROP TABLE x"), Variant("1e"),
                           Variant(std::numeric_limits<double>::infinity())}) {
    EXPECT_THROW(plg::MnozstviProSQL(v), plg::EConvertError) << v.KindName();
  }
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. 9000000000 shows
// the result is not limited to 32 bits, while null and 1e30 throw.
TEST(EdifactFormats, WholeNumberTextRoundsHalvesToEven) {
  struct Case {
    Variant value;
    const char* expected;
  } cases[] = {
      {Variant(40), "40"},   {Variant(2.5), "2"}, {Variant(3.5), "4"},
      {Variant(-2.5), "-2"}, {Variant(2.6), "3"}, {Variant(std::int64_t{9000000000}), "9000000000"},
      {Variant("7"), "7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plg::CeleCisloNaText(c.value), c.expected) << c.value.ToStr();
  }
  EXPECT_THROW(plg::CeleCisloNaText(Variant::Null()), plg::EConvertError);
  EXPECT_THROW(plg::CeleCisloNaText(Variant(1e30)), plg::EConvertError);
}

TEST(EdifactFormats, BezDiakritikyMapsExactlyTheCzechLetters) {
  // Exactly the Czech accented letters map to plain ones. ó, ä and Ľ are not in that set and pass
  // unchanged.
  EXPECT_EQ(plg::BezDiakritiky("ÁáČčĎďÉéĚěÍíŇňŘřŠšŤťÚúŮůÝýŽž"), "AaCcDdEeEeIiNnRrSsTtUuUuYyZz");
  EXPECT_EQ(plg::BezDiakritiky("óäĽ x"), "óäĽ x");
}

TEST(EdifactFormats, TextUNOAKeepsOnlyTheAllowedCharacters) {
  // Czech letters lose their accents, and any character UNOA lacks becomes an unreleased "?".
  // Lowercase letters stay, as the last full-set case shows.
  EXPECT_EQ(plg::TextUNOA(Variant("Výroba & Obchod #1")), "Vyroba & Obchod ?1");
  EXPECT_EQ(plg::TextUNOA(Variant("Kó ä")), "K? ?");
  EXPECT_EQ(plg::TextUNOA(Variant("$@[\\]^_`{|}~\t")), "?????????????");
  EXPECT_EQ(plg::TextUNOA(Variant(" !\"%&'()*+,-./09:;<=>?AZaz")), " !\"%&'()*+,-./09:;<=>?AZaz");
  EXPECT_EQ(plg::TextUNOA(Variant::Null()), "");
}

TEST(EdifactFormats, DatesAreZeroPadded) {
  const plg::TDateTime t = plg::EncodeDateTime({2025, 2, 3, 9, 5, 0, 0});
  // Every part is zero-padded: 3 February 2025 09:05 gives 250203, 0905 and 202502030905.
  EXPECT_EQ(plg::DatumYYMMDD(t), "250203");
  EXPECT_EQ(plg::CasHHNN(t), "0905");
  EXPECT_EQ(plg::DatumYYYYMMDDHHNN(t), "202502030905");
}

TEST(EdifactEscaping, ReleaseCharacterGoesBeforeEveryServiceCharacter) {
  // Each of the four service characters ', +, : and ? gets a "?" before it, the release character
  // itself included.
  EXPECT_EQ(plg::EdiHodnota("O'NEIL+A:B?C"), "O?'NEIL?+A?:B??C");
  EXPECT_EQ(plg::EdiHodnota("plain text 1.5"), "plain text 1.5");
  TEdiZprava z;
  // Only the %s arguments are escaped; the format's own separators stay. Numbers are accepted as
  // arguments, and each segment gets its "'" terminator.
  z.Pridej("NAD+SU+%s::92", {"A+B"});
  z.Pridej("CPS+%s++%s", {3, "1"});
  z.Pridej("TOD+++EXW");
  EXPECT_EQ(z.Radky(), (std::vector<std::string>{"NAD+SU+A?+B::92'", "CPS+3++1'", "TOD+++EXW'"}));
  // The number of arguments must match the number of %s, whether there are too few or too many.
  EXPECT_THROW(z.Pridej("LIN+%s+%s", {"x"}), plg::EFormatError);
  EXPECT_THROW(z.Pridej("LIN", {"x"}), plg::EFormatError);
}

TEST(EdifactEscaping, ControlCharactersBecomeSpaces) {
  using namespace std::string_literals;
  struct Case {
    std::string value;
    std::string expected;
  } cases[] = {
      {"A\rB\nC\tD", "A B C D"},
      {"\x1b[1mEUR\x7f", " [1mEUR "},
      {"KLT\0X"s, "KLT X"},
      {"\x01\x1f", "  "},
      {"Díl\r\n1", "Díl  1"}, // a value that is not plain ASCII goes the other way
      {"a\xC2\x85"
       "b\xC2\x9F",
       "a b "}, // C1 controls U+0085, U+009F
      {"O'N\rEIL", "O?'N EIL"},
  };
  for (const Case& c : cases) {
    // Each control character (C0, DEL, NUL and the UTF-8 encoded C1 controls) becomes exactly one
    // space. The released apostrophe in the last case shows that escaping still applies next to a
    // replaced character.
    EXPECT_EQ(plg::EdiHodnota(c.value), c.expected) << c.expected;
  }
  // The segment terminator and the line end after every segment stay as they are.
  TEdiZprava z;
  z.Pridej("PAC+1++%s", {"EUR\r\n'X"s});
  z.Pridej("LIN+++%s:IN", {"\0"s});
  // The CR and LF inside the value become spaces, so only the "'\r\n" written after each segment
  // ends a line. A NUL argument becomes one space.
  EXPECT_EQ(z.Text(), "PAC+1++EUR  ?'X'\r\nLIN+++ :IN'\r\n");
}

// The interchange as a receiver reads it: segments split on unreleased "'", data elements on
// unreleased "+", components on unreleased ":", each "?" releasing the byte after it.
using Prvky = std::vector<std::vector<std::string>>;
std::vector<Prvky> CtiVymenu(const std::string& bytes) {
  std::vector<Prvky> segmenty;
  Prvky segment{{""}};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    // A "?" as the very last byte has nothing to release and falls through to be kept as a plain
    // character.
    if (c == '?' && i + 1 < bytes.size()) {
      segment.back().back() += bytes[++i];
    } else if (c == '\'') {
      segmenty.push_back(segment);
      segment = {{""}};
      // The CRLF after a terminator belongs to the layout, not to the next segment.
      if (bytes.compare(i + 1, 2, "\r\n") == 0) {
        i += 2;
      }
    } else if (c == '+') {
      segment.push_back({""});
    } else if (c == ':') {
      segment.back().push_back("");
    } else {
      segment.back().back() += c;
    }
  }
  // The check runs on the state left after the last byte; anything other than a fresh empty
  // segment means bytes followed the last terminator.
  EXPECT_EQ(segment, (Prvky{{""}})) << "text after the last segment terminator";
  return segmenty;
}

TEST(EdifactEscaping, NoTextBreaksTheInterchangeInTheCodePage) {
  // Characters that no Windows ANSI code page we meet holds, a Czech letter (held by
  // windows-1250, not by 1252) and ASCII, each right before and after every service character.
  const std::vector<std::string> znaky = {"→", "😀", "ř", "a", "³"};
  std::vector<std::string> hodnoty = {"GLT 1m³", "Muñoz æ", "REF?", "?", "'", "+", ":", ""};
  // Each service character is placed right before, right after, and twice interleaved with each
  // sample character, so every pairing of unheld, held and ASCII characters with a separator or
  // release character is tried.
  for (const char* sluzebni : {"'", "+", ":", "?"}) {
    for (const std::string& z : znaky) {
      hodnoty.push_back(z + sluzebni);
      hodnoty.push_back(sluzebni + z);
      hodnoty.push_back(z + sluzebni + z + sluzebni);
    }
  }
  const plg::TDateTime t = plg::EncodeDateTime({2025, 2, 3, 9, 5, 0, 0});
  TEdiZprava z;
  // The envelope identifiers also hold service and unheld characters, so UNB, UNH, UNT and UNZ are
  // checked too.
  z.ZahajZpravu(1, "S→'1", "C😀+?", t, "R:ř?");
  for (const std::string& h : hodnoty) {
    z.Pridej("PAC+1++%s:%s", {h, h});
  }
  z.UkonciZpravu("R:ř?");

  // What the file holds, read back: every value arrives whole, as the code page holds it.
  const std::vector<Prvky> segmenty = CtiVymenu(plg::Utf8ToAnsi(z.Text()));
  // There are 8 fixed values and 4 × 5 × 3 built ones, giving 68 PAC segments, plus UNB, UNH, BGM,
  // DTM, UNT and UNZ.
  ASSERT_EQ(segmenty.size(), hodnoty.size() + 6);
  const std::string reference = plg::Utf8ToAnsi("R:ř?");
  EXPECT_EQ(segmenty[0], (Prvky{{"UNB"},
                                {"UNOA", "3"},
                                {plg::Utf8ToAnsi("S→'1")},
                                {plg::Utf8ToAnsi("C😀+?")},
                                {"250203", "0905"},
                                {reference}}));
  for (std::size_t i = 0; i < hodnoty.size(); ++i) {
    const std::string ocekavana = plg::Utf8ToAnsi(hodnoty[i]);
    // PAC's empty third data element reads back as one empty component between the "++".
    EXPECT_EQ(segmenty[4 + i], (Prvky{{"PAC"}, {"1"}, {""}, {ocekavana, ocekavana}})) << hodnoty[i];
  }
  // UNT counts the segments from UNH to UNT, both included.
  EXPECT_EQ(segmenty[segmenty.size() - 2],
            (Prvky{{"UNT"}, {std::to_string(segmenty.size() - 2)}, {reference}}));
  EXPECT_EQ(segmenty.back(), (Prvky{{"UNZ"}, {"1"}, {reference}}));
}

TEST(EdifactReference, TypeFourShortensLongMarksOnly) {
  // In these cases type 4 takes the second mark when the first has 9 or 4 characters, but keeps a
  // first mark of 3 characters. Type 1 keeps the first mark.
  EXPECT_EQ(plg::ReferenceZpravy(4, "DL2500123", "DL500123"), "DL500123");
  EXPECT_EQ(plg::ReferenceZpravy(4, "ABCD", "ABABCD"), "ABABCD");
  EXPECT_EQ(plg::ReferenceZpravy(4, "ABC", "ABABC"), "ABC");
  EXPECT_EQ(plg::ReferenceZpravy(1, "DL2500123", "DL500123"), "DL2500123");
}

TEST(EdifactEnvelope, WholeInterchangeOfTypeZero) {
  TEdiZprava z;
  const plg::TDateTime t = plg::EncodeDateTime({2025, 2, 3, 9, 5, 0, 0});
  z.ZahajZpravu(0, "SUP1", "CUST1", t, "DL2500123");
  z.Pridej("TOD+++EXW");
  z.UkonciZpravu("DL2500123");
  // Type 0 writes UNOA:2 and D:97A. UNT+5 counts UNH, BGM, DTM, TOD and UNT.
  EXPECT_EQ(z.Text(), "UNB+UNOA:2+SUP1+CUST1+250203:0905+DL2500123'\r\n"
                      "UNH+DL2500123+DESADV:D:97A:UN'\r\n"
                      "BGM+351+DL2500123+9'\r\n"
                      "DTM+137:202502030905:203'\r\n"
                      "TOD+++EXW'\r\n"
                      "UNT+5+DL2500123'\r\n"
                      "UNZ+1+DL2500123'\r\n");
}

TEST(EdifactEnvelope, D96TypesAndEscapedIdentifiers) {
  for (int typ : {1, 3, 4}) {
    TEdiZprava z;
    // EncodeDate gives a date without a time, written as 0000. Each identifier is released
    // wherever it appears in the envelope.
    z.ZahajZpravu(typ, "S:1", "C'1", plg::EncodeDate(2024, 12, 31), "R+1");
    z.UkonciZpravu("R+1");
    EXPECT_EQ(z.Radky(), (std::vector<std::string>{"UNB+UNOA:3+S?:1+C?'1+241231:0000+R?+1'",
                                                   "UNH+R?+1+DESADV:D:96A:UN'", "BGM+351+R?+1+9'",
                                                   "DTM+137:202412310000:203'", "UNT+4+R?+1'",
                                                   "UNZ+1+R?+1'"}));
  }
}

TEST(EdifactEnvelope, ExportTypeOutsideZeroToFourFails) {
  for (int typ : {-1, 5, 99}) {
    TEdiZprava z;
    try {
      z.ZahajZpravu(typ, "S", "C", 0, "R");
      ADD_FAILURE() << typ;
    } catch (const plg::Exception& e) {
      // The message names the allowed range, and Pocet 0 shows nothing was added before the
      // refusal.
      EXPECT_NE(std::string(e.what()).find("0 až 4"), std::string::npos) << e.what();
    }
    EXPECT_EQ(z.Pocet(), 0);
  }
}

TEST(EdifactFileName, BuildsFromItsParts) {
  // The name joins folder, prefix, "_", the number zero-padded to five digits, "_", the mark, then
  // "." with the extension, or DESADV when the extension is empty. 123456 comes out as its first
  // five digits.
  EXPECT_EQ(plg::NazevSouboruEdi("C:\\EDI\\", "ABC", 42, "DL2500123", ""),
            "C:\\EDI\\ABC_00042_DL2500123.DESADV");
  EXPECT_EQ(plg::NazevSouboruEdi("C:\\EDI\\", "", 1, "X", "txt"), "C:\\EDI\\_00001_X.txt");
  EXPECT_EQ(plg::NazevSouboruEdi("D:\\", "P", 123456, "X", "edi"), "D:\\P_12345_X.edi");
}

TEST(EdifactFileName, RefusesValuesThatCouldLeaveTheFolder) {
  struct Case {
    const char* prefix;
    const char* mark;
    const char* ext;
    const char* named;
  } cases[] = {
      {"..\\x", "DL1", "", "Předpona"},   {"a/b", "DL1", "", "Předpona"},
      {"C:", "DL1", "", "Předpona"},      {"A", "DL/1", "", "Párovací znak"},
      {"A", "DL*1", "", "Párovací znak"}, {"A", "DL1", "x\\..\\y", "Přípona"},
      {"A", "DL1", "t?t", "Přípona"},     {"A", "DL\t1", "", "Párovací znak"},
      {"A", "DL1", "<>", "Přípona"},      {"a|b", "DL1", "", "Předpona"},
      {"A\"", "DL1", "", "Předpona"},
  };
  for (const Case& c : cases) {
    try {
      plg::NazevSouboruEdi("C:\\EDI\\", c.prefix, 1, c.mark, c.ext);
      ADD_FAILURE() << c.prefix << " " << c.mark << " " << c.ext;
    } catch (const plg::Exception& e) {
      // The message must begin with the name of the refused part: Předpona, Párovací znak or
      // Přípona.
      EXPECT_EQ(std::string(e.what()).rfind(c.named, 0), 0u) << e.what();
    }
  }
}

TEST(EdifactFileName, RefusesAControlCharacterInAnyPartOfThePath) {
  using namespace std::string_literals;
  struct Case {
    std::string dir, prefix, mark, ext;
    const char* expected;
  } cases[] = {
      {"/tmp/edi\0/x/"s, "P", "DL1", "",
       "Adresář pro export (Edi FV DirectoryMsg) obsahuje řídicí znak (kód 0), který nelze použít "
       "v cestě k souboru."},
      {"C:\\E\nDI\\", "P", "DL1", "",
       "Adresář pro export (Edi FV DirectoryMsg) obsahuje řídicí znak (kód 10), který nelze použít "
       "v cestě k souboru."},
      {"C:\\EDI\\", "P\0X"s, "DL1", "",
       "Předpona souboru (Edi FV PrefixSouboru) obsahuje řídicí znak (kód 0), který nelze použít v "
       "cestě k souboru."},
      {"C:\\EDI\\", "P",
       "DL\x7f"
       "1",
       "",
       "Párovací znak dokladu obsahuje řídicí znak (kód 127), který nelze použít v cestě k "
       "souboru."},
      {"C:\\EDI\\", "P", "DL1", "ED\rI",
       "Přípona souboru (Edi FV PriponaSouboru) obsahuje řídicí znak (kód 13), který nelze použít "
       "v cestě k souboru."},
  };
  // The folder is checked as well as the three name parts, and each message gives the decimal code
  // of the offending character.
  for (const Case& c : cases) {
    try {
      plg::NazevSouboruEdi(c.dir, c.prefix, 1, c.mark, c.ext);
      ADD_FAILURE() << c.expected;
    } catch (const plg::Exception& e) {
      EXPECT_STREQ(e.what(), c.expected);
    }
  }
}

class EdifactFile : public ::testing::Test {
protected:
  void SetUp() override {
    // Each test gets a folder named after itself under the test binary folder, and leftovers from
    // an earlier run are removed first.
    dir_ = std::filesystem::path(PLG_TEST_BINARY_DIR) /
           ("edi_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
      names.push_back(e.path().filename().string());
    }
    return names;
  }
  std::filesystem::path dir_;
};

TEST_F(EdifactFile, WritesAnsiWithCrLfAndNeverReplacesAFile) {
  const std::string path = Path("ABC_00042_DL1.DESADV");
  { std::ofstream(path, std::ios::binary) << "old content that is longer than the new one\n"; }
  TEdiZprava z;
  z.Pridej("LOC+11+%s", {"Brno-Líšeň"});
  z.Pridej("UNZ+1+R");
  // An existing target makes ZapisDoSouboru throw ESouborExistuje. Neither its content nor the
  // folder listing changes, so no temporary file is left behind.
  EXPECT_THROW(z.ZapisDoSouboru(path), plg::ESouborExistuje);
  EXPECT_EQ(Read(path), "old content that is longer than the new one\n");
  EXPECT_EQ(Files(), std::vector<std::string>{"ABC_00042_DL1.DESADV"});
  std::filesystem::remove(path);
  // Once the old file is removed, the same message writes without error.
  z.ZapisDoSouboru(path);
  // The system ANSI code page: windows-1250 on Linux, CP_ACP on Windows (where a letter the
  // code page lacks arrives as a released "?").
  EXPECT_EQ(Read(path),
            plg::Utf8ToAnsi("LOC+11+" + plg::EdiHodnota("Brno-Líšeň") + "'\r\nUNZ+1+R'\r\n"));
#ifndef _WIN32
  EXPECT_EQ(Read(path), "LOC+11+Brno-L\xED\x9A"
                        "e\xF2'\r\nUNZ+1+R'\r\n");
#endif
  // After a successful write the folder again holds only the target, with no temporary file beside
  // it.
  EXPECT_EQ(Files(), std::vector<std::string>{"ABC_00042_DL1.DESADV"});
}

TEST_F(EdifactFile, FailureLeavesNoFileBehind) {
  TEdiZprava z;
  z.Pridej("UNZ+1+R");
  // Missing folder: nothing is created anywhere.
  EXPECT_THROW(z.ZapisDoSouboru(Path("missing\\x.DESADV")), plg::EInOutError);
  // Target name taken by a folder: the rename fails, the temporary file is removed again.
  std::filesystem::create_directories(dir_ / "taken.DESADV");
  // The folder named taken.DESADV must stay the only entry afterwards.
  EXPECT_THROW(z.ZapisDoSouboru(Path("taken.DESADV")), plg::EInOutError);
  EXPECT_EQ(Files(), std::vector<std::string>{"taken.DESADV"});
  // A full path longer than 259 characters is refused on every target.
  EXPECT_THROW(z.ZapisDoSouboru(Path(std::string(260, 'x'))), plg::EInOutError);
  EXPECT_EQ(Files(), std::vector<std::string>{"taken.DESADV"});
}

TEST_F(EdifactFile, AnyFinalPathWithinTheLimitWritesWhateverTheFolderLength) {
  TEdiZprava z;
  z.Pridej("UNZ+1+R");
  const std::string slozka = std::filesystem::absolute(dir_).string();
  for (const std::string nazev : {"_00001_.DESADV", "ABC_00042_DL2500123.edi"}) {
    // A folder that leaves room for exactly this name: the final path is 259 characters.
    const int volno = plg::MaxDelkaCesty - static_cast<int>(slozka.size() + 2 + nazev.size());
    ASSERT_GT(volno, 0);
    const std::filesystem::path podslozka =
        std::filesystem::path(slozka) / std::string(static_cast<std::size_t>(volno), 'p');
    std::filesystem::create_directories(podslozka);
    const std::string cesta = (podslozka / nazev).string();
    ASSERT_EQ(cesta.size(), static_cast<std::size_t>(plg::MaxDelkaCesty));
    z.ZapisDoSouboru(cesta);
    EXPECT_EQ(Read(cesta), "UNZ+1+R'\r\n");
    std::vector<std::string> soubory;
    for (const auto& e : std::filesystem::directory_iterator(podslozka)) {
      soubory.push_back(e.path().filename().string());
    }
    // Only the target file remains in the subfolder after the write.
    EXPECT_EQ(soubory, std::vector<std::string>{nazev});
    std::filesystem::remove_all(podslozka);
  }
}

TEST_F(EdifactFile, OverLongPathIsRefusedWithTheSameMessageOnEveryTarget) {
  TEdiZprava z;
  z.Pridej("UNZ+1+R");
  // 260 UTF-16 units, counted as the system counts them: a character outside the Basic
  // Multilingual Plane is two.
  const std::string cesta = "C:\\EDI\\" + std::string(251, 'x') + "😀";
  try {
    z.ZapisDoSouboru(cesta);
    ADD_FAILURE() << "written";
  } catch (const plg::EInOutError& e) {
    // The message holds the path exactly as given, and the stated limit is 259.
    EXPECT_EQ(std::string(e.what()),
              "Cannot create file \"" + cesta + "\". The path is longer than 259 characters.");
  }
}

} // namespace

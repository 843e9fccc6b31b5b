/*
 * Tests the OLE layer the plugin uses: BSTR allocation and length, UTF-8 to UTF-16 conversion
 * through plg::Bstr, VARIANT copy and clear, the braced text form of a GUID, the per-thread error
 * object and OLE date numbers.
 */
#include "platform/ole.h"
#include "platform/bstr.h"
#include "platform/datetime.h"
#include "platform/guid.h"

#include <gtest/gtest.h>

namespace {

TEST(OleBstr, KeepsItsLengthAndEmbeddedZeros) {
  // An embedded zero must not shorten the string: SysStringLen counts the 3 units given,
  // SysStringByteLen gives 3 * 2 = 6 bytes, and a terminating zero follows at b[3].
  const OLECHAR text[] = {'a', 0, 'b'};
  BSTR b = SysAllocStringLen(text, 3);
  EXPECT_EQ(SysStringLen(b), 3u);
  EXPECT_EQ(SysStringByteLen(b), 6u);
  EXPECT_EQ(b[3], 0);
  SysFreeString(b);
  // A null BSTR counts as empty, with length 0.
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  BSTR s = SysAllocString(PLG_OLESTR("Kelbar"));
  EXPECT_EQ(SysStringLen(s), 6u);
  SysFreeString(s);
}

TEST(OleBstr, Utf8RoundTripIncludingSurrogates) {
  const std::string text = "Příliš žluťoučký kůň \xF0\x9F\x93\xA6";
  plg::Bstr b(text);
  // The 21 characters before the parcel take one UTF-16 unit each, and the parcel takes two, so 21
  // + 2 = 23.
  EXPECT_EQ(SysStringLen(b.Get()), 23u); // the parcel needs a surrogate pair
  EXPECT_EQ(b.Text(), text);
  EXPECT_EQ(plg::BstrToUtf8(nullptr), "");
}

TEST(OleBstr, Utf8ToBstrGivesTheUnitsOfEveryKindOfText) {
  struct Case {
    std::string text;
    std::u16string units;
  };
  // The string constructors with an explicit length keep the embedded zero, which a bare literal
  // would cut off.
  const Case cases[] = {
      {"", u""},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"SELECT 1 FROM TabCisOrg WHERE Nazev=N'Kůň'", u"SELECT 1 FROM TabCisOrg WHERE Nazev=N'Kůň'"},
      {"a\xFF"
       "b",
       u"a\uFFFD"
       "b"}, // an invalid byte as the replacement character
      {"\xF0\x9F\x93\xA6", u"\U0001F4E6"},
  };
  // The units are read up to the stored length rather than the first zero, and a zero must still
  // follow just past the end.
  for (const Case& c : cases) {
    plg::Bstr b(c.text);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(b.Get()), SysStringLen(b.Get())),
              c.units)
        << c.text;
    EXPECT_EQ(b.Get()[SysStringLen(b.Get())], 0);
    EXPECT_EQ(plg::Utf8ToUtf16(c.text), c.units) << c.text;
  }
}

TEST(OleVariant, CopyDuplicatesTheStringAndClearFreesIt) {
  VARIANT a, b;
  VariantInit(&a);
  VariantInit(&b);
  a.vt = VT_BSTR;
  a.bstrVal = SysAllocString(PLG_OLESTR("abc"));
  // VariantCopy must allocate a separate BSTR with the same text, so each VARIANT can be cleared
  // on its own; VariantClear frees the string of a and resets its vt to VT_EMPTY.
  ASSERT_EQ(VariantCopy(&b, &a), S_OK);
  EXPECT_EQ(b.vt, VT_BSTR);
  EXPECT_NE(a.bstrVal, b.bstrVal);
  EXPECT_EQ(plg::BstrToUtf8(b.bstrVal), "abc");
  VariantClear(&a);
  EXPECT_EQ(a.vt, VT_EMPTY);
  VariantClear(&b);
}

TEST(OleGuid, ParsesAndFormatsTheRegistryForm) {
  // Lowercase hex is accepted and formatted back in uppercase inside braces; input without braces
  // or with a non-hex digit gives no value.
  const auto g = plg::GuidFromString("{efce71f8-73eb-4378-b007-bfa0cf1b38c2}");
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(plg::GuidToString(*g), "{EFCE71F8-73EB-4378-B007-BFA0CF1B38C2}");
  EXPECT_FALSE(plg::GuidFromString("EFCE71F8-73EB-4378-B007-BFA0CF1B38C2").has_value());
  EXPECT_FALSE(plg::GuidFromString("{EFCE71F8-73EB-4378-B007-BFA0CF1B38CZ}").has_value());
  EXPECT_TRUE(plg::GuidIsNull(GUID{}));
}

// The local references are released right after SetErrorInfo, yet the object is still there to
// read. GetErrorInfo hands it over and empties the slot, so a second call returns S_FALSE with a
// null pointer.
TEST(OleErrorInfo, TheThreadErrorObjectIsTakenOnce) {
  ICreateErrorInfo* create = nullptr;
  ASSERT_EQ(CreateErrorInfo(&create), S_OK);
  plg::Bstr d("Chyba hostitele");
  create->SetDescription(d.Get());
  IErrorInfo* info = nullptr;
  ASSERT_EQ(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)), S_OK);
  SetErrorInfo(0, info);
  info->Release();
  create->Release();

  IErrorInfo* got = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &got), S_OK);
  plg::Bstr text;
  got->GetDescription(text.Out());
  EXPECT_EQ(text.Text(), "Chyba hostitele");
  got->Release();
  EXPECT_EQ(GetErrorInfo(0, &got), S_FALSE);
  EXPECT_EQ(got, nullptr);
}

TEST(DateTime, EncodesAndDecodesOleDates) {
  // The second value is 2 days to the first new year plus 100 years of 365 days and 24 leap days:
  // 2 + 36500 + 24 = 36526.
  EXPECT_DOUBLE_EQ(plg::EncodeDate(1899, 12, 30), 0.0);
  EXPECT_DOUBLE_EQ(plg::EncodeDate(2000, 1, 1), 36526.0);
  // A time one millisecond short of the last second checks that the fraction of a day decodes back
  // to the exact millisecond; a 29 February in a non-leap year must throw.
  const plg::DateParts p = plg::DecodeDateTime(plg::EncodeDateTime({2024, 2, 29, 23, 59, 58, 999}));
  EXPECT_EQ(p.year, 2024);
  EXPECT_EQ(p.month, 2);
  EXPECT_EQ(p.day, 29);
  EXPECT_EQ(p.hour, 23);
  EXPECT_EQ(p.second, 58);
  EXPECT_EQ(p.millisecond, 999);
  EXPECT_THROW(plg::EncodeDate(2023, 2, 29), std::exception);
}

} // namespace

/*
 * Checks plg::Variant against raw COM VARIANTs built by raw(), both read with FromVARIANT and
 * written back with ToVARIANT, and checks the As* conversions between number, text, date, boolean
 * and byte kinds. Every failed conversion is expected as plg::EConvertError. Where a test makes a
 * VARIANT that owns a BSTR or a SAFEARRAY, it frees it with VariantClear.
 */
#include "hostapi/Variant.h"
#include "platform/exceptions.h"

#include <gtest/gtest.h>

namespace {

using plg::Variant;

// Returns a VARIANT whose type tag is set but whose value is still zeroed by VariantInit, so each
// case fills only the member that fits vt.
VARIANT raw(VARTYPE vt) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  return v;
}

TEST(VariantValue, DatabaseKindsConvertFromTheHostRepresentation) {
  VARIANT v = raw(VT_I2);
  v.iVal = -7;
  EXPECT_EQ(Variant::FromVARIANT(v).AsInteger(), -7);

  v = raw(VT_I8);
  v.llVal = 5000000000LL;
  EXPECT_EQ(Variant::FromVARIANT(v).AsInt64(), 5000000000LL);
  // 5000000000 is above the 32-bit range, so the narrowing to Integer fails while AsInt64 keeps
  // the value.
  EXPECT_THROW(Variant::FromVARIANT(v).AsInteger(), plg::EConvertError);

  v = raw(VT_CY);
  // CY is an integer scaled by 10000, so 125000 / 10000 gives 12.5.
  v.cyVal.int64 = 125000; // 12.5
  EXPECT_DOUBLE_EQ(Variant::FromVARIANT(v).AsDouble(), 12.5);
  // Currency prints without trailing zeros: 12.5000 becomes "12.5".
  EXPECT_EQ(Variant::FromVARIANT(v).AsString(), "12.5");

  v = raw(VT_DECIMAL);
  v.decVal.scale = 3;
  v.decVal.sign = DECIMAL_NEG;
  v.decVal.Hi32 = 0;
  v.decVal.Lo64 = 12500; // -12.500
  // Scale 3 turns the mantissa 12500 into 12.500, and the text drops the trailing zeros.
  EXPECT_EQ(Variant::FromVARIANT(v).AsString(), "-12.5");
  EXPECT_DOUBLE_EQ(Variant::FromVARIANT(v).AsDouble(), -12.5);
  // All 96 bits of the mantissa are kept: 79228162514264337593543950335 / 10^6.
  v.decVal.scale = 6;
  v.decVal.sign = 0;
  v.decVal.Hi32 = 0xFFFFFFFF;
  v.decVal.Lo64 = 0xFFFFFFFFFFFFFFFFULL;
  const Variant velke = Variant::FromVARIANT(v);
  // The decimal point sits six digits from the right, so all 29 digits of the mantissa are
  // printed.
  EXPECT_EQ(velke.AsString(), "79228162514264337593543.950335");
  VARIANT zpet;
  VariantInit(&zpet);
  velke.ToVARIANT(&zpet);
  EXPECT_EQ(zpet.vt, VT_DECIMAL);
  // Writing back keeps the high 32 bits, so no precision is lost on the way out.
  EXPECT_EQ(zpet.decVal.Hi32, 0xFFFFFFFFu);
  EXPECT_EQ(Variant::FromVARIANT(zpet), velke);

  v = raw(VT_BOOL);
  v.boolVal = VARIANT_TRUE;
  EXPECT_TRUE(Variant::FromVARIANT(v).AsBoolean());

  v = raw(VT_DATE);
  // Adding 0.5 to a date value moves it to noon; the text comes out as day.month.year with a
  // 24-hour time.
  v.date = plg::EncodeDate(2026, 11, 2) + 0.5;
  EXPECT_EQ(Variant::FromVARIANT(v).AsString(), "02.11.2026 12:00:00");
}

TEST(VariantValue, TextRoundTripsThroughABstr) {
  VARIANT v;
  VariantInit(&v);
  // The literal has non-ASCII letters, so the BSTR round trip checks that UTF-8 becomes UTF-16 and
  // comes back the same.
  Variant("Žluťoučký kůň").ToVARIANT(&v);
  EXPECT_EQ(v.vt, VT_BSTR);
  EXPECT_EQ(Variant::FromVARIANT(v).AsString(), "Žluťoučký kůň");
  VariantClear(&v);
}

TEST(VariantValue, NullAndEmpty) {
  EXPECT_TRUE(Variant::Null().IsNullOrEmpty());
  EXPECT_TRUE(Variant().IsNullOrEmpty());
  // Null gives an empty string through ToStr, while AsInteger on Null throws (below).
  EXPECT_EQ(Variant::Null().ToStr(), "");
  // The empty variant converts to 0, unlike Null, which refuses.
  EXPECT_EQ(Variant().AsInteger(), 0);
  try {
    Variant::Null().AsInteger();
    FAIL();
  } catch (const plg::EConvertError& e) {
    EXPECT_STREQ(e.what(), "Could not convert variant of type (Null) into type (Integer)");
  }
}

TEST(VariantValue, TextConversions) {
  // Spaces around the digits are accepted, but any other character after the number fails.
  EXPECT_EQ(Variant(" 42 ").AsInteger(), 42);
  EXPECT_DOUBLE_EQ(Variant("1.25").AsDouble(), 1.25);
  EXPECT_THROW(Variant("abc").AsInteger(), plg::EConvertError);
  EXPECT_THROW(Variant("12x").AsDouble(), plg::EConvertError);
  const plg::DateParts p = plg::DecodeDateTime(Variant("2026-12-01 08:30:15").AsDateTime());
  EXPECT_EQ(p.year, 2026);
  EXPECT_EQ(p.month, 12);
  EXPECT_EQ(p.minute, 30);
  EXPECT_EQ(p.second, 15);
  EXPECT_THROW(Variant("yesterday").AsDateTime(), plg::EConvertError);
}

TEST(VariantValue, DoublesRoundHalfToEvenIntoIntegers) {
  // 2.5 and 3.5 both lie halfway, and each goes to the even neighbour: 2 and 4.
  EXPECT_EQ(Variant(2.5).AsInteger(), 2);
  EXPECT_EQ(Variant(3.5).AsInteger(), 4);
  // 0.1 + 0.2 is not exactly 0.3 as a double, yet the text is "0.3", so it is not printed with
  // every digit.
  EXPECT_EQ(Variant(0.1 + 0.2).AsString(), "0.3");
}

TEST(VariantValue, BytesRoundTrip) {
  VARIANT v;
  VariantInit(&v);
  Variant::Bytes({0x00, 0xFF, 0x41}).ToVARIANT(&v);
  // Bytes become a one-dimensional SAFEARRAY of VT_UI1; the zero byte in the data checks that it
  // is not treated as a terminator.
  EXPECT_EQ(v.vt, VT_ARRAY | VT_UI1);
  EXPECT_EQ(Variant::FromVARIANT(v).AsBytes(), (std::vector<std::uint8_t>{0x00, 0xFF, 0x41}));
  VariantClear(&v);
  // An integer is never taken as bytes.
  EXPECT_THROW(Variant(1).AsBytes(), plg::EConvertError);
}

} // namespace

/*
 * Converts between COM VARIANTs and the plugin's own Variant, and coerces Variant values between
 * kinds. Empty reads as zero, false or empty text; Null and byte arrays refuse most conversions
 * with EConvertError; Boolean true reads as -1; fractional values round half to even when an
 * integer is asked for. Integer, Boolean and Currency share int_, with Currency scaled by 10000.
 * Double and Date share double_. Decimal keeps a 96-bit mantissa split into high_ and mant_,
 * together with a power-of-ten scale and a sign flag.
 */
#include "hostapi/Variant.h"

#include "platform/bstr.h"
#include "platform/exceptions.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace plg {

namespace {

std::string trim(const std::string& s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  // Every byte up to and including space is trimmed, control characters too; bytes of UTF-8
  // multibyte sequences are above 0x7F and stay.
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') {
    ++b;
  }
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') {
    --e;
  }
  return s.substr(b, e - b);
}

// 15 significant digits, no exponent for ordinary magnitudes, trailing zeros dropped.
std::string shortNumber(double v) {
  if (std::isnan(v)) {
    return "NAN";
  }
  if (std::isinf(v)) {
    return v > 0 ? "INF" : "-INF";
  }
  // The decimal point whatever the machine's locale.
  char buf[64];
  // to_chars ignores the locale. Precision 15 in general format prints 0.1 as "0.1" and 1e20 as
  // "1e+20".
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  std::string s(buf, ec == std::errc() ? end : buf);
  // Negative zero would print as -0; it is shown as 0.
  if (s == "-0") {
    s = "0";
  }
  return s;
}

// The 96-bit mantissa high * 2^64 + low in decimal digits: long division by 10 over three
// 32-bit limbs.
std::string mantissaText(std::uint32_t high, std::uint64_t low) {
  // Limbs are ordered most significant first, so each remainder carries down into the next limb's
  // division.
  std::uint32_t limbs[3] = {high, static_cast<std::uint32_t>(low >> 32),
                            static_cast<std::uint32_t>(low)};
  std::string digits;
  // The do-while yields "0" for a zero mantissa. For example, 1234 gives the remainders 4, 3, 2
  // and 1, each inserted at the front.
  do {
    std::uint64_t rest = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t part = (rest << 32) | limb;
      limb = static_cast<std::uint32_t>(part / 10);
      rest = part % 10;
    }
    digits.insert(digits.begin(), static_cast<char>('0' + rest));
  } while (limbs[0] != 0 || limbs[1] != 0 || limbs[2] != 0);
  return digits;
}

std::string decimalText(std::uint32_t high, std::uint64_t mant, int scale, bool negative) {
  std::string digits = mantissaText(high, mant);
  if (scale > 0) {
    // Padding leaves at least one digit before the point: mantissa 5 with scale 3 becomes 0005 and
    // then 0.005.
    if (static_cast<int>(digits.size()) <= scale) {
      digits.insert(0, static_cast<std::size_t>(scale - static_cast<int>(digits.size()) + 1), '0');
    }
    digits.insert(digits.size() - static_cast<std::size_t>(scale), ".");
    // Trailing fraction zeros are dropped, and then a bare point: 12500 with scale 4 gives 1.2500
    // and then 1.25, while 10000 gives 1.
    while (digits.back() == '0') {
      digits.pop_back();
    }
    if (digits.back() == '.') {
      digits.pop_back();
    }
  }
  // Zero never carries a sign.
  if (negative && digits != "0") {
    digits.insert(0, "-");
  }
  return digits;
}

// Uses repeated multiplication, which stays exact up to 10^22.
double pow10(int n) {
  double r = 1;
  for (int i = 0; i < n; ++i) {
    r *= 10;
  }
  return r;
}

// Round half to even, as the host's variant conversions do.
double bankersRound(double v) {
  // nearbyint follows the current rounding mode; under the default mode 2.5 gives 2 and 3.5 gives
  // 4.
  const double r = std::nearbyint(v); // default rounding mode: to nearest even
  return r;
}

} // namespace

Variant Variant::Null() {
  Variant v;
  v.kind_ = Kind::Null;
  return v;
}

Variant Variant::Date(TDateTime value) {
  Variant v;
  v.kind_ = Kind::Date;
  v.double_ = value;
  return v;
}

Variant Variant::Currency(std::int64_t scaled) {
  Variant v;
  v.kind_ = Kind::Currency;
  v.int_ = scaled;
  return v;
}

Variant Variant::Decimal(std::uint64_t mantissa, int scale, bool negative, std::uint32_t high) {
  Variant v;
  v.kind_ = Kind::Decimal;
  v.mant_ = mantissa;
  v.high_ = high;
  v.scale_ = scale;
  v.negative_ = negative;
  return v;
}

Variant Variant::Bytes(std::vector<std::uint8_t> bytes) {
  Variant v;
  v.kind_ = Kind::Bytes;
  v.bytes_ = std::move(bytes);
  return v;
}

Variant Variant::FromVARIANT(const VARIANT& value) {
  // A by-reference VARIANT is followed to the VARIANT it points at, one level per recursion.
  if (value.vt == (VT_BYREF | VT_VARIANT)) {
    return FromVARIANT(*reinterpret_cast<const VARIANT*>(value.punkVal));
  }
  switch (value.vt) {
  case VT_EMPTY:
    return Variant();
  case VT_NULL:
    return Null();
  case VT_I1:
    return Variant(static_cast<int>(value.cVal));
  case VT_UI1:
    return Variant(static_cast<int>(value.bVal));
  case VT_I2:
    return Variant(static_cast<int>(value.iVal));
  case VT_UI2:
    return Variant(static_cast<int>(value.uiVal));
  case VT_I4:
    return Variant(static_cast<int>(value.lVal));
  case VT_INT:
    return Variant(static_cast<int>(value.intVal));
  // Unsigned 32-bit values can exceed int, so they are widened to 64 bits.
  case VT_UI4:
    return Variant(static_cast<std::int64_t>(value.ulVal));
  case VT_UINT:
    return Variant(static_cast<std::int64_t>(value.uintVal));
  case VT_I8:
    return Variant(static_cast<std::int64_t>(value.llVal));
  case VT_UI8:
    // Values above the int64 maximum are kept as a double rather than wrapping to negative.
    if (value.ullVal > static_cast<ULONGLONG>(std::numeric_limits<std::int64_t>::max())) {
      return Variant(static_cast<double>(value.ullVal));
    }
    return Variant(static_cast<std::int64_t>(value.ullVal));
  case VT_R4:
    return Variant(static_cast<double>(value.fltVal));
  case VT_R8:
    return Variant(value.dblVal);
  case VT_CY:
    return Currency(value.cyVal.int64);
  case VT_DATE:
    return Date(value.date);
  case VT_BSTR:
    return Variant(BstrToUtf8(value.bstrVal));
  case VT_BOOL:
    return Variant(value.boolVal != VARIANT_FALSE);
  case VT_DECIMAL: {
    const DECIMAL& d = value.decVal;
    return Decimal(d.Lo64, d.scale, (d.sign & DECIMAL_NEG) != 0, d.Hi32);
  }
  case VT_ARRAY | VT_UI1: {
    std::vector<std::uint8_t> bytes;
    SAFEARRAY* psa = value.parray;
    if (psa != nullptr) {
      // Starting from lo 0 and hi -1 leaves the result empty if the bound queries fail.
      LONG lo = 0;
      LONG hi = -1;
      SafeArrayGetLBound(psa, 1, &lo);
      SafeArrayGetUBound(psa, 1, &hi);
      void* data = nullptr;
      // Only dimension 1 is read, and a zero-length array skips the data access.
      if (hi >= lo && SUCCEEDED(SafeArrayAccessData(psa, &data))) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.assign(p, p + (hi - lo + 1));
        SafeArrayUnaccessData(psa);
      }
    }
    return Bytes(std::move(bytes));
  }
  default:
    throw EConvertError("Unsupported variant type (" + std::to_string(value.vt) + ")");
  }
}

void Variant::ToVARIANT(VARIANT* out) const {
  // Clearing first frees whatever out held, so out must be an initialised VARIANT.
  VariantClear(out);
  switch (kind_) {
  case Kind::Empty:
    out->vt = VT_EMPTY;
    break;
  case Kind::Null:
    out->vt = VT_NULL;
    break;
  case Kind::Integer:
    // Values that fit in 32 bits go out as VT_I4, larger ones as VT_I8.
    if (int_ >= std::numeric_limits<LONG>::min() && int_ <= std::numeric_limits<LONG>::max()) {
      out->vt = VT_I4;
      out->lVal = static_cast<LONG>(int_);
    } else {
      out->vt = VT_I8;
      out->llVal = int_;
    }
    break;
  case Kind::Double:
    out->vt = VT_R8;
    out->dblVal = double_;
    break;
  case Kind::Currency:
    out->vt = VT_CY;
    out->cyVal.int64 = int_;
    break;
  case Kind::Decimal:
    // A DECIMAL overlays the whole VARIANT, and its reserved word shares vt's place, so vt is
    // written after the fields.
    out->decVal.scale = static_cast<BYTE>(scale_);
    out->decVal.sign = negative_ ? DECIMAL_NEG : 0;
    out->decVal.Hi32 = high_;
    out->decVal.Lo64 = mant_;
    out->vt = VT_DECIMAL;
    break;
  case Kind::Date:
    out->vt = VT_DATE;
    out->date = double_;
    break;
  case Kind::Text:
    out->bstrVal = Utf8ToBstr(text_);
    out->vt = VT_BSTR;
    break;
  case Kind::Boolean:
    out->vt = VT_BOOL;
    out->boolVal = int_ ? VARIANT_TRUE : VARIANT_FALSE;
    break;
  case Kind::Bytes: {
    // A failed allocation is reported as std::bad_alloc.
    SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes_.size()));
    if (psa == nullptr) {
      throw std::bad_alloc();
    }
    void* data = nullptr;
    SafeArrayAccessData(psa, &data);
    if (!bytes_.empty()) {
      std::memcpy(data, bytes_.data(), bytes_.size());
    }
    SafeArrayUnaccessData(psa);
    out->vt = VT_ARRAY | VT_UI1;
    out->parray = psa;
    break;
  }
  }
}

std::string Variant::KindName() const {
  switch (kind_) {
  case Kind::Empty:
    return "Empty";
  case Kind::Null:
    return "Null";
  case Kind::Integer:
    return "Int64";
  case Kind::Double:
    return "Double";
  case Kind::Currency:
    return "Currency";
  case Kind::Decimal:
    return "Decimal";
  case Kind::Date:
    return "Date";
  case Kind::Text:
    return "String";
  case Kind::Boolean:
    return "Boolean";
  case Kind::Bytes:
    return "Array Byte";
  }
  return "Unknown";
}

void Variant::cannotConvert(const char* target) const {
  throw EConvertError("Could not convert variant of type (" + KindName() + ") into type (" +
                      target + ")");
}

double Variant::AsDouble() const {
  switch (kind_) {
  case Kind::Empty:
    return 0;
  case Kind::Integer:
  case Kind::Boolean:
    // Boolean true reads as -1, the VARIANT_TRUE value.
    return kind_ == Kind::Boolean ? (int_ ? -1.0 : 0.0) : static_cast<double>(int_);
  case Kind::Double:
  case Kind::Date:
    return double_;
  case Kind::Currency:
    return static_cast<double>(int_) / 10000.0;
  case Kind::Decimal: {
    // The value is high_ * 2^64 + mant_ divided by 10^scale; mantissas beyond 2^53 round to the
    // nearest double.
    const double m =
        (static_cast<double>(high_) * 18446744073709551616.0 + static_cast<double>(mant_)) /
        pow10(scale_);
    return negative_ ? -m : m;
  }
  case Kind::Text: {
    // Surrounding blanks are ignored, but the rest must parse completely as a number: " 1.5 "
    // gives 1.5, while "1,5" and "" throw.
    const std::string t = trim(text_);
    double v = 0;
    const char* b = t.data();
    const char* e = b + t.size();
    auto [p, ec] = std::from_chars(b, e, v);
    if (t.empty() || ec != std::errc() || p != e) {
      throw EConvertError("Could not convert variant of type (String) into type (Double): '" +
                          text_ + "'");
    }
    return v;
  }
  case Kind::Null:
  case Kind::Bytes:
    break;
  }
  cannotConvert("Double");
}

std::int64_t Variant::AsInt64() const {
  switch (kind_) {
  case Kind::Empty:
    return 0;
  case Kind::Integer:
    return int_;
  case Kind::Boolean:
    return int_ ? -1 : 0;
  case Kind::Text: {
    const std::string t = trim(text_);
    std::int64_t v = 0;
    const char* b = t.data();
    const char* e = b + t.size();
    // A single leading plus is skipped before from_chars, so "+42" gives 42; " 42 " works through
    // trim, but "4 2" throws.
    if (!t.empty() && *b == '+') {
      ++b;
    }
    auto [p, ec] = std::from_chars(b, e, v);
    if (t.empty() || ec != std::errc() || p != e) {
      throw EConvertError("Could not convert variant of type (String) into type (Int64): '" +
                          text_ + "'");
    }
    return v;
  }
  case Kind::Double:
  case Kind::Date:
  case Kind::Currency:
  case Kind::Decimal: {
    // Fractional kinds round half to even first: 2.5 gives 2, -1.5 gives -2, and Currency 25000
    // (2.5) also gives 2.
    const double r = bankersRound(AsDouble());
    // The bounds are -2^63 inclusive and 2^63 exclusive; NaN fails both comparisons and is
    // reported as overflow.
    if (!(r >= -9.2233720368547758e18 && r < 9.2233720368547758e18)) {
      throw EConvertError("Overflow while converting variant of type (" + KindName() +
                          ") into type (Int64)");
    }
    return static_cast<std::int64_t>(r);
  }
  case Kind::Null:
  case Kind::Bytes:
    break;
  }
  cannotConvert("Int64");
}

int Variant::AsInteger() const {
  // The check is made here so that the error names Integer rather than Int64.
  if (kind_ == Kind::Null || kind_ == Kind::Bytes) {
    cannotConvert("Integer");
  }
  const std::int64_t v = AsInt64();
  // For example, text "3000000000" passes AsInt64 but exceeds int and is rejected here.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
    throw EConvertError("Overflow while converting variant of type (" + KindName() +
                        ") into type (Integer)");
  }
  return static_cast<int>(v);
}

bool Variant::AsBoolean() const {
  switch (kind_) {
  case Kind::Empty:
    return false;
  case Kind::Boolean:
  case Kind::Integer:
  case Kind::Currency:
    // Currency tests its scaled value, so 0.0001 (stored as 1) is true.
    return int_ != 0;
  case Kind::Double:
  case Kind::Date:
    return double_ != 0;
  case Kind::Decimal:
    return mant_ != 0 || high_ != 0;
  case Kind::Text: {
    const std::string t = trim(text_);
    // Only these three spellings of each word are recognised; any other text must parse as a
    // number, so "yes" throws and "0.0" is false.
    if (t == "True" || t == "true" || t == "TRUE") {
      return true;
    }
    if (t == "False" || t == "false" || t == "FALSE") {
      return false;
    }
    return AsDouble() != 0;
  }
  case Kind::Null:
  case Kind::Bytes:
    break;
  }
  cannotConvert("Boolean");
}

TDateTime Variant::AsDateTime() const {
  switch (kind_) {
  case Kind::Empty:
    return 0;
  case Kind::Date:
  case Kind::Double:
    return double_;
  case Kind::Integer:
  case Kind::Currency:
  case Kind::Decimal:
    return AsDouble();
  case Kind::Text: {
    // Accepts yyyy-mm-dd[ hh:nn[:ss[.zzz]]] and dd.mm.yyyy[ hh:nn[:ss]].
    const std::string t = trim(text_);
    DateParts p;
    int n = 0;
    // %n records how many characters the date used, so the rest is checked separately; the dashed
    // pattern is tried before the dotted one.
    if (std::sscanf(t.c_str(), "%4d-%2d-%2d%n", &p.year, &p.month, &p.day, &n) == 3 ||
        std::sscanf(t.c_str(), "%2d.%2d.%4d%n", &p.day, &p.month, &p.year, &n) == 3) {
      const char* rest = t.c_str() + n;
      // Spaces and T both separate the date from the time, so the ISO form with T is also read.
      while (*rest == ' ' || *rest == 'T') {
        ++rest;
      }
      if (*rest != '\0') {
        int m = 0;
        if (std::sscanf(rest, "%2d:%2d%n", &p.hour, &p.minute, &m) != 2) {
          // The break leaves the switch and reaches the String error below.
          break;
        }
        rest += m;
        if (*rest == ':') {
          if (std::sscanf(rest, ":%2d%n", &p.second, &m) != 1) {
            break;
          }
          rest += m;
          if (*rest == '.') {
            if (std::sscanf(rest, ".%3d%n", &p.millisecond, &m) != 1) {
              break;
            }
            rest += m;
          }
        }
        if (*rest != '\0') {
          break;
        }
      }
      return EncodeDateTime(p);
    }
    break;
  }
  case Kind::Null:
  case Kind::Boolean:
  case Kind::Bytes:
    break;
  }
  // Text that does not parse is reported with its content; other kinds, Boolean included, get the
  // generic message.
  if (kind_ == Kind::Text) {
    throw EConvertError("Could not convert variant of type (String) into type (Date): '" + text_ +
                        "'");
  }
  cannotConvert("Date");
}

std::string Variant::AsString() const {
  switch (kind_) {
  case Kind::Empty:
    return {};
  case Kind::Text:
    return text_;
  case Kind::Integer:
    return std::to_string(int_);
  case Kind::Boolean:
    return int_ ? "True" : "False";
  case Kind::Double:
    return shortNumber(double_);
  case Kind::Currency: {
    const bool neg = int_ < 0;
    // The magnitude is computed as -(int_+1)+1 so that the most negative value does not overflow
    // on negation; for example, -15000 gives 15000 and then "-1.5".
    const std::uint64_t mag =
        neg ? static_cast<std::uint64_t>(-(int_ + 1)) + 1 : static_cast<std::uint64_t>(int_);
    return decimalText(0, mag, 4, neg);
  }
  case Kind::Decimal:
    return decimalText(high_, mant_, scale_, negative_);
  case Kind::Date: {
    const DateParts p = DecodeDateTime(double_);
    char buf[40];
    // Midnight prints the date alone; any other time adds hours, minutes and seconds, and
    // milliseconds are never shown.
    if (p.hour == 0 && p.minute == 0 && p.second == 0 && p.millisecond == 0) {
      std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", p.day, p.month, p.year);
    } else {
      std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", p.day, p.month, p.year,
                    p.hour, p.minute, p.second);
    }
    return buf;
  }
  case Kind::Null:
  case Kind::Bytes:
    break;
  }
  cannotConvert("String");
}

std::vector<std::uint8_t> Variant::AsBytes() const {
  switch (kind_) {
  case Kind::Empty:
    return {};
  case Kind::Bytes:
    return bytes_;
  case Kind::Text:
    // Text yields its stored bytes unchanged.
    return std::vector<std::uint8_t>(text_.begin(), text_.end());
  default:
    break;
  }
  cannotConvert("Array Byte");
}

bool operator==(const Variant& a, const Variant& b) {
  // Kinds must match exactly, so Integer 1 and Double 1.0 are unequal; doubles compare by IEEE
  // rules, so NaN is unequal to itself.
  if (a.kind_ != b.kind_) {
    return false;
  }
  switch (a.kind_) {
  case Variant::Kind::Empty:
  case Variant::Kind::Null:
    return true;
  case Variant::Kind::Integer:
  case Variant::Kind::Boolean:
  case Variant::Kind::Currency:
    return a.int_ == b.int_;
  case Variant::Kind::Double:
  case Variant::Kind::Date:
    return a.double_ == b.double_;
  case Variant::Kind::Decimal:
    return a.mant_ == b.mant_ && a.high_ == b.high_ && a.scale_ == b.scale_ &&
           a.negative_ == b.negative_;
  case Variant::Kind::Text:
    return a.text_ == b.text_;
  case Variant::Kind::Bytes:
    return a.bytes_ == b.bytes_;
  }
  return false;
}

} // namespace plg

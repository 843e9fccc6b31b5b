// A database or host value as the plugin handles it: an owned copy of a VARIANT with its kind
// kept, and conversions with clear errors.
#pragma once

#include "platform/datetime.h"
#include "platform/ole.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plg {

class Variant {
public:
  enum class Kind { Empty, Null, Integer, Double, Currency, Decimal, Date, Text, Boolean, Bytes };

  Variant() = default;
  Variant(int value) : kind_(Kind::Integer), int_(value) {}
  Variant(std::int64_t value) : kind_(Kind::Integer), int_(value) {}
  Variant(double value) : kind_(Kind::Double), double_(value) {}
  Variant(bool value) : kind_(Kind::Boolean), int_(value ? 1 : 0) {}
  Variant(std::string value) : kind_(Kind::Text), text_(std::move(value)) {}
  Variant(const char* value) : kind_(Kind::Text), text_(value) {}

  static Variant Null();
  static Variant Date(TDateTime value);
  // Currency: the value times 10000, as the host's currency type keeps it.
  static Variant Currency(std::int64_t scaled);
  // Exact decimal: (high * 2^64 + mantissa) / 10^scale, negative when `negative`; the 96 bits
  // of the host's DECIMAL are all kept.
  static Variant Decimal(std::uint64_t mantissa, int scale, bool negative, std::uint32_t high = 0);
  static Variant Bytes(std::vector<std::uint8_t> bytes);

  // Copies the value of a VARIANT (by-reference values are followed once).
  // Throws plg::EConvertError for a kind the host never hands out.
  static Variant FromVARIANT(const VARIANT& value);
  // Writes the value into a VARIANT the caller has initialised; the caller owns the result.
  void ToVARIANT(VARIANT* out) const;

  Kind GetKind() const { return kind_; }
  bool IsNull() const { return kind_ == Kind::Null; }
  bool IsEmpty() const { return kind_ == Kind::Empty; }
  // Null and Empty alike: no value.
  bool IsNullOrEmpty() const { return IsNull() || IsEmpty(); }
  // The kind's name as conversion errors quote it ("Null", "Double", "String", ...).
  std::string KindName() const;

  // Strict conversions: Null fails, Empty gives 0 or empty text. Texts are parsed after
  // trimming; numbers out of range and texts that are no number fail with EConvertError.
  int AsInteger() const;
  std::int64_t AsInt64() const;
  double AsDouble() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;
  // Numbers as short decimal text with "." (at most 15 significant digits), dates as
  // dd.mm.yyyy with " hh:nn:ss" when there is a time of day, Booleans as True/False.
  std::string AsString() const;
  // Bytes as they are; text as its UTF-8 bytes.
  std::vector<std::uint8_t> AsBytes() const;

  // Lenient text: Null and Empty give "".
  std::string ToStr() const { return IsNullOrEmpty() ? std::string() : AsString(); }

  friend bool operator==(const Variant& a, const Variant& b);

private:
  [[noreturn]] void cannotConvert(const char* target) const;

  Kind kind_ = Kind::Empty;
  std::int64_t int_ = 0;   // Integer, Boolean, Currency (scaled)
  double double_ = 0;      // Double, Date
  std::uint64_t mant_ = 0; // Decimal mantissa, low 64 bits
  std::uint32_t high_ = 0; // Decimal mantissa, high 32 bits
  int scale_ = 0;          // Decimal scale
  bool negative_ = false;  // Decimal sign
  std::string text_;
  std::vector<std::uint8_t> bytes_;
};

} // namespace plg

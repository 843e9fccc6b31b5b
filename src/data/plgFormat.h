// Format: fills a template with arguments the way the host's tools do, so that the system's
// own SQL and message templates can be used exactly as written.
//
// Directives: "%" [index ":"] ["-"] [width] ["." precision] type, type one of d u e f g n m p s x
// (either case); "*" may stand for width or precision and takes the next argument. "%%" is a
// percent sign. An index (0-based) selects the argument and the following directives continue
// from the one after it. Precision on d/u/x pads with zeros to that many digits; on f/e/g/n it
// is the number of decimals (default 2 for f and n, 15 significant digits for g). "n" groups
// thousands with "," ; the decimal separator is always ".". A directive whose argument is
// missing or of the wrong kind throws plg::EFormatError naming the template.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace plg {

class FormatArg {
public:
  enum class Kind { Integer, Unsigned, Double, Text };

  FormatArg(int v) : kind_(Kind::Integer), int_(v) {}
  FormatArg(long v) : kind_(Kind::Integer), int_(v) {}
  FormatArg(long long v) : kind_(Kind::Integer), int_(v) {}
  FormatArg(unsigned v) : kind_(Kind::Unsigned), uint_(v) {}
  FormatArg(unsigned long v) : kind_(Kind::Unsigned), uint_(v) {}
  FormatArg(unsigned long long v) : kind_(Kind::Unsigned), uint_(v) {}
  FormatArg(double v) : kind_(Kind::Double), double_(v) {}
  FormatArg(const std::string& v) : kind_(Kind::Text), text_(v) {}
  FormatArg(std::string_view v) : kind_(Kind::Text), text_(v) {}
  FormatArg(const char* v) : kind_(Kind::Text), text_(v == nullptr ? "" : v) {}

  Kind GetKind() const { return kind_; }
  std::int64_t Int() const { return int_; }
  std::uint64_t UInt() const { return uint_; }
  double Double() const { return double_; }
  std::string_view Text() const { return text_; }

private:
  Kind kind_;
  std::int64_t int_ = 0;
  std::uint64_t uint_ = 0;
  double double_ = 0;
  std::string_view text_;
};

std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args);

} // namespace plg

/*
 * Implements Format in a single pass over the template. Plain text is copied; for each directive
 * it reads the index, alignment, width, precision and type, takes an argument and renders it with
 * a helper. The floating types share fixedDigits, which rounds on the decimal digits of the
 * double, and exponentialni, which uses std::to_chars so the point never depends on the locale.
 * Each piece is then padded to the width counted in characters. A directive that does not match
 * its argument throws through invalid.
 */
#include "data/plgFormat.h"

#include "data/PomFunk.h"
#include "platform/exceptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace plg {

namespace {

[[noreturn]] void invalid(std::string_view pattern) {
  throw EFormatError("Format '" + std::string(pattern) + "' invalid or incompatible with argument");
}

// Digits of |v| rounded half away from zero to `decimals` places, from the 17 significant
// digits that identify a double; returns the integer part and the fraction digits.
void fixedDigits(double v, int decimals, std::string& intPart, std::string& fracPart) {
  char buf[64];
  // The output layout is fixed: a digit, the point, 16 digits, 'e', the sign and the exponent. The
  // indexes below rely on it: the mantissa comes from buf[0] and buf[2..17], and atoi reads the
  // exponent, sign included, from buf[19].
  std::snprintf(buf, sizeof buf, "%.16e", std::fabs(v)); // d.dddddddddddddddde±XX
  std::string mant;
  mant += buf[0];
  mant.append(buf + 2, 16);
  const int exp = std::atoi(buf + 19);
  // Value = 0.mant * 10^(exp+1)
  int pointPos = exp + 1; // digits before the decimal point
  std::string digits = mant;
  // Leading zeros guarantee at least one integer digit. Example: 0.05 at 1 decimal has mantissa
  // 5000…, exp -2 and pointPos -1. Two zeros are inserted, giving 005000… with pointPos 1, and
  // keep is 2. digits[2] is '5', so 00 rounds up to 01, giving "0.1".
  if (pointPos <= 0) {
    digits.insert(0, static_cast<std::size_t>(-pointPos + 1), '0');
    pointPos = 1;
  }
  const std::size_t keep = static_cast<std::size_t>(pointPos + decimals);
  if (digits.size() < keep + 1) {
    digits.append(keep + 1 - digits.size(), '0');
  }
  // Rounds half away from zero on the 17-digit text; the caller adds the sign.
  const bool roundUp = digits[keep] >= '5';
  digits.resize(keep);
  if (roundUp) {
    int i = static_cast<int>(keep) - 1;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
      digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    // A carry through all nines adds a digit: 9.96 at 1 decimal turns 99 into 100 with pointPos 2,
    // giving "10.0".
    if (i < 0) {
      digits.insert(0, "1");
      ++pointPos;
    } else {
      ++digits[static_cast<std::size_t>(i)];
    }
  }
  intPart = digits.substr(0, static_cast<std::size_t>(pointPos));
  fracPart = digits.substr(static_cast<std::size_t>(pointPos));
  const std::size_t nz = intPart.find_first_not_of('0');
  // The zeros inserted above are stripped, and an all-zero integer part becomes "0".
  intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
}

bool allZero(const std::string& a, const std::string& b) {
  return a.find_first_not_of('0') == std::string::npos &&
         b.find_first_not_of('0') == std::string::npos;
}

std::string formatFixed(double v, int decimals, bool thousands) {
  if (std::isnan(v)) {
    return "NAN";
  }
  if (std::isinf(v)) {
    return v > 0 ? "INF" : "-INF";
  }
  std::string ip;
  std::string fp;
  fixedDigits(v, decimals, ip, fp);
  if (thousands) {
    std::string grouped;
    const int n = static_cast<int>(ip.size());
    for (int i = 0; i < n; ++i) {
      // A comma goes before each digit that begins a group of three counted from the right, so
      // "1234567" becomes "1,234,567".
      if (i > 0 && (n - i) % 3 == 0) {
        grouped += ',';
      }
      grouped += ip[static_cast<std::size_t>(i)];
    }
    ip = grouped;
  }
  // No minus sign when everything rounded to zero, so -0.001 at 2 decimals prints "0.00".
  std::string r = (v < 0 && !allZero(ip, fp)) ? "-" + ip : ip;
  if (decimals > 0) {
    r += "." + fp;
  }
  return r;
}

// "d.dddE+xx" with `precision` significant digits and a point whatever the C locale says.
std::string exponentialni(double v, int precision) {
  char buf[64];
  // precision - 1 digits after the point give precision significant digits. 1234.5 at 3 gives
  // "1.23e+03", returned as "1.23E+03".
  const auto konec =
      std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision - 1).ptr;
  std::string s(buf, konec);
  if (const std::size_t e = s.find('e'); e != std::string::npos) { // not "inf" or "nan"
    s[e] = 'E';
  }
  return s;
}

std::string formatScientific(double v, int precision) {
  // A precision outside 1–17 falls back to 15.
  if (precision < 1 || precision > 17) {
    precision = 15;
  }
  std::string s = exponentialni(v, precision);
  // Exponent with a sign and at least three digits.
  const std::size_t e = s.find('E');
  if (e != std::string::npos) {
    const char sign = s[e + 1];
    std::string digits = s.substr(e + 2);
    // Continuing the example, "E+03" becomes "E+003".
    while (digits.size() < 3) {
      digits.insert(0, "0");
    }
    s = s.substr(0, e + 1) + sign + digits;
  }
  return s;
}

std::string formatGeneral(double v, int precision) {
  if (precision < 1 || precision > 17) {
    precision = 15;
  }
  if (v == 0) {
    return "0";
  }
  const std::string mantisa = exponentialni(v, precision);
  // The exponent is read after rounding to precision digits, so 9.99 at precision 2 counts as
  // exponent 1. For inf and nan there is no 'E': npos + 1 wraps to 0, atoi reads 0, and the fixed
  // branch yields INF or NAN.
  const int exp = std::atoi(mantisa.c_str() + mantisa.find('E') + 1);
  // Scientific form is used when the integer part needs more digits than the precision, or the
  // value is below 1e-5. 1234567 at precision 3 gives "1.23E+006", which is trimmed to "1.23E+6".
  if (exp >= precision || exp < -5) {
    std::string s = formatScientific(v, precision);
    // Drop trailing zeros of the mantissa.
    const std::size_t e = s.find('E');
    std::string m = s.substr(0, e);
    if (m.find('.') != std::string::npos) {
      while (m.back() == '0') {
        m.pop_back();
      }
      if (m.back() == '.') {
        m.pop_back();
      }
    }
    std::string ex = s.substr(e + 2);
    while (ex.size() > 1 && ex.front() == '0') {
      ex.erase(0, 1);
    }
    return m + "E" + s[e + 1] + ex;
  }
  // Decimals are chosen so the total is precision significant digits. 123.456 at 15 has exponent 2
  // and gets 12 decimals, "123.456000000000", which is trimmed to "123.456".
  std::string s = formatFixed(v, std::max(0, precision - 1 - exp), false);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') {
      s.pop_back();
    }
    if (s.back() == '.') {
      s.pop_back();
    }
  }
  return s;
}

std::string padDigits(std::string digits, int precision) {
  while (static_cast<int>(digits.size()) < precision) {
    digits.insert(0, "0");
  }
  return digits;
}

std::string hexDigits(std::uint64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
  return buf;
}

std::string padWidth(std::string s, int width, bool left) {
  // Width counts characters, not bytes, and a longer text is never cut; a width of -1 leaves the
  // text as it is.
  const int len = DelkaTextu(s);
  if (width > len) {
    const std::string pad(static_cast<std::size_t>(width - len), ' ');
    s = left ? s + pad : pad + s;
  }
  return s;
}

} // namespace

std::string Format(std::string_view pattern, std::initializer_list<FormatArg> argList) {
  const std::vector<FormatArg> args(argList);
  std::string out;
  out.reserve(pattern.size() + 16 * args.size());
  std::size_t next = 0;
  std::size_t i = 0;
  const std::size_t n = pattern.size();

  // A '*' takes the next argument, which must be an integer; otherwise a decimal number is read.
  // Returns false when there is neither.
  auto readNumber = [&](int& value) -> bool {
    if (i < n && pattern[i] == '*') {
      ++i;
      if (next >= args.size() || args[next].GetKind() != FormatArg::Kind::Integer) {
        invalid(pattern);
      }
      value = static_cast<int>(args[next++].Int());
      return true;
    }
    if (i < n && pattern[i] >= '0' && pattern[i] <= '9') {
      value = 0;
      while (i < n && pattern[i] >= '0' && pattern[i] <= '9') {
        value = value * 10 + (pattern[i] - '0');
        ++i;
      }
      return true;
    }
    return false;
  };

  while (i < n) {
    if (pattern[i] != '%') {
      // Plain text up to the next format: appended at once.
      const std::size_t end = std::min(pattern.find('%', i), n);
      out.append(pattern.substr(i, end - i));
      i = end;
      continue;
    }
    ++i;
    if (i >= n) {
      invalid(pattern);
    }
    if (pattern[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // [index ":"]
    int number = -1;
    bool haveNumber = readNumber(number);
    // A number followed by ':' is an index, and the argument counter jumps to it. Otherwise the
    // same number is the width, and a '-' after it is read as the type and throws. Example:
    // "%1:s-%0:d" with 5 and "a" gives "a-5".
    if (haveNumber && i < n && pattern[i] == ':') {
      next = static_cast<std::size_t>(number);
      ++i;
      haveNumber = false;
      number = -1;
    }
    bool left = false;
    int width = -1;
    if (!haveNumber) {
      if (i < n && pattern[i] == '-') {
        left = true;
        ++i;
      }
      readNumber(width);
    } else {
      width = number;
    }
    int precision = -1;
    if (i < n && pattern[i] == '.') {
      ++i;
      // A '.' with no number after it means precision 0.
      if (!readNumber(precision)) {
        precision = 0;
      }
    }
    if (i >= n) {
      invalid(pattern);
    }
    // OR with 0x20 lowers ASCII letters, so "%D" behaves like "%d".
    const char type = static_cast<char>(pattern[i] | 0x20);
    ++i;
    if (next >= args.size()) {
      invalid(pattern);
    }
    const FormatArg& a = args[next++];
    std::string piece;
    switch (type) {
    case 'd':
    case 'u': {
      if (a.GetKind() == FormatArg::Kind::Integer) {
        std::int64_t v = a.Int();
        if (type == 'u' && v < 0) {
          // Under 'u' a negative value is reinterpreted as 32 bits, so -1 prints 4294967295.
          v = static_cast<std::int64_t>(static_cast<std::uint32_t>(v));
        }
        const bool neg = v < 0;
        // The magnitude is computed as -(v+1)+1 so that negating INT64_MIN does not overflow.
        const std::uint64_t mag =
            neg ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
        piece = (neg ? "-" : "") + padDigits(std::to_string(mag), precision);
      } else if (a.GetKind() == FormatArg::Kind::Unsigned) {
        piece = padDigits(std::to_string(a.UInt()), precision);
      } else {
        invalid(pattern);
      }
      break;
    }
    case 'x': {
      if (a.GetKind() == FormatArg::Kind::Integer) {
        const std::int64_t v = a.Int();
        // A negative value within 32-bit range prints as 32-bit two's complement (-1 gives
        // FFFFFFFF); a more negative value shows all 64 bits.
        const std::uint64_t bits = (v < 0 && v >= INT32_MIN) ? static_cast<std::uint32_t>(v)
                                                             : static_cast<std::uint64_t>(v);
        piece = padDigits(hexDigits(bits), precision);
      } else if (a.GetKind() == FormatArg::Kind::Unsigned) {
        piece = padDigits(hexDigits(a.UInt()), precision);
      } else {
        invalid(pattern);
      }
      break;
    }
    case 'p': {
      if (a.GetKind() == FormatArg::Kind::Text || a.GetKind() == FormatArg::Kind::Double) {
        invalid(pattern);
      }
      const std::uint64_t bits =
          a.GetKind() == FormatArg::Kind::Unsigned ? a.UInt() : static_cast<std::uint64_t>(a.Int());
      // 'p' always shows 16 hexadecimal digits; precision is ignored and only the width pads it.
      piece = padDigits(hexDigits(bits), 16);
      break;
    }
    case 'f':
    case 'n':
    case 'm':
    case 'e':
    case 'g': {
      if (a.GetKind() != FormatArg::Kind::Double) {
        invalid(pattern);
      }
      const double v = a.Double();
      if (type == 'f') {
        // Decimals default to 2 and are capped at 18.
        piece = formatFixed(v, precision < 0 ? 2 : std::min(precision, 18), false);
      } else if (type == 'n' || type == 'm') {
        piece = formatFixed(v, precision < 0 ? 2 : std::min(precision, 18), true);
      } else if (type == 'e') {
        piece = formatScientific(v, precision < 0 ? 15 : precision);
      } else {
        piece = formatGeneral(v, precision < 0 ? 15 : precision);
      }
      break;
    }
    case 's': {
      if (a.GetKind() != FormatArg::Kind::Text) {
        invalid(pattern);
      }
      // Precision cuts the text to that many characters, not bytes.
      piece = precision >= 0 ? LeveZnaky(a.Text(), precision) : std::string(a.Text());
      break;
    }
    default:
      invalid(pattern);
    }
    out += padWidth(std::move(piece), width, left);
  }
  return out;
}

} // namespace plg

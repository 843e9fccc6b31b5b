// Host values on the wire between the bridge and the simulated host's server: a VARIANT as
// JSON {"vt": type, "v": value}, the same on both sides of the pipe. Texts are UTF-8, byte
// arrays hexadecimal, decimals their parts.
#pragma once

#include "platform/bstr.h"
#include "platform/ole.h"

#include <nlohmann/json.hpp>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace zsim {

// A JSON number as T, exactly: a whole number for an integer type (a fraction, or a number
// beyond T's range, fails instead of being rounded or wrapped), a finite number within the
// range of a floating type. Anything else fails with a text that names the value.
template <class T>
T JsonCislo(const nlohmann::json& j) {
  // The lambda returns T only so it can stand as a branch of a conditional expression; it always
  // throws out_of_range with the dumped value, e.g. "the value 1.5 is no whole number".
  auto refuse = [&](const char* why) -> T {
    throw std::out_of_range("the value " + j.dump() + " " + why);
  };
  if (!j.is_number()) {
    return refuse("is no number");
  }
  // bool counts as an integral type, so it is refused here, before the integer branch; Booleans go
  // through JsonAnoNe.
  if constexpr (std::is_same_v<T, bool>) {
    return refuse("is no Boolean");
  } else if constexpr (std::is_integral_v<T>) {
    using Limits = std::numeric_limits<T>;
    // The parser stores non-negative integers as unsigned, so the bound is compared in uint64: 300
    // for BYTE (max 255) fails instead of wrapping to 44.
    if (j.is_number_unsigned()) {
      const auto v = j.get<std::uint64_t>();
      return v <= static_cast<std::uint64_t>(Limits::max()) ? static_cast<T>(v)
                                                            : refuse("is out of range");
    }
    // Negative integers arrive as signed; for a signed T both bounds are compared in int64.
    if (j.is_number_integer()) {
      const auto v = j.get<std::int64_t>();
      if constexpr (std::is_signed_v<T>) {
        return v >= static_cast<std::int64_t>(Limits::min()) &&
                       v <= static_cast<std::int64_t>(Limits::max())
                   ? static_cast<T>(v)
                   : refuse("is out of range");
      } else {
        // The v >= 0 test comes before the cast: -1 cast to uint64 would pass the bound check for
        // ULONGLONG.
        return v >= 0 && static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(Limits::max())
                   ? static_cast<T>(v)
                   : refuse("is out of range");
      }
    }
    // Only a floating JSON number reaches this point: 3.0 is accepted as the integer 3, while 3.5,
    // NaN and infinity fail.
    const double v = j.get<double>();
    if (!std::isfinite(v) || v != std::trunc(v)) {
      return refuse("is no whole number");
    }
    // The bounds as doubles: min() is exact, max() + 1 is a power of two.
    const double below = static_cast<double>(Limits::min());
    // max() itself may round upward as a double (2^63-1 becomes 2^63), so the exclusive bound is
    // built from max()/2+1, a power of two: 256 for BYTE, 2^63 for int64.
    const double above = 2.0 * static_cast<double>(Limits::max() / 2 + 1);
    return v >= below && v < above ? static_cast<T>(v) : refuse("is out of range");
  } else {
    // Floating T: non-finite values fail, and for float so does any magnitude above FLT_MAX, which
    // the cast could not represent.
    const double v = j.get<double>();
    if (!std::isfinite(v) ||
        (std::is_same_v<T, float> && std::fabs(v) > static_cast<double>(FLT_MAX))) {
      return refuse("is out of range");
    }
    // Only the range is checked; narrowing to float may round, so 0.1 does not survive exactly.
    return static_cast<T>(v);
  }
}

// A JSON Boolean.
inline bool JsonAnoNe(const nlohmann::json& j) {
  // Only JSON true and false are accepted; 0 and 1 throw invalid_argument.
  if (!j.is_boolean()) {
    throw std::invalid_argument("the value " + j.dump() + " is no Boolean");
  }
  return j.get<bool>();
}

// "vt" is always written, and "v" only for types that carry a payload; VT_EMPTY and VT_NULL travel
// without "v". Any type not listed throws runtime_error.
inline nlohmann::json VariantNaJson(const VARIANT& v) {
  nlohmann::json j;
  j["vt"] = v.vt;
  switch (v.vt) {
  case VT_EMPTY:
  case VT_NULL:
    break;
  case VT_I1:
    j["v"] = v.cVal;
    break;
  case VT_UI1:
    j["v"] = v.bVal;
    break;
  case VT_I2:
    j["v"] = v.iVal;
    break;
  case VT_UI2:
    j["v"] = v.uiVal;
    break;
  case VT_I4:
  // VT_ERROR uses the same 32-bit storage as VT_I4, so the SCODE travels as a signed number.
  case VT_ERROR:
    j["v"] = v.lVal;
    break;
  case VT_INT:
    j["v"] = v.intVal;
    break;
  case VT_UI4:
    j["v"] = v.ulVal;
    break;
  case VT_UINT:
    j["v"] = v.uintVal;
    break;
  case VT_I8:
    j["v"] = v.llVal;
    break;
  case VT_UI8:
    j["v"] = v.ullVal;
    break;
  case VT_R4:
    j["v"] = v.fltVal;
    break;
  case VT_R8:
    j["v"] = v.dblVal;
    break;
  case VT_DATE:
    j["v"] = v.date;
    break;
  case VT_CY:
    // Currency travels as the raw 64-bit integer of the CY, not as a fraction.
    j["v"] = v.cyVal.int64;
    break;
  case VT_BOOL:
    // Any nonzero VARIANT_BOOL becomes JSON true.
    j["v"] = v.boolVal != 0;
    break;
  case VT_BSTR:
    // A null BSTR travels as an empty string. The length comes from SysStringLen, so embedded zero
    // characters are kept.
    j["v"] = plg::Utf16ToUtf8(
        v.bstrVal == nullptr ? std::u16string_view()
                             : std::u16string_view(reinterpret_cast<const char16_t*>(v.bstrVal),
                                                   SysStringLen(v.bstrVal)));
    break;
  case VT_DECIMAL:
    // The 96-bit mantissa travels split into Hi32 and Lo64; the value is the mantissa divided by
    // 10^scale, negated when sign is set.
    j["v"] = {{"scale", v.decVal.scale},
              {"sign", v.decVal.sign},
              {"hi", v.decVal.Hi32},
              {"lo", v.decVal.Lo64}};
    break;
  case VT_ARRAY | VT_UI1: {
    static const char* const kHex = "0123456789abcdef";
    std::string hex;
    // Only the first dimension is read. Bounds 0..3 give hi - lo + 1 = 4 bytes and eight hex
    // digits.
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(v.parray, 1, &lo);
    SafeArrayGetUBound(v.parray, 1, &hi);
    void* data = nullptr;
    // The data stays locked for the loop and is released afterwards.
    SafeArrayAccessData(v.parray, &data);
    for (LONG i = 0; i <= hi - lo; ++i) {
      const auto b = static_cast<const unsigned char*>(data)[i];
      // Each byte becomes two lowercase digits, high nibble first: 0xA5 becomes "a5".
      hex += kHex[b >> 4];
      hex += kHex[b & 15];
    }
    SafeArrayUnaccessData(v.parray);
    j["v"] = hex;
    break;
  }
  default:
    throw std::runtime_error("value of type " + std::to_string(v.vt) + " cannot travel");
  }
  return j;
}

// Fills an empty VARIANT.
inline void JsonNaVariant(const nlohmann::json& j, VARIANT* out) {
  // The type is parsed with the exact-number rules, so a negative or fractional "vt" fails before
  // out is touched.
  const auto vt = JsonCislo<VARTYPE>(j.at("vt"));
  // The type is set last: a value that fails leaves the VARIANT empty.
  out->vt = VT_EMPTY;
  switch (vt) {
  case VT_EMPTY:
  case VT_NULL:
    break;
  case VT_I1:
    out->cVal = JsonCislo<CHAR>(j.at("v"));
    break;
  case VT_UI1:
    out->bVal = JsonCislo<BYTE>(j.at("v"));
    break;
  case VT_I2:
    out->iVal = JsonCislo<SHORT>(j.at("v"));
    break;
  case VT_UI2:
    out->uiVal = JsonCislo<USHORT>(j.at("v"));
    break;
  case VT_I4:
  case VT_ERROR:
    out->lVal = JsonCislo<LONG>(j.at("v"));
    break;
  case VT_INT:
    out->intVal = JsonCislo<INT>(j.at("v"));
    break;
  case VT_UI4:
    out->ulVal = JsonCislo<ULONG>(j.at("v"));
    break;
  case VT_UINT:
    out->uintVal = JsonCislo<UINT>(j.at("v"));
    break;
  case VT_I8:
    out->llVal = JsonCislo<LONGLONG>(j.at("v"));
    break;
  case VT_UI8:
    out->ullVal = JsonCislo<ULONGLONG>(j.at("v"));
    break;
  case VT_R4:
    out->fltVal = JsonCislo<FLOAT>(j.at("v"));
    break;
  case VT_R8:
    out->dblVal = JsonCislo<DOUBLE>(j.at("v"));
    break;
  case VT_DATE: {
    // OLE dates run from 1 January 100 to 31 December 9999.
    const double date = JsonCislo<DOUBLE>(j.at("v"));
    // DATE counts days from 30 December 1899; the lower bound is inclusive and the upper bound
    // excluded.
    if (date < -657434.0 || date >= 2958466.0) {
      throw std::out_of_range("the value " + j.at("v").dump() + " is no date");
    }
    out->date = date;
    break;
  }
  case VT_CY:
    out->cyVal.int64 = JsonCislo<LONGLONG>(j.at("v"));
    break;
  case VT_BOOL:
    out->boolVal = JsonAnoNe(j.at("v")) ? VARIANT_TRUE : VARIANT_FALSE;
    break;
  case VT_BSTR:
    // get<std::string> throws when "v" is not a JSON string.
    out->bstrVal = plg::Utf8ToBstr(j.at("v").get<std::string>());
    break;
  case VT_DECIMAL: {
    const auto& d = j.at("v");
    // All four fields are parsed and checked before any of them is written.
    const BYTE scale = JsonCislo<BYTE>(d.at("scale"));
    const BYTE sign = JsonCislo<BYTE>(d.at("sign"));
    const ULONG hi = JsonCislo<ULONG>(d.at("hi"));
    const ULONGLONG lo = JsonCislo<ULONGLONG>(d.at("lo"));
    // A scale above 28, or a sign other than 0 or DECIMAL_NEG, is refused.
    if (scale > 28 || (sign != 0 && sign != DECIMAL_NEG)) {
      throw std::out_of_range("the value " + d.dump() + " is no decimal");
    }
    // DECIMAL covers the whole VARIANT, and wReserved occupies the place of vt, so writing the
    // decimal resets the type; that is why vt is written again below.
    out->decVal.wReserved = 0;
    out->decVal.scale = scale;
    out->decVal.sign = sign;
    out->decVal.Hi32 = hi;
    out->decVal.Lo64 = lo;
    out->vt = VT_DECIMAL;
    break;
  }
  case VT_ARRAY | VT_UI1: {
    const std::string hex = j.at("v").get<std::string>();
    // The element count is half the hex length; the pair loop then fills each element.
    SAFEARRAY* pole = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(hex.size() / 2));
    void* data = nullptr;
    SafeArrayAccessData(pole, &data);
    auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
      static_cast<unsigned char*>(data)[i / 2] =
          static_cast<unsigned char>(nibble(hex[i]) * 16 + nibble(hex[i + 1]));
    }
    SafeArrayUnaccessData(pole);
    out->parray = pole;
    break;
  }
  default:
    throw std::runtime_error("value of type " + std::to_string(vt) + " cannot travel");
  }
  // The type is written only after the payload has been parsed and stored.
  out->vt = vt;
}

} // namespace zsim

// Host values on the wire between the bridge and the simulated host's server: a VARIANT as
// JSON {"vt": type, "v": value}, the same on both sides of the pipe. Texts are UTF-8, byte
// arrays hexadecimal, decimals their parts.
#pragma once

#include "platform/bstr.h"
#include "platform/ole.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zsim {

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
    j["v"] = v.cyVal.int64;
    break;
  case VT_BOOL:
    j["v"] = v.boolVal != 0;
    break;
  case VT_BSTR:
    j["v"] = plg::Utf16ToUtf8(
        v.bstrVal == nullptr ? std::u16string_view()
                             : std::u16string_view(reinterpret_cast<const char16_t*>(v.bstrVal),
                                                   SysStringLen(v.bstrVal)));
    break;
  case VT_DECIMAL:
    j["v"] = {{"scale", v.decVal.scale},
              {"sign", v.decVal.sign},
              {"hi", v.decVal.Hi32},
              {"lo", v.decVal.Lo64}};
    break;
  case VT_ARRAY | VT_UI1: {
    static const char* const kHex = "0123456789abcdef";
    std::string hex;
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(v.parray, 1, &lo);
    SafeArrayGetUBound(v.parray, 1, &hi);
    void* data = nullptr;
    SafeArrayAccessData(v.parray, &data);
    for (LONG i = 0; i <= hi - lo; ++i) {
      const auto b = static_cast<const unsigned char*>(data)[i];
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
  const auto vt = j.at("vt").get<VARTYPE>();
  out->vt = vt;
  switch (vt) {
  case VT_EMPTY:
  case VT_NULL:
    break;
  case VT_I1:
    out->cVal = j.at("v").get<CHAR>();
    break;
  case VT_UI1:
    out->bVal = j.at("v").get<BYTE>();
    break;
  case VT_I2:
    out->iVal = j.at("v").get<SHORT>();
    break;
  case VT_UI2:
    out->uiVal = j.at("v").get<USHORT>();
    break;
  case VT_I4:
  case VT_ERROR:
    out->lVal = j.at("v").get<LONG>();
    break;
  case VT_INT:
    out->intVal = j.at("v").get<INT>();
    break;
  case VT_UI4:
    out->ulVal = j.at("v").get<ULONG>();
    break;
  case VT_UINT:
    out->uintVal = j.at("v").get<UINT>();
    break;
  case VT_I8:
    out->llVal = j.at("v").get<LONGLONG>();
    break;
  case VT_UI8:
    out->ullVal = j.at("v").get<ULONGLONG>();
    break;
  case VT_R4:
    out->fltVal = j.at("v").get<FLOAT>();
    break;
  case VT_R8:
    out->dblVal = j.at("v").get<DOUBLE>();
    break;
  case VT_DATE:
    out->date = j.at("v").get<DOUBLE>();
    break;
  case VT_CY:
    out->cyVal.int64 = j.at("v").get<LONGLONG>();
    break;
  case VT_BOOL:
    out->boolVal = j.at("v").get<bool>() ? VARIANT_TRUE : VARIANT_FALSE;
    break;
  case VT_BSTR:
    out->bstrVal = plg::Utf8ToBstr(j.at("v").get<std::string>());
    break;
  case VT_DECIMAL: {
    const auto& d = j.at("v");
    const BYTE scale = d.at("scale").get<BYTE>();
    const BYTE sign = d.at("sign").get<BYTE>();
    const ULONG hi = d.at("hi").get<ULONG>();
    const ULONGLONG lo = d.at("lo").get<ULONGLONG>();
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
}

} // namespace zsim

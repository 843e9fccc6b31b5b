// A language library for the translation tests. Which of the four exports it has is chosen
// when it is built: PLG_LANG_A (CtiOznamID), PLG_LANG_CP (TranslateCP), PLG_LANG_W
// (CtiOznamIDW), PLG_LANG_TW (TranslateW). Each knows only a few messages; the others answer
// null, and an empty text means "no text" as well.
#include <cstdint>

#if defined(_WIN32)
#define LANG_EXPORT extern "C" __declspec(dllexport)
#define LANG_STDCALL __stdcall
#else
#define LANG_EXPORT extern "C" __attribute__((visibility("default")))
#define LANG_STDCALL
#endif

namespace {
constexpr std::uint32_t kZavrit = 5000015;
constexpr std::uint32_t kAno = 5000084;
constexpr std::uint32_t kNe = 5000085;
} // namespace

#ifdef PLG_LANG_A
// Texts in code page 1250.
LANG_EXPORT const char* LANG_STDCALL CtiOznamID(std::uint32_t w) {
  switch (w) {
  case kZavrit:
    return "Zav\xF8\xED"
           "t (A)";
  case kAno:
    return "";
  default:
    return nullptr;
  }
}
#endif

#ifdef PLG_LANG_CP
// Each text in the code page it names.
LANG_EXPORT const char* LANG_STDCALL TranslateCP(std::uint32_t w, std::int32_t* cp) {
  switch (w) {
  case kZavrit:
    *cp = 1250;
    return "Zav\xF8\xED"
           "t (CP)";
  case kAno:
    *cp = 65001;
    return "\xC3\x81no (CP)";
  case kNe:
    *cp = 1252;
    return "Nein \xFC (CP)";
  default:
    return nullptr;
  }
}
#endif

#ifdef PLG_LANG_W
LANG_EXPORT const char16_t* LANG_STDCALL CtiOznamIDW(std::uint32_t w) {
  switch (w) {
  case kZavrit:
    return u"Zavrieť (W)";
  case kAno:
    return u"";
  default:
    return nullptr;
  }
}
#endif

#ifdef PLG_LANG_TW
// Answers every message: shows that an export earlier in the search order was preferred.
LANG_EXPORT const char16_t* LANG_STDCALL TranslateW(std::uint32_t w) {
  return w == kZavrit ? u"Close (TranslateW)" : u"TranslateW";
}
#endif

LANG_EXPORT int LANG_STDCALL JazykovaKnihovnaTestu() {
  return 1;
}

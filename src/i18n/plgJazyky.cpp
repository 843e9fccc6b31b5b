/*
 * Turns message indices into text from language libraries found beside the plugin module.
 * plgNactiJazyky clears the shared state and loads a translator for the primary language, then for
 * the secondary one, through NactiJazyk. NactiJazyk picks a wrapper class by the first export the
 * library has. Each wrapper converts the library's answer to UTF-8 and owns the library handle,
 * which the base destructor unloads. plgHlaska then asks the translators in load order.
 */
#include "i18n/plgJazyky.h"

#include "platform/bstr.h"
#include "platform/codepage.h"
#include "platform/exceptions.h"
#include "platform/files.h"

namespace plg {

namespace {

// Code page assumed for libraries exporting CtiOznamID, which do not name one themselves.
constexpr int kCodePageA = 1250;
constexpr const char* kChybaNacitani = "\x01"
                                       "Chyba při načítání jazykového DLL\x01\r";

// Libraries are asked by W rather than by index; GplgHlasky throws for an index outside the table.
std::uint32_t CisloHlasky(TplgTxt hlaska) {
  return GplgHlasky(hlaska).W;
}

// The translator for the first of the four exports the library has, in the order the
// libraries are searched; the library's system error when it has none of them.
std::unique_ptr<TplgAktivniJazyk> VytvorPrekladac(TKnihovna knihovna) {
  // Exports are checked in a fixed order: CtiOznamID, TranslateCP, CtiOznamIDW, TranslateW. A
  // library exporting several gets a wrapper only for the first one found.
  if (void* f = plgNajdiExport(knihovna, "CtiOznamID")) {
    return std::make_unique<TplgJazykPrekladHlasekA>(knihovna,
                                                     reinterpret_cast<TplgPrekladHlasekA>(f));
  }
  if (void* f = plgNajdiExport(knihovna, "TranslateCP")) {
    return std::make_unique<TplgJazykPrekladHlasekCP>(knihovna,
                                                      reinterpret_cast<TplgPrekladHlasekCP>(f));
  }
  for (const char* name : {"CtiOznamIDW", "TranslateW"}) {
    if (void* f = plgNajdiExport(knihovna, name)) {
      return std::make_unique<TplgJazykPrekladHlasekW>(knihovna,
                                                       reinterpret_cast<TplgPrekladHlasekW>(f));
    }
  }
  throw Exception(plgChybaKnihovny());
}

void NactiJazyk(const Zalmor& zalmor, int jazyk, const TplgNazevJazykoveKnihovny& nazevKnihovny,
                TplgJazykovyStav& stav) {
  const std::string nazev = nazevKnihovny(jazyk);
  const std::string cesta = SlozkaSouboru(plgCestaModulu()) + nazev;
  if (!nazev.empty() && SouborExistuje(cesta)) {
    try {
      TKnihovna knihovna = plgNactiKnihovnu(cesta);
      std::unique_ptr<TplgAktivniJazyk> prekladac;
      // If the library has none of these exports, no translator owns the handle yet, so it is
      // unloaded here before the error reaches the catch below.
      try {
        prekladac = VytvorPrekladac(knihovna);
      } catch (...) {
        plgUvolniKnihovnu(knihovna);
        throw;
      }
      stav.Prekladace.emplace_back(std::to_string(jazyk), std::move(prekladac));
    } catch (const std::exception& e) {
      zalmor.ShowError(kChybaNacitani + cesta + "\r\r" + e.what());
    }
    return;
  }
  // Language 4 with no library file falls back to the built-in Slovak column.
  if (jazyk == 4) {
    stav.Prekladace.emplace_back("4", std::make_unique<TplgJazykPrekladHlasek04>());
  }
}

} // namespace

TplgAktivniJazyk::~TplgAktivniJazyk() {
  plgUvolniKnihovnu(FHandle_JazykDLL);
}

std::string TplgJazykPrekladHlasekA::CtiOznam(TplgTxt hlaska) const {
  const char* text = FPreklad(CisloHlasky(hlaska));
  return text == nullptr ? std::string() : CodePageToUtf8(text, kCodePageA);
}

std::string TplgJazykPrekladHlasekW::CtiOznam(TplgTxt hlaska) const {
  const char16_t* text = FPreklad(CisloHlasky(hlaska));
  return text == nullptr ? std::string() : Utf16ToUtf8(text);
}

std::string TplgJazykPrekladHlasekCP::CtiOznam(TplgTxt hlaska) const {
  // Preset to the system ANSI code page. The library may overwrite it through the pointer to name
  // the encoding of the returned text.
  std::int32_t codePage = SystemAnsiCodePage();
  const char* text = FPreklad(CisloHlasky(hlaska), &codePage);
  return text == nullptr ? std::string() : CodePageToUtf8(text, codePage);
}

std::string TplgJazykPrekladHlasek04::CtiOznam(TplgTxt hlaska) const {
  return std::string(GplgHlasky(hlaska).SK);
}

void TplgJazykovyStav::Reset() {
  Prekladace.clear();
  PrimarniJazyk = -1;
  SekundarniJazyk = -1;
  PrekladovyLookup = false;
}

TplgJazykovyStav& plgJazykovyStav() {
  static TplgJazykovyStav stav;
  return stav;
}

bool plgNactiJazyky(const Zalmor& zalmor, int primary, int secondary,
                    const TplgNazevJazykoveKnihovny& nazevKnihovny) {
  TplgJazykovyStav& stav = plgJazykovyStav();
  if (primary == -2) {
    primary = stav.PrimarniJazyk;
  }
  if (secondary == -2) {
    secondary = stav.SekundarniJazyk;
  }
  stav.Prekladace.clear();
  stav.PrekladovyLookup = false;
  // A primary of 0 or 1 wants the built-in texts: no translators are loaded and the call reports
  // success.
  if (static_cast<unsigned>(primary) < 2) {
    return true;
  }
  NactiJazyk(zalmor, primary, nazevKnihovny, stav);
  // Skipping a secondary equal to the primary avoids loading the same library twice.
  if (secondary != primary && secondary != -1) {
    NactiJazyk(zalmor, secondary, nazevKnihovny, stav);
  }
  // When nothing loaded, lookup stays off so plgHlaska uses the built-in texts, and the call
  // returns false.
  stav.PrekladovyLookup = !stav.Prekladace.empty();
  return stav.PrekladovyLookup;
}

} // namespace plg

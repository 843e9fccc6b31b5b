// Active languages: translators that turn a message into the text of one language, the
// loading of language libraries, and the module-wide language state.
#pragma once

#include "hostapi/Zalmor.h"
#include "i18n/plgHlasky.h"
#include "platform/library.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plg {

// Exports of a language library; each takes the message number W. A null result means "no
// text for this message".
using TplgPrekladHlasekA = const char*(PLG_STDCALL*)(std::uint32_t LW);
using TplgPrekladHlasekW = const char16_t*(PLG_STDCALL*)(std::uint32_t LW);
using TplgPrekladHlasekCP = const char*(PLG_STDCALL*)(std::uint32_t LW, std::int32_t* CP);

// One active language. Owns its library (when FHandle_JazykDLL is not null) and unloads it.
class TplgAktivniJazyk {
public:
  explicit TplgAktivniJazyk(TKnihovna handle = nullptr) : FHandle_JazykDLL(handle) {}
  virtual ~TplgAktivniJazyk();
  TplgAktivniJazyk(const TplgAktivniJazyk&) = delete;
  TplgAktivniJazyk& operator=(const TplgAktivniJazyk&) = delete;

  // The message's text in this language; empty = the language has none.
  virtual std::string CtiOznam(TplgTxt hlaska) const = 0;
  TKnihovna Handle() const { return FHandle_JazykDLL; }

protected:
  TKnihovna FHandle_JazykDLL;
};

// 8-bit texts in code page 1250 ("CtiOznamID").
class TplgJazykPrekladHlasekA : public TplgAktivniJazyk {
public:
  TplgJazykPrekladHlasekA(TKnihovna handle, TplgPrekladHlasekA preklad)
      : TplgAktivniJazyk(handle), FPreklad(preklad) {}
  std::string CtiOznam(TplgTxt hlaska) const override;

private:
  TplgPrekladHlasekA FPreklad;
};

// UTF-16 texts ("CtiOznamIDW", "TranslateW").
class TplgJazykPrekladHlasekW : public TplgAktivniJazyk {
public:
  TplgJazykPrekladHlasekW(TKnihovna handle, TplgPrekladHlasekW preklad)
      : TplgAktivniJazyk(handle), FPreklad(preklad) {}
  std::string CtiOznam(TplgTxt hlaska) const override;

private:
  TplgPrekladHlasekW FPreklad;
};

// 8-bit texts in the code page the library names ("TranslateCP").
class TplgJazykPrekladHlasekCP : public TplgAktivniJazyk {
public:
  TplgJazykPrekladHlasekCP(TKnihovna handle, TplgPrekladHlasekCP preklad)
      : TplgAktivniJazyk(handle), FPreklad(preklad) {}
  std::string CtiOznam(TplgTxt hlaska) const override;

private:
  TplgPrekladHlasekCP FPreklad;
};

// The built-in Slovak texts (language 4 without a library).
class TplgJazykPrekladHlasek04 : public TplgAktivniJazyk {
public:
  std::string CtiOznam(TplgTxt hlaska) const override;
};

// Module-wide language state: lives as long as the library.
struct TplgJazykovyStav {
  // Active translators in load order, each under the text of its language number.
  std::vector<std::pair<std::string, std::unique_ptr<TplgAktivniJazyk>>> Prekladace;
  // Language pair last read from the database (-1 = not yet).
  int PrimarniJazyk = -1;
  int SekundarniJazyk = -1;
  // true: plgHlaska asks the translators; false: the built-in Czech texts.
  bool PrekladovyLookup = false;

  // Back to the state at load: no translators, built-in lookup, pair (-1, -1).
  void Reset();
};

TplgJazykovyStav& plgJazykovyStav();

// File name of the language library of a language (the plugin's PluginJazykoveDLL_Ext); the
// library is looked for beside the plugin library. Empty = the language has no library.
using TplgNazevJazykoveKnihovny = std::function<std::string(int jazyk)>;

// Loads the translators for the languages (-2 = the remembered one). Returns true when the
// built-in Czech texts are wanted or at least one translator was loaded. A library that
// cannot be loaded is reported through zalmor.ShowError and skipped. Does not change the
// remembered pair.
bool plgNactiJazyky(const Zalmor& zalmor, int primary, int secondary,
                    const TplgNazevJazykoveKnihovny& nazevKnihovny);

} // namespace plg

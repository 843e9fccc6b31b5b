/*
 * Holds the library's single module state and prepares each host request against it: one-time
 * checks and table completions, the user's language pair, the global data module with the icon
 * set, and the database legislation. The data-module step runs until it completes once, and the
 * legislation read repeats until a row is found, both tracked in TplgModul, while the language
 * query runs on every call. It also routes application exceptions to the host's error display or
 * the system message box, detects a silent installation, compares version texts and quotes
 * database names for three-part SQL names.
 */
#include "host/plgMain.h"

#include "data/PomFunk.h"
#include "data/plgDmGlob.h"
#include "data/plgFormat.h"
#include "definition/plgKonfigBase.h"
#include "definition/plgKontrola.h"
#include "definition/plgPrekladDefinic.h"
#include "definition/plgType.h"
#include "i18n/plgHlasky.h"
#include "i18n/plgJazyky.h"
#include "platform/messagebox.h"

namespace plg {

namespace {

// With no row for the login, the defaults set in plgInicializace (1 and -1) stay in force.
constexpr std::string_view kDotazJazyky =
    "SELECT Jazyk, Jazyk2 FROM TabUziv WHERE LoginName = SUSER_SNAME()";

// The %s receives the configuration database name already passed through plgNazevDatabazeSQL.
constexpr std::string_view kDotazSadaIkonek =
    "SELECT SadaIkonek FROM %s..TabUserCfg WHERE LoginName = SUSER_SNAME()";

constexpr std::string_view kDotazLegislativa = "SELECT Legislativa FROM TabHGlob";

// Hosts above this version name the database of the user configuration.
constexpr std::int64_t kVerzeSKonfiguracniDatabazi = 0x0000'0300'2020'0151;

// An integer column value; Null counts as 0.
int CeleCislo(const Variant& value) {
  return value.IsNullOrEmpty() ? 0 : value.AsInteger();
}

} // namespace

TplgModul& plgModul() {
  // A function-local static, built on first use and shared by every caller in the library.
  static TplgModul modul;
  return modul;
}

void plgZobrazVyjimkuAplikace(const std::string& message) {
  TplgModul& modul = plgModul();
  // The window lock is released before the message is translated and shown.
  if (modul.UvolniZamekOken) {
    modul.UvolniZamekOken();
  }
  const std::string text = plgPrelozChybu(message);
  // If ShowError throws, control falls through to the system message box below, so the message is
  // shown either way.
  if (modul.ObsluhaVyjimekInstalovana && modul.ZalmorObsluhy) {
    try {
      Zalmor(modul.ZalmorObsluhy.Get()).ShowError(text);
      return;
    } catch (const std::exception&) {
      // The host could not show it: fall back to the system's display.
    }
  }
  ZobrazSystemovouZpravu(text, "Chyba");
}

void plgInicializace(const Zalmor& zalmor) {
  TplgModul& modul = plgModul();

  // Both run once per loaded library; later calls return at once.
  plgKontrolaDefinic();
  plgDoplnDefiniceTabulek();

  // These defaults are used when TabUziv has no row for the login.
  int primarni = 1;
  int sekundarni = -1;
  {
    ZaQuery dotaz = zalmor.OpenSQL(std::string(kDotazJazyky));
    if (!dotaz.Eof()) {
      primarni = CeleCislo(dotaz.Field("Jazyk"));
      sekundarni = CeleCislo(dotaz.Field("Jazyk2"));
    }
  }
  TplgJazykovyStav& jazyky = plgJazykovyStav();
  // The language libraries are reloaded and the definitions retranslated only when the pair
  // differs from the stored one, so repeated requests of the same user skip both.
  if (primarni != jazyky.PrimarniJazyk || sekundarni != jazyky.SekundarniJazyk) {
    jazyky.PrimarniJazyk = primarni;
    jazyky.SekundarniJazyk = sekundarni;
    plgNactiJazyky(zalmor, primarni, sekundarni,
                   [](int jazyk) { return plgKonfigurace().PluginJazykoveDLL_Ext(jazyk); });
    plgPrelozDefinice(zalmor);
  }

  // DataModulGlob is set only after plgDataModulGlob returns, so if it throws, the whole block,
  // icon set included, runs again at the next request.
  if (!modul.DataModulGlob) {
    if (zalmor.GetHostVersion() > kVerzeSKonfiguracniDatabazi) {
      try {
        const std::string databaze = zalmor.GetConfigDatabase();
        // An empty name leaves SadaIkonek as it was.
        if (!databaze.empty()) {
          ZaQuery dotaz = zalmor.OpenSQL(Format(kDotazSadaIkonek, {plgNazevDatabazeSQL(databaze)}));
          modul.SadaIkonek = dotaz.Eof() ? 0 : CeleCislo(dotaz.Field(0));
        }
      } catch (const std::exception&) {
        modul.SadaIkonek = 0;
      }
    }
    plgDataModulGlob();
    modul.DataModulGlob = true;
  }

  // Legislativa stays -1 when TabHGlob has no row, so the query is repeated at the next request.
  if (modul.Legislativa == -1) {
    ZaQuery dotaz = zalmor.OpenSQL(std::string(kDotazLegislativa));
    if (!dotaz.Eof()) {
      modul.Legislativa = CeleCislo(dotaz.Field(0));
    }
  }
}

bool plgTichaInstalace() {
  const TplgModul& modul = plgModul();
  if (modul.TichaInstalace) {
    return true;
  }
  // Examples: "/xx" and "-XXsomething" match; "/x" is too short, and "xxx" lacks the leading sign.
  for (const std::string& argument : modul.ArgumentyProcesu) {
    if (DelkaTextu(argument) >= 3 && (argument[0] == '-' || argument[0] == '/') &&
        SameText(CastTextu(argument, 1, 2), "XX")) {
      return true;
    }
  }
  return false;
}

int plgPorovnejVerze(const std::string& verzeVDB, const std::string& verzePluginu) {
  // Equality ignores case, but the ordering below does not and compares text byte by byte: "1.2"
  // against "1.10" gives 1, because '2' > '1'.
  if (SameText(verzeVDB, verzePluginu)) {
    return 0;
  }
  return verzeVDB > verzePluginu ? 1 : 2;
}

std::string plgNazevDatabazeSQL(const std::string& name) {
  if (plgJeValidniIdentifikator(name)) {
    return name;
  }
  // A name that fails the identifier check, such as a]b, becomes [a]]b]; doubling the bracket
  // keeps it from closing the quoted name.
  return "[" + StringReplace(name, "]", "]]") + "]";
}

} // namespace plg

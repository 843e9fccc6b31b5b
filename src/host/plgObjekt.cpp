#include "host/plgObjekt.h"

#include "actions/plgAkce.h"
#include "data/PomFunk.h"
#include "data/plgFormat.h"
#include "definition/plgKonfigBase.h"
#include "definition/plgType.h"
#include "dialogs/plgAbout.h"
#include "dialogs/plgPreklady.h"
#include "host/plgMain.h"
#include "host/plgSpravce.h"
#include "i18n/plgHlasky.h"
#include "install/plgInstalace.h"
#include "platform/bstr.h"
#include "platform/errorinfo.h"
#include "platform/exceptions.h"
#include "platform/fault.h"
#include "platform/guid.h"

#include <algorithm>

namespace plg {

namespace {

// The host's list of plugins and the administration commands sent from it.
constexpr int kBrowseSeznamPluginu = 871;
constexpr int kKomInstalace = -1;
constexpr int kKomO_Pluginu = -2;
constexpr int kKomTichaInstalace = -3;
constexpr int kKomKonfigurace = -4;
constexpr int kKomPrekladyNaWeb = -5;
constexpr int kKomPrekladyDoDLL = -6;
constexpr int kKomOdinstalace = -7;
constexpr int kKomLadeniController = -8;
// Browse numbers above this one are user-defined browses.
constexpr int kPosledniBrowseZalmoru = 99999;

// Lowest host versions the framework accepts, for hosts of major version 2 and 3 and above.
constexpr std::int64_t kMinVerzeZalmoru2 = 0x0000'0200'2015'0300;
constexpr std::int64_t kMinVerzeZalmoru3 = 0x0000'0300'2017'0300;

constexpr std::string_view kHlavickaChyby = "%s (%s)\r\r";
constexpr std::string_view kVerzeVDBVyssi = "%s (%s)\r\r%s\r\r%s: %s\r%s: %s";
constexpr std::string_view kVerzeVDBNizsi = "%s (%s)\r\r%s\r\x01%s\x01\r\r%s: %s\r%s: %s";

constexpr std::string_view kDotazGUIDAkce =
    "SELECT CAST(CAST(GUID AS UNIQUEIDENTIFIER) AS NVARCHAR(36))\r"
    "FROM TabExtKom WHERE ID=%d";
constexpr std::string_view kDotazExistujeProcedura =
    "IF OBJECT_ID(%s, N'P') IS NULL SELECT 0 ELSE SELECT 1";

constexpr std::string_view kControllerNenalezen = "{Ladit} - Controller nenalezen!";
constexpr std::string_view kNeplatneGUIDAkce =
    "Neplatné GUID externí akce \"%s\" (TabExtKom ID %d)!";
constexpr std::string_view kNeniCeleCislo = "'%s' is not a valid integer value";

// Scope guard.
template <class F>
class PriOdchodu {
public:
  explicit PriOdchodu(F f) : f_(std::move(f)) {}
  ~PriOdchodu() { f_(); }
  PriOdchodu(const PriOdchodu&) = delete;
  PriOdchodu& operator=(const PriOdchodu&) = delete;

private:
  F f_;
};

int TextNaCeleCislo(const std::string& text) {
  try {
    return Variant(text).AsInteger();
  } catch (const EConvertError&) {
    throw EConvertError(Format(kNeniCeleCislo, {text}));
  }
}

std::string BezZnaku(const std::string& text, std::string_view znaky) {
  std::string vysledek;
  for (const char c : text) {
    if (znaky.find(c) == std::string_view::npos) {
      vysledek += c;
    }
  }
  return vysledek;
}

// Step 3 of a request: the host's owner window, icon and fonts become the application's.
void PrevezmiVzhled(const Zalmor& zalmor) {
  TplgAplikace& aplikace = plgModul().Aplikace;
  const std::int64_t okno = zalmor.GetMainWindowHandle();
  if (okno != aplikace.Handle) {
    aplikace.Handle = okno;
  }
  const std::int64_t ikona = zalmor.GetIconHandle();
  if (ikona != aplikace.Icon) {
    aplikace.Icon = ikona;
  }
  aplikace.DefaultFont.Charset = zalmor.GetFontCharset();
  aplikace.DefaultFont.Name = zalmor.GetFontName();
  aplikace.DefaultFont.Height = zalmor.GetFontHeight();
  aplikace.MenuFont = aplikace.DefaultFont;
}

// Step 14, -8: the debugging controller the host asks for.
void SpustController(const Zalmor& zalmor) {
  const std::string ident = zalmor.GetControllerIdent();
  for (int i = 1;; ++i) {
    const TplgEditorControllerDef* definice = plgEditorControllerDef(i);
    if (definice == nullptr) {
      break;
    }
    if (definice->FormIdent == ident && definice->ControllerClass != nullptr &&
        definice->ControllerClass->Vytvor != nullptr) {
      const auto controller = ComPtr<IUnknown>::Adopt(definice->ControllerClass->Vytvor(zalmor));
      zalmor.RegisterController(controller.Get());
      return;
    }
  }
  zalmor.ShowError(std::string(kControllerNenalezen));
}

// Step 15: an external command registered in TabExtKom.
void SpustExterniPrikaz(const Zalmor& zalmor, int idPrikazu, int browse) {
  std::string guidAkce;
  {
    ZaQuery dotaz = zalmor.OpenSQL(Format(kDotazGUIDAkce, {idPrikazu}));
    if (dotaz.Eof()) {
      return; // no such command: nothing to serve
    }
    guidAkce = "{" + dotaz.Field(0).ToStr() + "}";
  }
  // The GUID ends up in the name of a procedure that is executed: it must be a GUID.
  if (!GuidFromString(guidAkce)) {
    throw Exception(Format(kNeplatneGUIDAkce, {guidAkce, idPrikazu}));
  }
  const std::string procedura =
      "dbo.epx_" + plgKonfigurace().PluginSystemoveJmeno() + "_" + BezZnaku(guidAkce, "-{}");

  bool existuje = false;
  {
    ZaQuery dotaz = zalmor.OpenSQL(Format(kDotazExistujeProcedura, {plgQuotedStrN(procedura)}));
    existuje = !dotaz.Eof() && dotaz.Field(0).AsInteger() == 1;
  }
  if (existuje) {
    std::string guidKSpusteni;
    std::string cil;
    {
      ZaQuery dotaz = zalmor.OpenSQL("EXEC " + procedura);
      guidKSpusteni = dotaz.Field(0).ToStr();
      cil = dotaz.Field(1).ToStr();
    }
    if (StartsText("hvw_", cil)) {
      const TplgBrowse nalezeny = plgNajdiBrowsePodleView(cil);
      if (nalezeny != bZadny) {
        SpustAkciPrehledu(zalmor, nalezeny, guidKSpusteni);
        return;
      }
    }
    SpustExterniAkci(zalmor, TextNaCeleCislo(cil), guidKSpusteni);
    return;
  }

  if (browse > kPosledniBrowseZalmoru) {
    const TplgBrowse nalezeny = plgNajdiBrowsePodleView(zalmor.GetBrowseTable());
    if (nalezeny != bZadny) {
      SpustAkciPrehledu(zalmor, nalezeny, guidAkce);
      return;
    }
  }
  SpustExterniAkci(zalmor, browse, guidAkce);
}

} // namespace

HRESULT plgNastavChybu(const std::string& message, HRESULT hr) {
  const TPluginKonfigBase& konfig = plgKonfigurace();
  NastavChybovyObjekt(message, konfig.PluginSystemoveJmeno() + "." + konfig.PluginClassName(),
                      &IID_IZaPlugin2);
  return hr;
}

HRESULT plgVyjimkaDoHResult() {
  std::string message;
  HRESULT hr = E_FAIL;
  try {
    throw;
  } catch (const EExternal& e) {
    message = e.what();
  } catch (const EOleException& e) {
    message = plgPrelozChybu(e.what());
    if (FAILED(e.ErrorCode())) {
      hr = e.ErrorCode();
    }
  } catch (const std::exception& e) {
    message = plgPrelozChybu(e.what());
  } catch (...) {
    message = "Neznámá výjimka";
    hr = E_UNEXPECTED;
  }
  if (plgModul().UvolniZamekOken) {
    plgModul().UvolniZamekOken();
  }
  return plgNastavChybu(message, hr);
}

// ---- TPluginObject ---------------------------------------------------------------------------

TPluginObject::TPluginObject() {
  ++plgModul().PocetObjektu;
}

TPluginObject::~TPluginObject() {
  TplgModul& modul = plgModul();
  // The handler no longer shows through a host that this object's last request served.
  if (FZalmor.Raw() != nullptr && modul.ZalmorObsluhy.Get() == FZalmor.Raw()) {
    modul.ZalmorObsluhy = nullptr;
  }
  --modul.PocetObjektu;
}

HRESULT TPluginObject::Execute(IZalmor* Zalmor) {
  try {
    // A processor fault inside the request fails it like any other error.
    StrazPoruch straz;
    FZalmor = plg::Zalmor(Zalmor);
    ProvedPozadavek();
    return S_OK;
  } catch (...) {
    return plgVyjimkaDoHResult();
  }
}

HRESULT TPluginObject::GetPartnerIdentification(BSTR* Value) {
  if (Value == nullptr) {
    return E_POINTER;
  }
  *Value = nullptr;
  try {
    *Value = Utf8ToBstr(plgKonfigurace().PartnerIdentification());
    return S_OK;
  } catch (...) {
    return plgVyjimkaDoHResult();
  }
}

HRESULT TPluginObject::GetVersionNumber(FLOAT* Value) {
  if (Value == nullptr) {
    return E_POINTER;
  }
  *Value = plgVerzeRozhrani;
  return S_OK;
}

HRESULT TPluginObject::InterfaceSupportsErrorInfo(REFIID riid) {
  return IsEqualIID(riid, IID_IZaPlugin2) || IsEqualIID(riid, IID_IZaPlugin3) ? S_OK : S_FALSE;
}

void TPluginObject::ProvedPozadavek() {
  const plg::Zalmor& zalmor = FZalmor;
  TplgModul& modul = plgModul();

  // 1. The host instance is inside a request until this one ends, however it ends.
  TSpravceZalmoru& spravce = plgSpravceZalmoru();
  spravce.PridejZalmor(zalmor);
  PriOdchodu odeber([&spravce, zalmor]() noexcept {
    try {
      spravce.OdeberZalmor(zalmor);
    } catch (...) {
      // Removing an entry does not call the host; nothing can fail here.
    }
  });

  // 2. The application-wide exception handler shows through this request's host.
  modul.ObsluhaVyjimekInstalovana = true;
  ComPtr<IZalmor> predchozi = std::exchange(modul.ZalmorObsluhy, ComPtr<IZalmor>(zalmor.Raw()));
  // A nested request gives the handler back to the request around it; after the outermost
  // one the handler keeps this host, so that an error of a window handler between requests
  // is still shown (until this plugin object goes).
  PriOdchodu obnov([&modul, &predchozi] {
    if (predchozi) {
      modul.ZalmorObsluhy = std::move(predchozi);
    }
  });

  PrevezmiVzhled(zalmor);
  plgInicializace(zalmor);
  TPluginKonfigBase& konfig = plgKonfigurace();
  konfig.VlastniInicializacePluginu(zalmor);

  const int browse = zalmor.GetBrowseID();
  int prikaz = 0;
  if (browse == kBrowseSeznamPluginu) {
    prikaz = zalmor.GetExtKomID();
    switch (prikaz) {
    case kKomOdinstalace:
      konfig.PluginUninstall(zalmor);
      return;
    case kKomPrekladyDoDLL:
    case kKomPrekladyNaWeb: {
      TfrmPreklady preklady;
      preklady.ShowModalEx(zalmor, prikaz == kKomPrekladyDoDLL ? sphDoDLL : sphNaWeb);
      return;
    }
    case kKomO_Pluginu: {
      TfrmAbout about;
      about.ShowModalEx(zalmor);
      return;
    }
    default:
      break;
    }
  }

  const std::string verejneJmeno = konfig.PluginVerejneJmeno();
  const std::string systemoveJmeno = konfig.PluginSystemoveJmeno();

  // 7. SQL Server version.
  const int minimalniSQL = konfig.PluginMinimalniPozadovanaVerzeSQLServeru();
  if (zalmor.GetSQLServerVersion() < minimalniSQL) {
    throw Exception(Format(kHlavickaChyby, {verejneJmeno, systemoveJmeno}) +
                    Format(plgHlaska(105), {plgVerzeSQLServeruText(minimalniSQL)}));
  }

  // 8. Host version.
  const std::int64_t verzeZalmoru = zalmor.GetHostVersion();
  const std::int64_t pozadovana =
      plgVerzeText(verzeZalmoru, 1) < "3"
          ? std::max(konfig.PluginMinimalniPozadovanaVerzeZalmoru(), kMinVerzeZalmoru2)
          : std::max(konfig.PluginMinimalniPozadovanaVerzeZalmoru_ver3(), kMinVerzeZalmoru3);
  if (verzeZalmoru < pozadovana) {
    throw Exception(Format(kHlavickaChyby, {verejneJmeno, systemoveJmeno}) +
                    Format(plgHlaska(8), {plgVerzeText(pozadovana, 4)}));
  }

  // 9. Installed version.
  const TplgVerzeVDB verzeVDB = plgCtiVerziVDB(zalmor);
  // A stored text that is no version compares with nothing: it is refused with its own text
  // (the installation too, which would otherwise start from it).
  if (!verzeVDB.Platna()) {
    throw Exception(plgTextNeplatneVerzeVDB(verzeVDB));
  }
  const std::string verzePluginu = plgVerzeText(plgVerzePluginu, 6);
  const int porovnani = plgPorovnejVerze(verzeVDB.Verze, verzePluginu);
  if (porovnani == 1) {
    throw Exception(
        Format(kVerzeVDBVyssi, {verejneJmeno, systemoveJmeno, plgHlaska(59), plgHlaska(57),
                                verzeVDB.Verze, plgHlaska(58), verzePluginu}));
  }

  // 11. Installation.
  if (browse == kBrowseSeznamPluginu && (prikaz == kKomInstalace || prikaz == kKomTichaInstalace)) {
    modul.TichaInstalace = prikaz == kKomTichaInstalace;
    plgInstalace(zalmor, plgTichaInstalace());
    return;
  }

  if (porovnani == 2) {
    throw Exception(
        Format(kVerzeVDBNizsi, {verejneJmeno, systemoveJmeno, plgHlaska(62), plgHlaska(61),
                                plgHlaska(57), verzeVDB.Verze, plgHlaska(58), verzePluginu}));
  }
  if (!verzeVDB.ZmenyOK) {
    throw Exception(plgTextNedokonceneInstalace());
  }

  // 14. Dispatch.
  prikaz = zalmor.GetExtKomID();
  switch (prikaz) {
  case kKomLadeniController:
    SpustController(zalmor);
    break;
  case 0:
    konfig.ExtKomIDJeRovnoNule(zalmor);
    break;
  case kKomKonfigurace:
    konfig.PluginConfiguration(zalmor);
    break;
  default:
    SpustExterniPrikaz(zalmor, prikaz, browse);
    break;
  }
}

} // namespace plg

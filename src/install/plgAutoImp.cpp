/*
 * Offers the print forms, filters and descriptions shipped in the SYSTEM folder next to the plugin
 * library for import into the host, once an installation has finished. Each group's files are
 * compared, by whole days, with the date kept for that group in TabPluginInfo. The host receives a
 * file only when it is newer. Spust runs the whole exchange: NovejsiSoubor finds the file for each
 * group through SouborDruhu, the dialog shows one checkbox per group that has a newer file, and
 * ImportujSkupinu then imports or declines each enabled group and writes the file's date back. The
 * date is written in both cases, so a declined file is not offered again.
 */
#include "install/plgAutoImp.h"

#include "data/PomFunk.h"
#include "data/PomFunkPlg.h"
#include "data/plgDmGlob.h"
#include "data/plgFormat.h"
#include "definition/plgKonfigBase.h"
#include "i18n/plgHlasky.h"
#include "platform/files.h"
#include "platform/library.h"
#include "ui/uiToolkit.h"

#include <cmath>
#include <limits>

namespace plg {

namespace {

constexpr std::string_view kTitulek = "Import - plugin %s";
constexpr std::string_view kPodadresar = "SYSTEM\\";
constexpr std::string_view kDotazDatum = "SELECT %s FROM TabPluginInfo WHERE NazevSys=%s";
constexpr std::string_view kZapisDatum = "UPDATE TabPluginInfo SET %s=%s WHERE NazevSys=%s";

// The journal codes of a declined import.
constexpr int kZurnalA = 1;
constexpr int kZurnalB = 55;

// Import types of the host's ImportFile.
constexpr int kTypFormulare = 1;
constexpr int kTypFiltryOpisy = 2;

// One import kind: getters for its Czech and language file names, the getter that decides whether
// its group is in use, and the TabPluginInfo date column it shares with its group.
struct Druh {
  const std::string& (TPluginKonfigBase::*cesky)() const;
  const std::string& (TPluginKonfigBase::*jazyk)() const;
  // The Czech name of the group's first kind: the group is used only when it is set.
  const std::string& (TPluginKonfigBase::*prvni)() const;
  const char* sloupec;
};

// Indexed by the kImp constants 0 to 4. The two filter kinds share the date column and the gating
// getter, and so do the two description kinds, so each pair is handled as one group.
const Druh kDruhy[] = {
    {&TPluginKonfigBase::AutoImp_Formulare_Cesky, &TPluginKonfigBase::AutoImp_Formulare_Jazyk,
     &TPluginKonfigBase::AutoImp_Formulare_Cesky, "DatumDistribTiskForm"},
    {&TPluginKonfigBase::AutoImp_Filtry_Cesky, &TPluginKonfigBase::AutoImp_Filtry_Jazyk,
     &TPluginKonfigBase::AutoImp_Filtry_Cesky, "DatumDistribFiltru"},
    {&TPluginKonfigBase::AutoImp_FiltryN_Cesky, &TPluginKonfigBase::AutoImp_FiltryN_Jazyk,
     &TPluginKonfigBase::AutoImp_Filtry_Cesky, "DatumDistribFiltru"},
    {&TPluginKonfigBase::AutoImp_Opisy_Cesky, &TPluginKonfigBase::AutoImp_Opisy_Jazyk,
     &TPluginKonfigBase::AutoImp_Opisy_Cesky, "DatumDistribOpisu"},
    {&TPluginKonfigBase::AutoImp_OpisyN_Cesky, &TPluginKonfigBase::AutoImp_OpisyN_Jazyk,
     &TPluginKonfigBase::AutoImp_Opisy_Cesky, "DatumDistribOpisu"},
};

// Rejects an index outside 0..4 with an exception rather than reading past the table.
const Druh& DruhImportu(int druh) {
  if (druh < 0 || druh >= static_cast<int>(std::size(kDruhy))) {
    throw Exception(Format("Neznámý druh importu %d", {druh}));
  }
  return kDruhy[druh];
}

// Drops the fraction of the TDateTime, so 45000.9 and 45000.1 both become 45000 and compare as the
// same day.
double CeleDny(TDateTime datum) {
  return std::floor(datum);
}

} // namespace

TfrmPlgAutoImport::TfrmPlgAutoImport(const Zalmor& zalmor, int legislativa)
    : TfrmPlgPredek("TfrmPlgAutoImport"), FZalmor(zalmor), FLegislativa(legislativa) {
  // The design.
  clientWidth = 440;
  clientHeight = 240;
  SetBounds({0, 0, 456, 279});
  borderIcons = biSystemMenu;
  Ikona.SetBounds({16, 8, 32, 32});
  lbInfo.SetBounds({64, 8, 360, 96});
  lbInfo.wordWrap = true;
  Bevel1.SetBounds({8, 112, 424, 2});
  Bevel1.lowered = true;
  chbTiskForm.SetBounds({64, 124, 360, 17});
  chbFiltry.SetBounds({64, 148, 360, 17});
  chbOpisy.SetBounds({64, 172, 360, 17});
  Bevel2.SetBounds({8, 198, 424, 2});
  Bevel2.lowered = true;
  bOK.SetBounds({272, 208, 75, 25});
  bOK.SetDefault(true);
  bOK.SetModalResult(ui::mrOk);
  bStorno.SetBounds({356, 208, 75, 25});
  bStorno.SetCancel(true);
  bStorno.SetModalResult(ui::mrCancel);

  // FormCreate.
  const std::string jmeno = plgKonfigurace().PluginVerejneJmeno();
  SetCaption(Format(kTitulek, {jmeno}));
  bOK.SetCaption(plgHlaska(1));
  bStorno.SetCaption(plgHlaska(2));
  lbInfo.SetCaption(Format(plgHlaska(48), {jmeno}));
  chbTiskForm.SetCaption(plgHlaska(45));
  chbFiltry.SetCaption(plgHlaska(46));
  chbOpisy.SetCaption(plgHlaska(47));
  ui::AktualniToolkit().BringToFront(*this);
  // FormPaint: the plugin's icon at 16, 8.
  TDataModuleGlobPLG& ikony = plgDataModulGlob();
  Ikona.images = &ikony.ImageList32_32;
  Ikona.imageIndex = ikony.Index("plugin");
}

TfrmPlgAutoImport::~TfrmPlgAutoImport() {
  ui::AktualniToolkit().FormDestroyed(*this);
}

std::string TfrmPlgAutoImport::SouborDruhu(int druh) const {
  const TPluginKonfigBase& konfig = plgKonfigurace();
  const Druh& d = DruhImportu(druh);
  // Kinds whose group's first Czech name is empty yield an empty path, which NovejsiSoubor treats
  // as "no file".
  if ((konfig.*d.prvni)().empty()) {
    return {};
  }
  const std::string zaklad = SlozkaSouboru(plgCestaModulu()) + std::string(kPodadresar);
  std::string soubor = zaklad + (konfig.*d.cesky)();
  const std::string& vzor = (konfig.*d.jazyk)();
  // For legislation 1 or 2 the language pattern is formatted with the folder and 4 or 7
  // respectively. The result replaces the Czech file only if that file exists on disk. Any other
  // legislation, or an empty pattern, keeps the Czech file.
  if ((FLegislativa == 1 || FLegislativa == 2) && !vzor.empty()) {
    const std::string jazykovy = Format("%s" + vzor, {zaklad, FLegislativa == 1 ? 4 : 7});
    if (SouborExistuje(jazykovy)) {
      soubor = jazykovy;
    }
  }
  return soubor;
}

std::optional<std::string> TfrmPlgAutoImport::NovejsiSoubor(int druh1, int druh2) const {
  const std::string soubory[] = {SouborDruhu(druh1), SouborDruhu(druh2)};
  if (soubory[0].empty() && soubory[1].empty()) {
    return std::nullopt;
  }
  const TPluginKonfigBase& konfig = plgKonfigurace();
  // A group never recorded (NULL) reads as the earliest date: every file is newer.
  double zaznamenano = -std::numeric_limits<double>::infinity();
  {
    // The date is read from the column of druh1, which is also the column ImportujSkupinu writes,
    // so both files of a pair are compared with one shared date. With no row or a NULL value, the
    // date stays at minus infinity.
    ZaQuery dotaz = FZalmor.OpenSQL(Format(
        kDotazDatum, {DruhImportu(druh1).sloupec, plgQuotedStrN(konfig.PluginSystemoveJmeno())}));
    if (!dotaz.Eof()) {
      const Variant v = dotaz.Field(0);
      if (!v.IsNullOrEmpty()) {
        zaznamenano = CeleDny(v.AsDateTime());
      }
    }
  }
  for (const std::string& soubor : soubory) {
    if (soubor.empty()) {
      continue;
    }
    const std::optional<TDateTime> datum = DatumSouboru(soubor);
    // For example, a recorded 45000.5 becomes 45000; a file dated 45000.9 is not newer, one dated
    // 45001.1 is. A file whose date cannot be read is skipped, and the second file is tried.
    if (datum && CeleDny(*datum) > zaznamenano) {
      return soubor;
    }
  }
  return std::nullopt;
}

void TfrmPlgAutoImport::ImportujSkupinu(int druh1, int druh2, bool importovat) {
  // The choice is made again, so the file imported is the one the dialog offered, unless the disk
  // changed in between.
  const std::optional<std::string> soubor = NovejsiSoubor(druh1, druh2);
  if (!soubor) {
    return;
  }
  // The file's own date, cut to whole days, is what gets recorded. A later file of the same day
  // will therefore not be offered.
  const std::optional<TDateTime> datum = DatumSouboru(*soubor);
  if (!datum) {
    return;
  }
  const TPluginKonfigBase& konfig = plgKonfigurace();
  if (importovat) {
    // Print forms use import type 1; filters and descriptions share type 2.
    const int typ = druh1 == kImpFormulare ? kTypFormulare : kTypFiltryOpisy;
    // The host answers 0 when it did not import the file; it is offered again next time.
    if (FZalmor.ImportFile(typ, *soubor) == 0) {
      return;
    }
  } else {
    // The declined group is journalled with the same text as its checkbox caption.
    const TplgTxt text = druh1 == kImpFormulare ? 45 : druh1 == kImpFiltry ? 46 : 47;
    plgZapisDoZurnalu(FZalmor, konfig.PluginSystemoveJmeno(), kZurnalA, kZurnalB, plgHlaska(text));
  }
  // Reached after a successful import or a decline, so both stop the file from being offered
  // again.
  FZalmor.ExecSQL(Format(kZapisDatum, {DruhImportu(druh1).sloupec, plgDatumSQL(CeleDny(*datum)),
                                       plgQuotedStrN(konfig.PluginSystemoveJmeno())}));
}

void TfrmPlgAutoImport::Spust() {
  struct Skupina {
    ui::CheckBox* box;
    int druh1, druh2;
  };
  // Print forms pass the same kind twice, so their one file is looked up twice.
  const Skupina skupiny[] = {{&chbTiskForm, kImpFormulare, kImpFormulare},
                             {&chbFiltry, kImpFiltry, kImpFiltryN},
                             {&chbOpisy, kImpOpisy, kImpOpisyN}};
  bool nalezeno = false;
  for (const Skupina& s : skupiny) {
    const std::optional<std::string> soubor = NovejsiSoubor(s.druh1, s.druh2);
    // A group without a newer file is greyed out and unticked. Its hint holds the offered path, or
    // is empty.
    s.box->SetEnabled(soubor.has_value());
    s.box->SetChecked(soubor.has_value());
    s.box->hint = soubor.value_or(std::string());
    nalezeno = nalezeno || soubor.has_value();
  }
  // The dialog appears only if some group has a newer file. Cancel leaves every date unchanged, so
  // the files are offered again next time.
  if (!nalezeno || ShowModal() != ui::mrOk) {
    return;
  }
  // Only enabled groups are processed. A ticked group is imported; an unticked one is declined and
  // its date recorded.
  for (const Skupina& s : skupiny) {
    if (s.box->Enabled()) {
      ImportujSkupinu(s.druh1, s.druh2, s.box->Checked());
    }
  }
}

void plgAutoImport(const Zalmor& zalmor, int legislativa) {
  TfrmPlgAutoImport okno(zalmor, legislativa);
  okno.Spust();
}

} // namespace plg

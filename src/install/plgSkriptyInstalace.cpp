/*
 * Builds the SQL text of installation step 2 and the helpers that step 10 also uses.
 * TplgSkriptyInstalace records every script twice in lockstep: Prikazy gets the executable text
 * and Polozky gets the tree caption, so entry n of one list belongs to entry n of the other.
 * plgSkriptyExtAtributu walks the external attributes and filters them by legislation. It turns
 * each remaining attribute into one upsert script through plgSkriptExtAtributu, which fills a
 * single large template from the attribute, the probed TabUzivAtr columns and the shared texts.
 * Attributes edited with a browse named by the plugin are queued in `fronta`, and step 10 sets
 * their browse number later.
 */
#include "install/plgSkriptyInstalace.h"

#include "data/PomFunk.h"
#include "data/PomFunkPlg.h"
#include "data/plgFormat.h"
#include "definition/plgKonfigBase.h"
#include "i18n/plgHlasky.h"

#include <algorithm>

namespace plg {

namespace {

constexpr std::string_view kSekce = "/* %s */";
constexpr std::string_view kSekceStrom = "*** %s ***$INFO$";
constexpr std::string_view kPolozka = "/* %s */\r%s";
constexpr std::string_view kPolozkaStrom = "%s%s";

// The result is a SQL expression, not a literal. The server concatenates the quoted plugin system
// name, the quoted " (", the login from SUSER_SNAME() and the quoted ")" when the script runs.
constexpr std::string_view kAutor = "%s+%s+SUSER_SNAME()+%s";

// Updates or inserts one TabUzivAtr row inside a transaction. The argument numbers in
// plgSkriptExtAtributu show that %n: picks argument n and later plain specifiers continue from
// n+1, so %2:s and %5:s reuse the table name and the public name, and both branches read the same
// values. Arguments 28 to 36 are optional column pieces, each either empty or starting with a
// comma. RETURN follows COMMIT, so the ROLLBACK label runs only after a GOTO.
constexpr std::string_view kSkriptExtAtributu =
    "BEGIN TRANSACTION\r"
    "DECLARE @Externi BIT, @DatPorizeni DATETIME, @Autor NVARCHAR(128)\r"
    "SET @Externi = %d\r"
    "SET @DatPorizeni = GETDATE()\r"
    "SET @Autor = %s\r"
    "IF @Externi = 1\r"
    "BEGIN\r"
    "EXEC dbo.hp_ExterniTabulka %s,%s,%s\r"
    "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
    "END\r"
    "IF EXISTS(SELECT*FROM TabUzivAtr WHERE NazevTabulkySys=%2:s AND NazevAtrSys=%s)\r"
    "UPDATE TabUzivAtr SET\r"
    "NazevAtrVer=%5:s,\r"
    "NazevAtrVerZkr=%s,\r"
    "TypAtr=%s,\r"
    "MaskaAtr=%s,\r"
    "VerejnyAtr=%s,\r"
    "SirkaSloupceAtr=%d,\r"
    "SumovatAtr=%s,\r"
    "PoznamkaAtr=%s,\r"
    "DefiniceAtr=%s,\r"
    "ExtEd_BrowseID=%s,\r"
    "ExtEd_Atr=%s,\r"
    "ExtEd_PrimaEditace=%d,\r"
    "ExtEd_Zalozka=%s,\r"
    "ExtEd_Poradi=%d,\r"
    "Skupina=%s,\r"
    "ExtEd_Podminka=%s,\r"
    "ProcPruhAtr=%d,\r"
    "BarvaAtr=%d,\r"
    "KonverzeAtr=%s,\r"
    "TiskAtr=%s,\r"
    "BublinaAtr=%s,\r"
    "StavAtr=%d,\r"
    "Kopirovat=%d\r"
    "%s\r"
    "%31:s\r"
    "%34:s\r"
    ",Obrazek=%37:d\r"
    "WHERE NazevTabulkySys=%2:s AND NazevAtrSys=%s\r"
    "ELSE\r"
    "INSERT TabUzivAtr(Externi, NazevTabulkySys, NazevAtrSys, NazevAtrVer, NazevAtrVerZkr,\r"
    "TypAtr, MaskaAtr, VerejnyAtr, SirkaSloupceAtr, SumovatAtr, PoznamkaAtr,\r"
    "DefiniceAtr, ExtEd_BrowseID, ExtEd_Atr, ExtEd_PrimaEditace,\r"
    "ExtEd_Zalozka, ExtEd_Poradi, Skupina, ExtEd_Podminka, ProcPruhAtr,\r"
    "BarvaAtr, KonverzeAtr, TiskAtr, BublinaAtr,StavAtr,Kopirovat%29:s%32:s%35:s,Obrazek)\r"
    "VALUES(@Externi,%2:s,%s,%5:s,%s,%s,%s,%s,%d,%s,%s,%s,%s,%s,%d,%s,%d,%s,%s,%d,%d,%s,%s,%s,%d,"
    "%d%30:s%33:s%36:s,%d)\r"
    "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
    "COMMIT\r"
    "RETURN\r"
    "CHYBAROLLBACK:\r"
    "ROLLBACK";

// Used only when the host has the GenerujVazbu column. The three templates give the UPDATE
// assignments, the INSERT column names and the INSERT values. The assignment and value templates
// take the same seven arguments in the same order.
constexpr std::string_view kVazbaUpdate =
    ",GenerujVazbu=%d,VazbaTypCizi=%d,VazbaNazevCizi=%s,VazbaNazevCiziSys=%s,VazbaTypMoje=%d,"
    "VazbaNazevMoje=%s,VazbaNazevMojeSys=%s";
constexpr std::string_view kVazbaSloupce =
    ",GenerujVazbu,VazbaTypCizi,VazbaNazevCizi,VazbaNazevCiziSys,VazbaTypMoje,VazbaNazevMoje,"
    "VazbaNazevMojeSys";
constexpr std::string_view kVazbaHodnoty = ",%d,%d,%s,%s,%d,%s,%s";

// Empty text becomes the bare NULL keyword rather than a quoted empty string.
std::string LiteralNeboNULL(const std::string& text) {
  return text.empty() ? std::string("NULL") : plgQuotedStrN(text);
}

// Encodes visibility and editability as one letter: A for both, V for visible only, E for editable
// only, N for neither. An Editovatelny of vDefault follows Verejny, so a public attribute with
// default editability gives A and a hidden one gives N.
std::string VerejnyAtr(const TplgExterniAtribut& a) {
  const bool viditelny = a.Verejny;
  const bool editovatelny = a.Editovatelny == vDefault ? a.Verejny : a.Editovatelny == vTrue;
  if (viditelny) {
    return editovatelny ? "A" : "V";
  }
  return editovatelny ? "E" : "N";
}

// Chooses the ExtEd_BrowseID text by editor kind: a fixed negative code, 0 for a combo box, the
// numeric browse ID, or NULL. A browse given by its plugin name has no number yet, so it is queued
// in `fronta` and written as NULL for step 10 to patch.
std::string ExtEdBrowseID(const TplgExterniAtribut& a, std::vector<TplgDPSNExtAttr>& fronta) {
  switch (a.TypExtAtr) {
  case eaMemo:
    return "-1";
  case eaComboBox:
    return "0";
  case eaBrowse:
    if (!a.ExtEd_BrowseDPSN.empty()) {
      fronta.push_back({a.JmenoTabulky, a.JmenoSys, a.ExtEd_BrowseDPSN});
      return "NULL";
    }
    return std::to_string(a.ExtEd_BrowseID);
  case eaDateTime:
    return "-2";
  case eaTime:
    return "-3";
  case eaFile:
    return "-4";
  case eaDirectory:
    return "-5";
  case eaCalcEdit:
    return "-6";
  default:
    return "NULL";
  }
}

} // namespace

// ---- Lists ----

void TplgSkriptyInstalace::Sekce(const std::string& titulek) {
  Prikazy.push_back(Format(kSekce, {titulek}));
  Polozky.push_back({Format(kSekceStrom, {titulek}), {}});
}

void TplgSkriptyInstalace::Polozka(const std::string& titulek, const std::string& skript,
                                   std::string_view tag) {
  Prikazy.push_back(Format(kPolozka, {titulek, skript}));
  Polozky.push_back({Format(kPolozkaStrom, {titulek, tag}), {}});
}

// ---- Filters and shared texts ----

bool PlatiProLegislativu(const TplgMnozinaLegislativa& legislativa, int legislativaDB) {
  return legislativa.PlatiPro(legislativaDB);
}

// Any failed check returns false. Database names are compared only when both aktDB and databaze
// are given. A table with no Databaze of its own counts as being in aktDB, so with aktDB "A" and
// databaze "B" such a table is rejected.
bool TabulkaVDatabazi(const TplgTabulkaDef* tabulka, int legislativaDB, const std::string& aktDB,
                      const std::string& databaze, bool proUnicode) {
  if (tabulka == nullptr || tabulka->JmenoSys.starts_with("#") ||
      (tabulka->DalsiVlastnosti & dtNeinstalovat) != 0 ||
      !PlatiProLegislativu(tabulka->Legislativa, legislativaDB)) {
    return false;
  }
  if (proUnicode && (tabulka->DalsiVlastnosti & dtBezUnicode) != 0) {
    return false;
  }
  if (!aktDB.empty() && !databaze.empty()) {
    const std::string vlastni = tabulka->Databaze.empty() ? aktDB : tabulka->Databaze;
    return SameText(vlastni, databaze);
  }
  return true;
}

std::string plgAutorSQL() {
  return Format(kAutor, {plgQuotedStrN(plgKonfigurace().PluginSystemoveJmeno()),
                         plgQuotedStrN(" ("), plgQuotedStrN(")")});
}

std::string plgSkupinaPluginu() {
  // The 30-character cut matches the NVARCHAR(30) width that step 10 passes for @Skupina in the
  // browse script.
  return LeveZnaky(plgKonfigurace().PluginVerejneJmeno(), 30);
}

// Only message numbers strictly between 0 and plgPocetHlasek are looked up, so 0 or an
// out-of-range number falls back to the text, as does a message without a GUID.
std::string plgTextSGUID(const std::string& text, TplgTxt txt) {
  if (txt > 0 && txt < plgPocetHlasek) {
    const std::string_view guid = GplgHlasky(txt).GUID;
    if (!guid.empty()) {
      return plgOdstranZnaky(guid, "{}");
    }
  }
  return text;
}

// Returns the full type for the column and the short type for TabUzivAtr.TypAtr. A length of -1
// puts (MAX) into both types, and any other length goes only into the full type. A NUMERIC without
// a length gets (19,6) in the full type, giving {"NUMERIC(19,6)", "NUMERIC"}.
TplgTypExtAtributu plgTypExtAtributu(const TplgExterniAtribut& atribut) {
  const TplgDefTypu& typ = plgDefTypu(atribut.Typ);
  const std::string nazev(typ.T);
  if (plgTypMaDelku(atribut.Typ)) {
    if (atribut.Delka == -1) {
      const std::string s = Format("%s(%s)", {nazev, "MAX"});
      return {s, s};
    }
    return {Format("%s(%d)", {nazev, atribut.Delka}), nazev};
  }
  if (nazev == "NUMERIC") {
    return {Format("%s(19,6)", {nazev}), nazev};
  }
  return {nazev, nazev};
}

TplgSloupceUzivAtr plgZjistiSloupceUzivAtr(const Zalmor& zalmor) {
  auto existuje = [&](const char* sloupec) {
    return plgExistujeSloupec(zalmor, "TabUzivAtr", sloupec);
  };
  TplgSloupceUzivAtr s;
  s.HromadneZmenyAtr = existuje("HromadneZmenyAtr");
  s.JeKonverzeSQLSkript = existuje("JeKonverzeSQLSkript");
  s.GenerujVazbu = existuje("GenerujVazbu");
  return s;
}

std::string plgSkriptExtAtributu(const TplgExterniAtribut& a, const TplgSloupceUzivAtr& sloupce,
                                 std::vector<TplgDPSNExtAttr>& fronta) {
  // User-defined attributes get Externi 0, so the script skips hp_ExterniTabulka and only records
  // the row. Their ExtEd_Atr text goes to DefiniceAtr, and ExtEd_Podminka and ExtEd_PrimaEditace
  // are forced to NULL and 0.
  const bool uzivatelsky = a.TypExtAtr == eaUserDef;
  const TplgTypExtAtributu typ = plgTypExtAtributu(a);
  const std::string bublina = plgTextSGUID(a.Bublina, a.BublinaTxt);
  // Each optional column yields three pieces: an UPDATE assignment, an INSERT column name and an
  // INSERT value. When the host lacks the column all three stay empty, so the same template works
  // with and without it.
  const std::string hromadneU =
      sloupce.HromadneZmenyAtr ? Format(",HromadneZmenyAtr=%d", {a.HromadneZmenyAtr ? 1 : 0}) : "";
  const std::string hromadneS = sloupce.HromadneZmenyAtr ? ",HromadneZmenyAtr" : "";
  const std::string hromadneH =
      sloupce.HromadneZmenyAtr ? Format(",%d", {a.HromadneZmenyAtr ? 1 : 0}) : "";
  std::string vazbaU;
  std::string vazbaS;
  std::string vazbaH;
  if (sloupce.GenerujVazbu) {
    auto vazba = [&](std::string_view sablona) {
      return Format(sablona, {a.GenerujVazbu ? 1 : 0, static_cast<int>(a.VazbaTypCizi),
                              plgQuotedStrN(a.VazbaNazevCizi), plgQuotedStrN(a.VazbaNazevCiziSys),
                              static_cast<int>(a.VazbaTypMoje), plgQuotedStrN(a.VazbaNazevMoje),
                              plgQuotedStrN(a.VazbaNazevMojeSys)});
    };
    vazbaU = vazba(kVazbaUpdate);
    vazbaS = std::string(kVazbaSloupce);
    vazbaH = vazba(kVazbaHodnoty);
  }
  const std::string konverzeU =
      sloupce.JeKonverzeSQLSkript
          ? Format(",JeKonverzeSQLSkript=%d", {a.JeKonverzeSQLSkript ? 1 : 0})
          : "";
  const std::string konverzeS = sloupce.JeKonverzeSQLSkript ? ",JeKonverzeSQLSkript" : "";
  const std::string konverzeH =
      sloupce.JeKonverzeSQLSkript ? Format(",%d", {a.JeKonverzeSQLSkript ? 1 : 0}) : "";
  // Arguments are listed in template order. ExtEdBrowseID runs here and may append to `fronta`.
  // ExtEd_Poradi is raised to at least 1. The NULL choice for the tooltip tests the raw Bublina
  // text, so the GUID form is used only when that text is non-empty.
  return Format(kSkriptExtAtributu,
                {uzivatelsky ? 0 : 1,                                                    // 0
                 plgAutorSQL(),                                                          // 1
                 plgQuotedStrN(a.JmenoTabulky),                                          // 2
                 plgQuotedStrN(a.JmenoSys),                                              // 3
                 plgQuotedStrN(typ.Plny),                                                // 4
                 plgQuotedStrN(plgTextSGUID(a.JmenoVerejne, a.JmenoVerejneTxt)),         // 5
                 plgQuotedStrN(plgTextSGUID(a.JmenoVerejneZkr, a.JmenoVerejneZkrTxt)),   // 6
                 plgQuotedStrN(typ.Kratky),                                              // 7
                 plgQuotedStrN(a.MaskaDisplay),                                          // 8
                 plgQuotedStrN(VerejnyAtr(a)),                                           // 9
                 static_cast<int>(a.SirkaSloupce),                                       // 10
                 plgQuotedStrN(a.Sumovat ? "A" : "N"),                                   // 11
                 LiteralNeboNULL(a.Poznamka),                                            // 12
                 uzivatelsky ? plgQuotedStrN(a.ExtEd_Atr) : std::string("NULL"),         // 13
                 ExtEdBrowseID(a, fronta),                                               // 14
                 plgQuotedStrN(uzivatelsky || a.ExtEd_Atr.empty() ? "''" : a.ExtEd_Atr), // 15
                 uzivatelsky ? 0 : (a.ExtEd_PrimaEditace ? 1 : 0),                       // 16
                 plgQuotedStrN(plgTextSGUID(a.ExtEd_Zalozka, a.ExtEd_ZalozkaTxt)),       // 17
                 std::max(a.ExtEd_Poradi, 1),                                            // 18
                 plgQuotedStrN(plgSkupinaPluginu()),                                     // 19
                 uzivatelsky ? std::string("NULL") : LiteralNeboNULL(a.ExtEd_Podminka),  // 20
                 a.ProcentniPruh ? 1 : 0,                                                // 21
                 a.Barva ? 1 : 0,                                                        // 22
                 plgQuotedStrN(plgTextSGUID(a.Konverze, a.KonverzeTxt)),                 // 23
                 plgQuotedStrN(a.Tisknout ? "A" : "N"),                                  // 24
                 a.Bublina.empty() ? std::string("NULL") : plgQuotedStrN(bublina),       // 25
                 a.StavAtr ? 1 : 0,                                                      // 26
                 a.Kopirovat ? 1 : 0,                                                    // 27
                 hromadneU,
                 hromadneS,
                 hromadneH, // 28-30
                 vazbaU,
                 vazbaS,
                 vazbaH, // 31-33
                 konverzeU,
                 konverzeS,
                 konverzeH,           // 34-36
                 a.Obrazek ? 1 : 0}); // 37
}

TplgSkriptyInstalace plgSkriptyExtAtributu(const Zalmor& zalmor, int legislativaDB,
                                           std::vector<TplgDPSNExtAttr>& fronta) {
  TplgSkriptyInstalace skripty;
  // The attribute list is read from 1 up to the first null entry. A null first entry means there
  // are no attributes, so the lists come back empty, without even a section header.
  if (plgExterniAtribut(1) == nullptr) {
    return skripty;
  }
  const TplgSloupceUzivAtr sloupce = plgZjistiSloupceUzivAtr(zalmor);
  // The header is added before filtering, so the lists are not empty even when no attribute
  // matches the legislation.
  skripty.Sekce(plgHlaska(92));
  // Attributes that fail the legislation check are skipped without ending the loop, and they are
  // never queued in `fronta`.
  for (int i = 1; const TplgExterniAtribut* a = plgExterniAtribut(i); ++i) {
    if (!PlatiProLegislativu(a->Legislativa, legislativaDB)) {
      continue;
    }
    skripty.Polozka(Format(plgHlaska(93), {a->JmenoTabulky, a->JmenoSys}),
                    plgSkriptExtAtributu(*a, sloupce, fronta), kTagExAtr);
  }
  return skripty;
}

} // namespace plg

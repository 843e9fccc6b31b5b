// Step 10 of the installation: the registration scripts of browses, attributes edited with a
// plugin browse, external actions, relations, cask order, messages, group and custom script.
#include "install/plgSkriptyInstalace.h"

#include "actions/plgAkce.h"
#include "data/PomFunk.h"
#include "data/PomFunkPlg.h"
#include "data/plgFormat.h"
#include "definition/plgKonfigBase.h"
#include "i18n/plgHlasky.h"
#include "i18n/plgJazyky.h"

#include <algorithm>
#include <map>

namespace plg {

namespace {

// Step 10.
constexpr int kPosunCislaBrowse = 100000;

// Patches one queued attribute. It takes the browse number from TabObecnyPrehled by system name,
// adds the same offset the browse script adds to @Cislo, and writes the result to ExtEd_BrowseID.
// When the browse is not registered, it raises the quoted message and returns without updating.
constexpr std::string_view kSkriptDPSN = "DECLARE @ExtEd_BrowseID INT\r"
                                         "SELECT @ExtEd_BrowseID = Cislo + %d\r"
                                         "FROM TabObecnyPrehled WHERE NazevSys = %s\r"
                                         "IF @@ROWCOUNT = 0\r"
                                         "BEGIN\r"
                                         "RAISERROR(%s, 16, 1)\r"
                                         "RETURN\r"
                                         "END\r"
                                         "UPDATE TabUzivAtr SET\r"
                                         "ExtEd_BrowseID = @ExtEd_BrowseID\r"
                                         "WHERE NazevTabulkySys = %s AND NazevAtrSys = %s";

// Wraps the text from SpustExterniAkci in one transaction, with @Cislo set to the host browse
// number and @Autor to the author expression. RETURN follows COMMIT, so the ROLLBACK label runs
// only when a jump reaches it.
constexpr std::string_view kSkriptExtAkce =
    "DECLARE @Cislo INT, @GUID BINARY(16), @DatPorizeni DATETIME, @Autor NVARCHAR(128)\r"
    "SET @Cislo = %d\r"
    "SET @DatPorizeni = GETDATE()\r"
    "SET @Autor = %s\r"
    "BEGIN TRANSACTION\r"
    "%s\r"
    "COMMIT\r"
    "RETURN\r"
    "CHYBAROLLBACK:\r"
    "ROLLBACK";

// Embedded in kSkriptBrowse, so it uses that script's @NazevSys, @Skupina, @DatPorizeni and @Autor
// and its CHYBAROLLBACK label. The parent cask row is looked up by the parent browse's view name;
// with no parent, @IDPredek stays NULL. The browse's system row is then updated or inserted.
constexpr std::string_view kSkriptSoudku = "SET @NazevSysPredek = %s\r"
                                           "SET @Soudek = %s\r"
                                           "SET @Poradi = %d\r"
                                           "SET @IDPredek = NULL\r"
                                           "IF @NazevSysPredek IS NOT NULL\r"
                                           "BEGIN\r"
                                           "SELECT @IDPredek = ID FROM TabSoudky\r"
                                           "WHERE Soudek=@Soudek AND BrowseID=@NazevSysPredek AND "
                                           "Systemovy = 1\r"
                                           "END\r"
                                           "IF EXISTS(SELECT*FROM TabSoudky\r"
                                           "WHERE BrowseID = @NazevSys AND Systemovy = 1)\r"
                                           "UPDATE TabSoudky SET\r"
                                           "Soudek=@Soudek,\r"
                                           "Skupina=@Skupina,\r"
                                           "IDPredek=@IDPredek,\r"
                                           "Poradi=@Poradi\r"
                                           "WHERE BrowseID = @NazevSys AND Systemovy = 1\r"
                                           "ELSE\r"
                                           "INSERT TabSoudky(Skupina,Soudek,BrowseID,Poradi,"
                                           "DatPorizeni,Autor,Systemovy,IDPredek)\r"
                                           "VALUES(@Skupina,@Soudek,@NazevSys,@Poradi,"
                                           "@DatPorizeni,@Autor,1,@IDPredek)\r"
                                           "IF @@ERROR<>0 GOTO CHYBAROLLBACK";

// Used when the browse has no named cask, to remove its system cask row. Children are detached and
// rights rows are deleted before the row itself, so nothing still refers to the ID being deleted.
constexpr std::string_view kSkriptBezSoudku = "IF EXISTS(SELECT*FROM TabSoudky\r"
                                              "WHERE BrowseID = @NazevSys AND Systemovy = 1)\r"
                                              "BEGIN\r"
                                              "UPDATE x SET\r"
                                              "IDPredek=NULL\r"
                                              "FROM TabSoudky x\r"
                                              "JOIN TabSoudky p ON p.ID = x.IDPredek\r"
                                              "WHERE p.BrowseID = @NazevSys AND p.Systemovy = 1\r"
                                              "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
                                              "DELETE x FROM TabPravaSoudky x\r"
                                              "JOIN TabSoudky p ON p.ID = x.IDSoudek\r"
                                              "WHERE p.BrowseID = @NazevSys AND p.Systemovy = 1\r"
                                              "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
                                              "DELETE FROM TabSoudky WHERE BrowseID = @NazevSys "
                                              "AND Systemovy = 1\r"
                                              "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
                                              "END";

// Registers one browse in a transaction. The arguments, in order, are the widths of @NazevSys and
// @Skupina, the view name, group, blob table, view flag, author, error text, helper text, name,
// view definition and attribute definitions, then the CREATE VIEW and GRANT texts, the number
// offset, the cask script and the action script. An existing view is dropped first so the script
// can run again. A new browse gets the first free number from hp_NajdiPrvniVolny, and a result
// outside 1 to 9999999 raises the error and rolls back.
constexpr std::string_view kSkriptBrowse =
    "DECLARE @NazevSys NVARCHAR(%d), @Skupina NVARCHAR(%d),\r"
    "@Cislo INT, @GUID BINARY(16), @BlobTab NVARCHAR(128), @Poradi INT,\r"
    "@DatPorizeni DATETIME, @Autor NVARCHAR(128), @JeToDBView BIT,\r"
    "@IDPredek INT, @NazevSysPredek NVARCHAR(255), @Soudek NVARCHAR(255)\r"
    "SET @NazevSys = %s\r"
    "SET @Skupina = %s\r"
    "SET @BlobTab = %s\r"
    "SET @JeToDBView = %d\r"
    "BEGIN TRANSACTION\r"
    "IF OBJECT_ID(N'dbo.' + @NazevSys,'V') IS NOT NULL\r"
    "BEGIN\r"
    "DECLARE @Skript NVARCHAR(1000)\r"
    "SET @Skript = N'DROP VIEW dbo.' + @NazevSys\r"
    "EXEC(@Skript)\r"
    "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
    "END\r"
    "SET @DatPorizeni = GETDATE()\r"
    "SET @Autor = %s\r"
    "SELECT @Cislo=Cislo FROM TabObecnyPrehled WHERE NazevSys=@NazevSys\r"
    "IF @@ROWCOUNT=0\r"
    "BEGIN\r"
    "EXEC @Cislo = dbo.hp_NajdiPrvniVolny N'TabObecnyPrehled',N'Cislo',1,9999999,'',1,1\r"
    "IF @Cislo <= 0 OR @Cislo > 9999999\r"
    "BEGIN\r"
    "RAISERROR(%s, 16, 1)\r"
    "GOTO CHYBAROLLBACK\r"
    "END\r"
    "INSERT TabObecnyPrehled(Cislo,Skupina,Nazev,NazevSys,DatPorizeni,Autor)\r"
    "VALUES(@Cislo,'','',@NazevSys,@DatPorizeni,@Autor)\r"
    "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
    "END\r"
    "UPDATE TabObecnyPrehled SET\r"
    "Pomocnicek=%s,\r"
    "Nazev=%s,\r"
    "BlobTableName=@BlobTab,\r"
    "Skupina=@Skupina,\r"
    "DefView=%s,\r"
    "DefAttrs=%s,\r"
    "DatZmeny=@DatPorizeni,\r"
    "Zmenil=@Autor,\r"
    "Systemovy=1,\r"
    "JeToDBView=@JeToDBView\r"
    "WHERE NazevSys=@NazevSys\r"
    "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
    "IF @JeToDBView = 1\r"
    "BEGIN\r"
    "EXEC(%s)\r"
    "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
    "EXEC(%s)\r"
    "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
    "END\r"
    "SET @Cislo = @Cislo + %d\r"
    "%s\r"
    "%s\r"
    "COMMIT\r"
    "RETURN\r"
    "CHYBAROLLBACK:\r"
    "ROLLBACK";

// CREATE VIEW must be the only statement in its batch, so this text and the GRANT are passed
// quoted to EXEC inside the browse script.
constexpr std::string_view kVytvorView = "CREATE VIEW dbo.%s AS %s";
constexpr std::string_view kPravaView = "GRANT ALL ON %s TO PUBLIC";

// Upserts one relation keyed by GUIDVazby, with the GUID text cast through uniqueidentifier to
// BINARY(16). %2:s restarts at the description, so the INSERT values reuse arguments 2 to 12 of
// the UPDATE.
constexpr std::string_view kSkriptVazby =
    "DECLARE @DatPorizeni DATETIME, @Autor NVARCHAR(128), @GUIDVazby BINARY(16)\r"
    "SET @GUIDVazby = CAST(CAST(%s AS uniqueidentifier) AS BINARY(16))\r"
    "SET @DatPorizeni = GETDATE()\r"
    "SET @Autor = %s\r"
    "IF EXISTS(SELECT*FROM TabObecnaVazba WHERE GUIDVazby = @GUIDVazby)\r"
    "UPDATE TabObecnaVazba SET\r"
    "Systemovy=1,\r"
    "Popis = %s,\r"
    "Skupina = %s,\r"
    "TabL = %s,\r"
    "NazevLP = %s,\r"
    "NazevLPSys = %s,\r"
    "TypLP = %d,\r"
    "TabP = %s,\r"
    "NazevPL = %s,\r"
    "NazevPLSys = %s,\r"
    "TypPL = %d,\r"
    "Podminka = %s,\r"
    "DatZmeny = @DatPorizeni,\r"
    "Zmenil = @Autor\r"
    "WHERE GUIDVazby = @GUIDVazby\r"
    "ELSE\r"
    "INSERT TabObecnaVazba(GUIDVazby, Systemovy, Popis, Skupina,\r"
    "TabL, NazevLP, NazevLPSys, TypLP, TabP, NazevPL, NazevPLSys, TypPL,\r"
    "Podminka, DatPorizeni, Autor)\r"
    "VALUES(@GUIDVazby,1,%2:s,%s,%s,%s,%s,%d,%s,%s,%s,%d,%s,@DatPorizeni,@Autor)";

// Adds one line per cask to the previous text, which is passed as the first argument. %2:s reuses
// the quoted cask name in the UPDATE and the INSERT.
constexpr std::string_view kRadekPoradiSoudku =
    "%s\r"
    "SET @Poradi = %d + @Offset\r"
    "IF EXISTS(SELECT*FROM TabSoudkyPoradi WHERE Soudek = %s)\r"
    "UPDATE TabSoudkyPoradi SET\r"
    "Poradi = @Poradi\r"
    "WHERE Soudek = %2:s\r"
    "ELSE\r"
    "INSERT TabSoudkyPoradi(Soudek,Poradi)VALUES(%2:s,@Poradi)";

// Places the plugin's casks as one block. With an empty TabSoudkyPoradi the offset is 0. Otherwise
// it is the smallest existing order among these casks minus 1, so casks at orders 5 and 6 give
// offset 4, and the numbering 1, 2, ... becomes 5, 6, .... When none of them exists, or the
// smallest order is 0, the offset is the current maximum, which puts them after all others. Rows
// for casks no longer in TabSoudky are deleted afterwards.
constexpr std::string_view kSkriptPoradiSoudku =
    "DECLARE @Offset INT, @Poradi INT\r"
    "IF NOT EXISTS(SELECT*FROM TabSoudkyPoradi)\r"
    "SET @Offset = 0\r"
    "ELSE\r"
    "BEGIN\r"
    "SELECT @Offset = ISNULL(MIN(Poradi),0) FROM TabSoudkyPoradi WHERE Soudek IN(%s)\r"
    "IF @Offset > 0\r"
    "SET @Offset = @Offset - 1\r"
    "ELSE\r"
    "SELECT @Offset = MAX(Poradi) FROM TabSoudkyPoradi\r"
    "END\r"
    "%s\r"
    "DELETE TabSoudkyPoradi WHERE Soudek NOT IN(SELECT Soudek FROM TabSoudky)";

// One SELECT row of the MERGE source. The first argument is the text built so far, so every row,
// the first included, starts with a line break and UNION; plgSkriptyHlasek cuts that prefix off
// the first row.
constexpr std::string_view kRadekHlasky =
    "%s\r"
    "UNION SELECT \r"
    "CAST(CAST(%s AS uniqueidentifier) AS BINARY(16)) AS GUID\r"
    ", %d AS Jazyk\r"
    ", %s AS Hlaska\r"
    ", %s AS Skupina ";

// %0:s reuses the quoted group name in the INSERT, so the group is added only when it is missing.
constexpr std::string_view kSkupina =
    "IF NOT EXISTS(SELECT*FROM TabSkupinaExt WHERE Skupina = %s)\r"
    "INSERT TabSkupinaExt(Skupina)VALUES(%0:s)";

// Host languages in the order their messages are registered.
constexpr int kJazykyHostu[] = {0,    1,    4,    6,    7,    8,    9,    10,   11,   12,
                                1033, 1031, 1036, 1030, 3082, 1040, 1043, 2068, 2070, 1035,
                                1053, 1038, 1045, 1048, 1050, 1051, 1060, 1032, 1026, 1049,
                                1055, 1061, 1062, 1063, 1041, 1042, 1028, 2052};

// Message rows per MERGE item.
constexpr int kRadkuVDavce = 30;
// Messages whose W is at most one below this number, which is the 5049999 test in
// plgSkriptyHlasek, are filed under kSkupinaJadra instead of the plugin group.
constexpr int kPrvniHlaskaPluginu = 5050000;
constexpr std::string_view kSkupinaJadra = "Zalmor Core";

// Line number (from 1) of the column in a one-column-per-line text, 0 when absent; an ORDER BY
// line is cut before " ASC" or " DESC" first.
int CisloRadku(const std::string& text, const std::string& sloupec, bool razeni, bool* sestupne) {
  int cislo = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t konec = text.find_first_of("\r\n", start);
    if (konec == std::string::npos) {
      konec = text.size();
    }
    std::string radek = text.substr(start, konec - start);
    if (!radek.empty() || konec < text.size()) {
      ++cislo;
      std::string sloupecRadku = radek;
      if (razeni) {
        const std::string velky = UpperCase(radek);
        std::size_t rez = velky.find(" ASC");
        // The earlier of the two markers wins. When neither occurs, npos remains and the line is
        // kept whole.
        rez = std::min(rez, velky.find(" DESC"));
        if (rez != std::string::npos) {
          sloupecRadku = radek.substr(0, rez);
        }
      }
      if (SameText(Trim(sloupecRadku), sloupec)) {
        if (sestupne != nullptr) {
          *sestupne = radek.find(" DESC") != std::string::npos;
        }
        return cislo;
      }
    }
    if (konec >= text.size()) {
      break;
    }
    start = konec + 1;
    // A CR LF pair is skipped as one break, so it does not produce an extra empty line.
    if (start < text.size() && text[konec] == '\r' && text[start] == '\n') {
      ++start;
    }
  }
  return 0;
}

// Splits on commas and trims each piece, so "ID, Cislo" contains "Cislo". The last piece ends at
// the string's end, and the loop stops once start moves past it.
bool VCarkovemSeznamu(const std::string& seznam, const std::string& sloupec) {
  std::size_t start = 0;
  while (start <= seznam.size()) {
    const std::size_t carka = std::min(seznam.find(',', start), seznam.size());
    if (SameText(Trim(seznam.substr(start, carka - start)), sloupec)) {
      return true;
    }
    start = carka + 1;
  }
  return false;
}

std::string DefiniceAtributuBrowse(const TplgVychoziNastaveniBrowse& b) {
  // Builds the DefAttrs value from the main table's attributes. With no table or no attributes,
  // the script gets the NULL keyword.
  const TplgTabulkaDef* tabulka = plgTabulkaDef(b.HlavniTabulka);
  if (tabulka == nullptr || tabulka->Atributy.empty()) {
    return "NULL";
  }
  // A blank primary key falls back to ID. The key may list several columns separated by commas.
  const std::string klic = Trim(tabulka->PrimarniKlic).empty() ? "ID" : tabulka->PrimarniKlic;
  // The order of these seven fields sets SysFiltr: the first field equal to the attribute name
  // gives its position counted from 1, and no match gives 0.
  const std::string* filtry[] = {&b.AttrFor_sqlSklad,      &b.AttrFor_sqlSbornik,
                                 &b.AttrFor_sqlPokladna,   &b.AttrFor_sqlIDObdobi,
                                 &b.AttrFor_sqlIDMzdObd,   &b.AttrFor_sqlKategorieKJ,
                                 &b.AttrFor_sqlRadaUctenek};
  std::vector<T_OP_DefiniceAtributu> definice;
  for (const TplgAtributTabulky& a : tabulka->Atributy) {
    T_OP_DefiniceAtributu d;
    d.JmenoSys = a.JmenoSys;
    d.VerejnyNazev = plgTextSGUID(a.JmenoVerejne, a.JmenoVerejneTxt);
    d.VerejnyNazevZkr = plgTextSGUID(a.JmenoVerejneZkr, a.JmenoVerejneZkrTxt);
    d.Sirka = a.SirkaSloupce;
    d.Maska = a.MaskaDisplay;
    bool sestupne = false;
    // The display and sort positions are the attribute's line numbers in the SELECT and ORDER BY
    // texts. An attribute used in either is made public, and key columns are made required.
    d.ZobrazeniPoradi = CisloRadku(b.SELECT, a.JmenoSys, false, nullptr);
    d.TrideniPoradi = CisloRadku(b.ORDERBY, a.JmenoSys, true, &sestupne);
    d.TrideniTyp = d.TrideniPoradi > 0 && sestupne ? 1 : 0;
    d.Verejny = a.Verejny == vTrue || d.ZobrazeniPoradi > 0 || d.TrideniPoradi > 0;
    d.Sumovat = a.Sumovat;
    d.ProTisk = true;
    d.JeToObrazek = (a.DalsiVlastnosti & daObrazek) != 0;
    d.ProcPruh = (a.DalsiVlastnosti & daProcentniPruh) != 0;
    d.Barva = (a.DalsiVlastnosti & daBarva) != 0;
    d.Stav = (a.DalsiVlastnosti & daStav) != 0;
    d.Klic = VCarkovemSeznamu(klic, a.JmenoSys);
    d.Vyzadovany = d.Klic || a.Vyzadovany == vTrue;
    d.ZalmorAttr = a.ZalmorAttr;
    d.Konverze = plgTextSGUID(a.Konverze, a.KonverzeTxt);
    d.Skupina = plgTextSGUID(a.SkupinaNastav, a.SkupinaNastavTxt);
    d.Bublina = plgTextSGUID(a.Hint, a.HintTxt);
    d.SysFiltr = 0;
    for (int i = 0; i < 7; ++i) {
      if (SameText(a.JmenoSys, *filtry[i])) {
        d.SysFiltr = i + 1;
        break;
      }
    }
    definice.push_back(std::move(d));
  }
  return plgQuotedStrN(plgZakodujDefiniceAtributu(definice));
}

} // namespace

void plgSkriptyHlasek(const Zalmor& zalmor, TplgSkriptyInstalace& skripty) {
  // Nothing is written when no message has a GUID. For each host language that plgNactiJazyky
  // loads, every message with a GUID becomes one row in that language. Rows collect across
  // languages and are flushed every 30, so 45 such messages in 2 languages give 3 items.
  bool nejakaSGUID = false;
  for (TplgTxt n = 0; n < plgPocetHlasek; ++n) {
    nejakaSGUID = nejakaSGUID || !GplgHlasky(n).GUID.empty();
  }
  if (!nejakaSGUID) {
    return;
  }
  const std::string skupina = plgSkupinaPluginu();
  auto nazevKnihovny = [](int jazyk) { return plgKonfigurace().PluginJazykoveDLL_Ext(jazyk); };
  std::string radky;
  int pocet = 0;
  bool prvni = true;
  // The section header is added with the first flushed batch, so an empty section never appears. A
  // call with no pending rows does nothing.
  auto uzavri = [&] {
    if (pocet == 0) {
      return;
    }
    // Drops the leading line break and UNION of the first row, which are 6 characters, and the
    // trailing space after the last Skupina alias. What remains is a plain SELECT ... UNION SELECT
    // list for the CTE.
    const std::string telo = radky.substr(6, radky.size() - 7);
    const std::string skript =
        "WITH IMP (GUID, Jazyk, Hlaska, Skupina) AS ( \r" + telo + ") \r" +
        " MERGE INTO TabExtHlasky AS TRG\r" + " USING IMP AS SRC\r" +
        " ON TRG.GUID = SRC.GUID and TRG.Jazyk = SRC.Jazyk\r" + " WHEN MATCHED \r" +
        "\tTHEN UPDATE SET Hlaska = SRC.Hlaska, Skupina = SRC.Skupina\r" + " WHEN NOT MATCHED \r" +
        "\tTHEN INSERT (GUID, Jazyk, Hlaska, Skupina)\r" +
        "\tVALUES (SRC.GUID, SRC.Jazyk, SRC.Hlaska, SRC.Skupina );\r";
    if (prvni) {
      skripty.Sekce(plgHlaska(117));
      prvni = false;
    }
    skripty.Polozka(plgHlaska(118), skript, kTagHlasky);
    radky.clear();
    pocet = 0;
  };
  // The closing plgNactiJazyky(-2, -2) call runs both after the loop and before an exception is
  // rethrown.
  try {
    for (int jazyk : kJazykyHostu) {
      // Languages that fail to load are skipped, so their messages get no rows.
      if (!plgNactiJazyky(zalmor, jazyk, -1, nazevKnihovny)) {
        continue;
      }
      for (TplgTxt n = 0; n < plgPocetHlasek; ++n) {
        const TplgHlaska& h = GplgHlasky(n);
        if (h.GUID.empty()) {
          continue;
        }
        const bool jadra = h.W <= 5049999;
        radky = Format(kRadekHlasky, {radky, plgQuotedStrN(plgOdstranZnaky(h.GUID, "{}")), jazyk,
                                      plgQuotedStrN(plgHlaska(n)),
                                      plgQuotedStrN(jadra ? std::string(kSkupinaJadra) : skupina)});
        if (++pocet == kRadkuVDavce) {
          uzavri();
        }
      }
    }
    // Flushes the last partial batch.
    uzavri();
  } catch (...) {
    plgNactiJazyky(zalmor, -2, -2, nazevKnihovny);
    throw;
  }
  plgNactiJazyky(zalmor, -2, -2, nazevKnihovny);
}

TplgSkriptyInstalace plgSkriptyRegistrace(const Zalmor& zalmor, int legislativaDB,
                                          const std::vector<TplgDPSNExtAttr>& fronta) {
  // Sections are added in a fixed order. Each appears only when it has something to register,
  // except the group section, which is always added.
  TplgSkriptyInstalace skripty;
  const std::string autor = plgAutorSQL();
  const std::string skupina = plgSkupinaPluginu();

  // 1. Browses with their casks.
  bool maBrowsy = false;
  // Browse numbers run from 1 to plgPocetBrowsu() - 1 and may have gaps, so every index is
  // checked.
  for (int b = 1; b < plgPocetBrowsu(); ++b) {
    maBrowsy = maBrowsy || plgBrowseDef(b) != nullptr;
  }
  if (maBrowsy) {
    skripty.Sekce(plgHlaska(88));
    // A browse with a parent uses the parent's cask, so related browses share one cask.
    auto soudekBrowse = [](const TplgVychoziNastaveniBrowse& b) {
      const TplgVychoziNastaveniBrowse* predek = plgBrowseDef(b.Predek);
      return b.Predek != bZadny && predek != nullptr ? predek->Soudek : b.Soudek;
    };
    // First pass: for each cask, the browse numbers in ascending order. A browse's position in its
    // list, counted from 1, becomes its Poradi in the cask.
    std::map<TplgSoudek, std::vector<TplgBrowse>> vSoudku;
    for (int i = 1; i < plgPocetBrowsu(); ++i) {
      const TplgVychoziNastaveniBrowse* b = plgBrowseDef(i);
      if (b == nullptr || !PlatiProLegislativu(b->Legislativa, legislativaDB)) {
        continue;
      }
      const TplgSoudekDef* soudek = plgSoudekDef(soudekBrowse(*b));
      if (soudek != nullptr && !Trim(soudek->Jmeno).empty()) {
        vSoudku[soudekBrowse(*b)].push_back(i);
      }
    }
    for (int i = 1; i < plgPocetBrowsu(); ++i) {
      const TplgVychoziNastaveniBrowse* b = plgBrowseDef(i);
      if (b == nullptr || !PlatiProLegislativu(b->Legislativa, legislativaDB)) {
        continue;
      }
      const TplgTabulkaDef* hlavni = plgTabulkaDef(b->HlavniTabulka);
      // A browse is also skipped when its main table does not apply to the legislation. A missing
      // table definition does not cause a skip.
      if (hlavni != nullptr && !PlatiProLegislativu(hlavni->Legislativa, legislativaDB)) {
        continue;
      }
      const TplgSoudek soudekCislo = soudekBrowse(*b);
      const TplgSoudekDef* soudek = plgSoudekDef(soudekCislo);
      std::string skriptSoudku;
      if (soudek != nullptr && !Trim(soudek->Jmeno).empty()) {
        const auto& seznam = vSoudku[soudekCislo];
        // Positions come from the first pass's list. For example, browses 3 and 7 in one cask get
        // 1 and 2.
        const int poradi =
            static_cast<int>(std::find(seznam.begin(), seznam.end(), i) - seznam.begin()) + 1;
        const TplgVychoziNastaveniBrowse* predek = plgBrowseDef(b->Predek);
        skriptSoudku = Format(kSkriptSoudku, {b->Predek != bZadny && predek != nullptr
                                                  ? plgQuotedStrN(predek->JmenoView)
                                                  : std::string("NULL"),
                                              plgQuotedStrN(soudek->Jmeno), poradi});
      } else {
        // Without a named cask, the browse's existing system cask row is removed.
        skriptSoudku = std::string(kSkriptBezSoudku);
      }
      const std::string pomocnicek = plgTextSGUID(b->Pomocnicek, b->PomocnicekTxt);
      skripty.Polozka(
          b->Jmeno,
          Format(kSkriptBrowse,
                 {36, 30, plgQuotedStrN(b->JmenoView), plgQuotedStrN(skupina),
                  plgQuotedStrN(b->BlobTableName), b->Neni_v_DB ? 0 : 1, autor,
                  plgQuotedStrN(plgHlaska(123)),
                  b->Pomocnicek.empty() ? std::string("NULL") : plgQuotedStrN(pomocnicek),
                  plgQuotedStrN(plgTextSGUID(LeveZnaky(b->Jmeno, 50), b->JmenoTxt)),
                  plgQuotedStrN(b->DefiniceView), DefiniceAtributuBrowse(*b),
                  plgQuotedStrN(Format(kVytvorView, {b->JmenoView, b->DefiniceView})),
                  plgQuotedStrN(Format(kPravaView, {"dbo." + b->JmenoView})), kPosunCislaBrowse,
                  skriptSoudku, SpustAkciPrehledu(zalmor, i, std::string(GUID_SEZNAM_AKCI))}),
          kTagView);
    }
  }

  // 2. Attributes edited with a plugin browse.
  if (!fronta.empty()) {
    // Comes after the browse section. Each item fails with message 122 when the named browse is
    // not registered.
    skripty.Sekce(plgHlaska(135));
    for (const TplgDPSNExtAttr& a : fronta) {
      skripty.Polozka(a.DPSN + " - " + a.Atribut,
                      Format(kSkriptDPSN, {kPosunCislaBrowse, plgQuotedStrN(a.DPSN),
                                           plgQuotedStrN(Format(plgHlaska(122), {a.DPSN})),
                                           plgQuotedStrN(a.Tabulka), plgQuotedStrN(a.Atribut)}),
                      kTagView);
    }
  }

  // 3. External actions on host browses.
  if (plgExtAkceDef(1) != nullptr) {
    skripty.Sekce(plgHlaska(89));
    for (int i = 1; const TplgExtAkceDef* a = plgExtAkceDef(i); ++i) {
      // Actions with BrowseID 0 are skipped.
      if (a->BrowseID == 0 || !PlatiProLegislativu(a->Legislativa, legislativaDB)) {
        continue;
      }
      skripty.Polozka(Format(plgHlaska(90), {a->BrowseID}),
                      Format(kSkriptExtAkce, {a->BrowseID, autor,
                                              SpustExterniAkci(zalmor, a->BrowseID,
                                                               std::string(GUID_SEZNAM_AKCI))}),
                      kTagAkce);
    }
  }

  // 4. Relations.
  if (plgVztahDef(1) != nullptr) {
    skripty.Sekce(plgHlaska(91));
    for (int i = 1; const TplgVztahDef* v = plgVztahDef(i); ++i) {
      if (!PlatiProLegislativu(v->Legislativa, legislativaDB)) {
        continue;
      }
      const std::string titulek = Format("%s x %s", {v->TabLStr, v->TabPStr});
      // Both names are cut to 100 characters before a message GUID may replace them. The title
      // "TabL x TabP" is also written as Popis.
      const std::string nazevLP = plgTextSGUID(LeveZnaky(v->NazevLP, 100), v->NazevLPTxt);
      const std::string nazevPL = plgTextSGUID(LeveZnaky(v->NazevPL, 100), v->NazevPLTxt);
      skripty.Polozka(
          titulek,
          Format(kSkriptVazby,
                 {plgQuotedStrN(v->GUIDVazby), autor, plgQuotedStrN(titulek),
                  plgQuotedStrN(skupina), plgQuotedStrN(v->TabLStr), plgQuotedStrN(nazevLP),
                  plgQuotedStrN(v->NazevLPSys), static_cast<int>(v->TypLP),
                  plgQuotedStrN(v->TabPStr), plgQuotedStrN(nazevPL), plgQuotedStrN(v->NazevPLSys),
                  static_cast<int>(v->TypPL), plgQuotedStrN(v->Join)}),
          kTagVztah);
    }
  }

  // 5. Cask order.
  bool maSoudky = false;
  for (int s = 1; s < plgPocetSoudku(); ++s) {
    maSoudky = maSoudky || plgSoudekDef(s) != nullptr;
  }
  if (maSoudky) {
    skripty.Sekce(plgHlaska(94));
    std::string radky;
    std::string seznam;
    // j counts only defined casks, giving the order 1, 2, ... that kSkriptPoradiSoudku shifts by
    // its offset. seznam is the quoted name list for its IN clauses.
    int j = 0;
    for (int s = 1; s < plgPocetSoudku(); ++s) {
      const TplgSoudekDef* soudek = plgSoudekDef(s);
      if (soudek == nullptr) {
        continue;
      }
      radky = Format(kRadekPoradiSoudku, {radky, ++j, plgQuotedStrN(soudek->Jmeno)});
      seznam += (seznam.empty() ? "" : ",") + plgQuotedStrN(soudek->Jmeno);
    }
    skripty.Polozka(plgHlaska(95), Format(kSkriptPoradiSoudku, {seznam, radky}), kTagSoudek);
  }

  // 6. Messages in every language.
  plgSkriptyHlasek(zalmor, skripty);

  // 7. The group.
  skripty.Sekce(plgHlaska(136));
  // Registers the plugin group in TabSkupinaExt, filed under the message tag.
  skripty.Polozka(plgHlaska(137), Format(kSkupina, {plgQuotedStrN(skupina)}), kTagHlasky);

  // 8. The plugin's own script.
  const std::string vlastni = plgKonfigurace().VlastniInstalacniSkript();
  // The plugin's own script is added as written, in its own section, and only when it is
  // non-empty.
  if (!vlastni.empty()) {
    skripty.Sekce(plgHlaska(138));
    skripty.Polozka(plgHlaska(138), vlastni, kTagVlastni);
  }
  return skripty;
}

} // namespace plg

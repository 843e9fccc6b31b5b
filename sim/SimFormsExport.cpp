// Forms of the delivery note export on the simulated host.
#include "sim/SimForms.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zsim {

namespace {

using Params = FormParams;
using Handler = FormHandler;

// CONVERT(datetime, N'..', 126): ISO 8601 "yyyy-mm-ddThh:mi:ss[.mmm]", as the database's
// date-time text. The server refuses any other shape (241) and dates before 1753 (242).
std::string DatetimeStyle126(const std::string& literal) {
  // {V} keeps the quotes: N'..'
  const std::string text = UnquoteN(literal.substr(2, literal.size() - 3));
  // The leading N' and the closing quote have been cut off before UnquoteN runs: for a
  // six-character literal N'abc', substr(2, 3) gives abc. All seven fields start at zero, so a
  // time without a fraction keeps ms at 0.
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0, used = 0;
  // The separators must sit at fixed positions, and %n must report exactly 19 characters read, so
  // the six numeric fields end at character 19. Anything after that is left for the fraction
  // check. A text shorter than 19 characters fails before sscanf is called.
  const bool shape = text.size() >= 19 && text[4] == '-' && text[7] == '-' && text[10] == 'T' &&
                     text[13] == ':' && text[16] == ':' &&
                     std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi,
                                 &s, &used) == 6 &&
                     used == 19;
  // The fraction is whatever follows the seconds. When the shape test fails it stays empty, which
  // lets fractionOk pass trivially, so the shape flag alone decides that case.
  std::string fraction = shape ? text.substr(19) : std::string();
  // A fraction is accepted only as a dot followed by one to three digits. ".5" and ".123" pass,
  // while ".", ".1234" and ".5x" all fail and end as error 241.
  const bool fractionOk =
      fraction.empty() || (fraction[0] == '.' && fraction.size() >= 2 && fraction.size() <= 4 &&
                           fraction.find_first_not_of("0123456789", 1) == std::string::npos);
  // value stays empty when the shape or fraction test fails or when encoding throws. All three
  // cases fall through to the same error 241 below.
  std::optional<plg::TDateTime> value;
  if (shape && fractionOk) {
    if (fraction.size() > 1) {
      // Padding to four characters turns the digits into milliseconds: ".5" becomes ".500", giving
      // 500, and ".12" becomes ".120", giving 120. A one-character fraction cannot reach here,
      // because the size test above requires at least two.
      fraction.resize(4, '0');
      ms = std::stoi(fraction.substr(1));
    }
    // Any exception from the encoding is swallowed on purpose. It leaves value empty, so the
    // caller sees the server's conversion error rather than a different one.
    try {
      value = plg::EncodeDateTime({y, mo, d, h, mi, s, ms});
    } catch (...) {
    }
  }
  // Error 241 is tested before the year, so a malformed text always reports 241, even when its
  // year would also be below 1753.
  if (!value) {
    throw SimError("Conversion failed when converting date and/or time from character string.",
                   241);
  }
  // Only a well-formed date that encoded successfully reaches this test. A year of 1752, for
  // example, encodes but is still refused with 242.
  if (y < 1753) {
    throw SimError("The conversion of a nvarchar data type to a datetime data type resulted in "
                   "an out-of-range value.",
                   242);
  }
  // The date goes back as text in DateToText's format. The booking handler binds that text as ?2
  // and compares it through julianday.
  return DateToText(*value);
}

// ---- texts of the forms -----------------------------------------------------------------------

// Joins shared by the packaging queries; valid SQLite as they stand.
#define ZSIM_J                                                                                     \
  "INNER JOIN TabPohybyZbozi pz on pz.ID=p.IdPolozky\r"                                            \
  "INNER JOIN TabPohybyZbozi pzK on pzK.ID=pz.IDPrikaz and pz.TypVyrobnihoDokladu=7 \r"            \
  "INNER JOIN TabParPolKontr ppk on ppk.IDPolozka=CASE WHEN pzK.TypVyrobnihoDokladu IN (7,8) "     \
  "THEN pzK.IDPrikaz ELSE pzK.ID END\r"                                                            \
  "INNER JOIN TabStavSkladu ss on ss.ID=pz.IDZboSklad\r"                                           \
  "INNER JOIN TabKmenZbozi kz on kz.ID=ss.IDKmenZbozi\r"
// This ends with "pz.IDDoklad=" so that the form text can follow it directly with {I}. It keeps
// pallets that have no box row at all.
#define ZSIM_LOOSE                                                                                 \
  "WHERE NOT EXISTS(SELECT * FROM Tabx_NorvKrabice WHERE IdPalety=p.ID)\r"                         \
  "      AND pz.IDDoklad="
// This is the opposite filter to ZSIM_LOOSE: it keeps pallets that have at least one box row. It
// also leaves "pz.IDDoklad=" open for the {I} that follows.
#define ZSIM_BOXPAL                                                                                \
  "WHERE EXISTS(SELECT * FROM Tabx_NorvKrabice WHERE IdPalety=p.ID)\r"                             \
  "      AND pz.IDDoklad="
// Both tables are aliased p, so ZSIM_J's join on p.IdPolozky works after either FROM clause.
#define ZSIM_PALETY "from Tabx_NorvPalety p\r"
#define ZSIM_KRABICE "from Tabx_NorvKrabice p\r"

// This server text is only registered as the form's template. The handler runs kHeaderSqlite
// instead. It reads the goods documents of kinds 2 and 4 whose IDs are listed in the temporary
// table #OznaceneDoklady.
const char* const kHeaderQuery =
    "SELECT \r"
    "     OdetteIDOdb=ISNULL(coOdbE._EDIIdentifikatorOdberatele,'')\r"
    "\t    ,OdetteIDDod=ISNULL(coOdbE._EDIIdentifikatorDodavatele,'')\r"
    "\t    ,OdbId=ISNULL(coOdb.ID,0)\r"
    "\t    ,dz.ParovaciZnak\r"
    "\t    ,ParovaciZnak8 = LEFT(dz.ParovaciZnak,2) + RIGHT(dz.ParovaciZnak,6)\r"
    "     ,dzEXT._DatumExpEDI\r"
    "     ,Directory=isnull(coOdbE._EDIFV_DirectoryMsg,'')\r"
    "\t    ,DatumAkt=GetDate()\r"
    "     ,PrefixSouboru=ISNULL(coOdbE._EdiFV_PrefixSouboru,''), "
    "PriponaSouboru=ISNULL(coOdbE._EdiFV_PriponaSouboru,''), "
    "NumMsg=isnull(coOdbE._EdiFV_NumMsg,0) \r"
    "\t    ,DatumRealizace=ISNULL(dz.DatRealizace,GetDate())\r"
    "\t    ,DatumDodani=ISNULL( dz.Splatnost, ISNULL(dz.DatRealizace,GetDate()))\r"
    "\t    ,HmotnostNetto=ISNULL( netto.hmotnost, 0.0)\r"
    "\t    ,_HrubaHmotnost=ISNULL( dzEXT._HrubaHmotnost, 0.0)\r"
    "\t    ,_Objem=ISNULL( dzEXT._Objem, 0.0)\r"
    "\t    ,ExtMistoUrceni=ISNULL( kontraktHlavicka.ExtMistoUrceni, '')\r"
    "\t    ,ExtCisloKontraktu=ISNULL( kontraktHlavicka.ExtCisloKontraktu, '')\r"
    "\t    ,ExtCisloVlastOrg=ISNULL( kontraktHlavicka.ExtCisloVlastOrg, '')\r"
    "\t    ,TestJedenKontraktNaDokladu=ISNULL( kontraktHlavicka.JedenKontrakt, 0)\r"
    "\t    ,IDDoklad=dz.ID\r"
    "\t    , JmenoVlastniOrg=coDod.Nazev\r"
    "\t    ,_KodDopravy=ISNULL( dzEXT._KodDopravy, '')\r"
    "\t    ,_KodPrepravce=ISNULL( dzEXT._KodPrepravce, '')\r"
    "\t    ,_TypExportuDodacihoListu=ISNULL( coOdbE._TypExportuDodacihoListu, 0)\r"
    "\t    ,_CarriersReference=CASE WHEN ISNULL( dzEXT._CarriersReference, '' ) > '' THEN "
    "ISNULL( dzEXT._CarriersReference, '' ) ELSE ISNULL( kontraktHlavicka._CarriersReference, "
    "'' ) END \r"
    "FROM TabDokladyZbozi dz \r"
    "LEFT JOIN TabDokladyZbozi_EXT dzEXT on dzEXT.id=dz.ID \r"
    "LEFT JOIN TabCisOrg coOdb on coOdb.CisloOrg=dz.CisloOrg \r"
    "LEFT JOIN TabCisOrg_ext coOdbE on coOdbE.ID=coOdb.ID\r"
    "LEFT JOIN TabCisOrg coDod on coDod.CisloOrg=0\r"
    "LEFT JOIN TabCisOrg_ext coDodE on coDodE.ID=coDod.ID\r"
    "OUTER APPLY (\r"
    " SELECT hmotnost=sum(pz.hmotnost) \r"
    " FROM TabPohybyZbozi pz \r"
    " INNER JOIN TabPohybyZbozi pzK on pzK.ID=pz.IDPrikaz and pz.TypVyrobnihoDokladu=7 \r"
    " WHERE pz.IDDoklad=dz.ID \r"
    ") netto \r"
    "OUTER APPLY (\r"
    " SELECT JedenKontrakt=CASE WHEN Max(dzK.ID)<>Min(dzK.ID) THEN 0 ELSE 1 END "
    ",ExtMistoUrceni=MAX(ParK.ExtMistoUrceni) ,ExtCisloKontraktu=MAX(ParK.ExtCisloKontraktu),"
    "ExtCisloVlastOrg=MAX(ParK.ExtCisloVlastOrg) \r"
    " ,_CarriersReference = MAX( dzKe._CarriersReference )\r"
    " FROM TabPohybyZbozi pz \r"
    " INNER JOIN TabPohybyZbozi pzK on pzK.ID=pz.IDPrikaz and pz.TypVyrobnihoDokladu=7 \r"
    " INNER JOIN TabDokladyZbozi dzK on dzK.ID=pzk.IDDoklad \r"
    " LEFT JOIN TabDokladyZbozi_EXT dzKe on dzKe.ID=pzk.IDDoklad \r"
    " INNER JOIN TabParKontr parK on parK.IDDoklad=CASE WHEN dzK.DruhPohybuZbo=11 THEN dzK.ID "
    "ELSE (SELECT CASE WHEN MIN(ISNULL(PK.IDDoklad,-1))=MAX(ISNULL(PK.IDDoklad,-2)) THEN "
    "MAX(PK.IDDoklad) END FROM TabPohybyZbozi PZ LEFT OUTER JOIN TabPohybyZbozi PK ON "
    "(PK.ID=PZ.IDPrikaz AND PZ.TypVyrobnihoDokladu IN (7,8)) WHERE PZ.IDDoklad=dzK.ID AND "
    "PZ.JeObal=0) END \r"
    " WHERE pz.IDDoklad=dz.ID \r"
    ") kontraktHlavicka \r"
    "WHERE dz.DruhPohybuZbo in (2,4) AND dz.ID in (select id from #OznaceneDoklady)";

// Text comparisons: the server pads the shorter text with blanks first, so a text of blanks
// only equals '' (rtrim(.., ' ') below).

// The contract rows behind a document's lines (the second OUTER APPLY), for correlated
// subqueries of the SQLite form.
#define ZSIM_KONTRAKT                                                                              \
  " FROM TabPohybyZbozi pz"                                                                        \
  " JOIN TabPohybyZbozi pzK ON pzK.ID=pz.IDPrikaz AND pz.TypVyrobnihoDokladu=7"                    \
  " JOIN TabDokladyZbozi dzK ON dzK.ID=pzK.IDDoklad"                                               \
  " LEFT JOIN TabDokladyZbozi_EXT dzKe ON dzKe.ID=pzK.IDDoklad"                                    \
  " JOIN TabParKontr parK ON parK.IDDoklad=CASE WHEN dzK.DruhPohybuZbo=11 THEN dzK.ID ELSE"        \
  " (SELECT CASE WHEN MIN(IFNULL(PK.IDDoklad,-1))=MAX(IFNULL(PK.IDDoklad,-2)) THEN"                \
  " MAX(PK.IDDoklad) END FROM TabPohybyZbozi PZ2 LEFT JOIN TabPohybyZbozi PK ON"                   \
  " (PK.ID=PZ2.IDPrikaz AND PZ2.TypVyrobnihoDokladu IN (7,8)) WHERE PZ2.IDDoklad=dzK.ID AND"       \
  " PZ2.JeObal=0) END"                                                                             \
  " WHERE pz.IDDoklad=dz.ID"

// Each OUTER APPLY of the server text becomes a correlated subquery, and each contract column
// repeats ZSIM_KONTRAKT. ParovaciZnak8 copies LEFT(x,2)+RIGHT(x,6): for ABCDEFGHIJ (length 10),
// substr from 5 gives EFGHIJ, so the result is ABEFGHIJ. For ABCD the whole text is kept, as RIGHT
// does, giving ABABCD. With no contract rows the aggregate still returns one row, and NULL<>NULL
// falls to ELSE, so TestJedenKontraktNaDokladu is 1, as in the server form.
const char* const kHeaderSqlite =
    "SELECT IFNULL(coOdbE._EDIIdentifikatorOdberatele,'') AS OdetteIDOdb,"
    " IFNULL(coOdbE._EDIIdentifikatorDodavatele,'') AS OdetteIDDod,"
    " IFNULL(coOdb.ID,0) AS OdbId,"
    " dz.ParovaciZnak AS ParovaciZnak,"
    " substr(dz.ParovaciZnak,1,2) || CASE WHEN length(dz.ParovaciZnak)<=6 THEN dz.ParovaciZnak"
    " ELSE substr(dz.ParovaciZnak,length(dz.ParovaciZnak)-5) END AS ParovaciZnak8,"
    " dzEXT._DatumExpEDI AS _DatumExpEDI,"
    " IFNULL(coOdbE._EDIFV_DirectoryMsg,'') AS Directory,"
    " sim_getdate() AS DatumAkt,"
    " IFNULL(coOdbE._EdiFV_PrefixSouboru,'') AS PrefixSouboru,"
    " IFNULL(coOdbE._EdiFV_PriponaSouboru,'') AS PriponaSouboru,"
    " IFNULL(coOdbE._EdiFV_NumMsg,0) AS NumMsg,"
    " IFNULL(dz.DatRealizace,sim_getdate()) AS DatumRealizace,"
    " IFNULL(dz.Splatnost,IFNULL(dz.DatRealizace,sim_getdate())) AS DatumDodani,"
    " IFNULL((SELECT sum(pz.hmotnost) FROM TabPohybyZbozi pz JOIN TabPohybyZbozi pzK"
    " ON pzK.ID=pz.IDPrikaz AND pz.TypVyrobnihoDokladu=7 WHERE pz.IDDoklad=dz.ID),0.0)"
    " AS HmotnostNetto,"
    " IFNULL(dzEXT._HrubaHmotnost,0.0) AS _HrubaHmotnost,"
    " IFNULL(dzEXT._Objem,0.0) AS _Objem,"
    " IFNULL((SELECT MAX(parK.ExtMistoUrceni)" ZSIM_KONTRAKT "),'') AS ExtMistoUrceni,"
    " IFNULL((SELECT MAX(parK.ExtCisloKontraktu)" ZSIM_KONTRAKT "),'') AS ExtCisloKontraktu,"
    " IFNULL((SELECT MAX(parK.ExtCisloVlastOrg)" ZSIM_KONTRAKT "),'') AS ExtCisloVlastOrg,"
    " IFNULL((SELECT CASE WHEN MAX(dzK.ID)<>MIN(dzK.ID) THEN 0 ELSE 1 END" ZSIM_KONTRAKT "),0)"
    " AS TestJedenKontraktNaDokladu,"
    " dz.ID AS IDDoklad,"
    " coDod.Nazev AS JmenoVlastniOrg,"
    " IFNULL(dzEXT._KodDopravy,'') AS _KodDopravy,"
    " IFNULL(dzEXT._KodPrepravce,'') AS _KodPrepravce,"
    " IFNULL(coOdbE._TypExportuDodacihoListu,'0') AS _TypExportuDodacihoListu,"
    " CASE WHEN rtrim(IFNULL(dzEXT._CarriersReference,''),' ')>'' THEN dzEXT._CarriersReference"
    " ELSE IFNULL((SELECT MAX(dzKe._CarriersReference)" ZSIM_KONTRAKT "),'') END"
    " AS _CarriersReference"
    " FROM TabDokladyZbozi dz"
    " LEFT JOIN TabDokladyZbozi_EXT dzEXT ON dzEXT.ID=dz.ID"
    " LEFT JOIN TabCisOrg coOdb ON coOdb.CisloOrg=dz.CisloOrg"
    " LEFT JOIN TabCisOrg_EXT coOdbE ON coOdbE.ID=coOdb.ID"
    " LEFT JOIN TabCisOrg coDod ON coDod.CisloOrg=0"
    " WHERE dz.DruhPohybuZbo IN (2,4) AND dz.ID IN (SELECT ID FROM \"#OznaceneDoklady\")";
// There is one letter per result column of kHeaderSqlite, in column order, 26 in all.
// _TypExportuDodacihoListu takes the same letter as the text columns, matching its '0' text
// default.
const char* const kHeaderKinds = "TTITTDTDTTIDDNNNTTTIITTTTT";

// This lists the distinct non-empty unloading places of the call-offs behind the document's lines.
// AND binds tighter than OR, so a call-off matches either as an active one whose Jemna equals 1
// for DokladPrikazu -1 and 0 otherwise (when DokladPrikazu is NULL or not positive), or because
// its ID equals DokladPrikazu.
const char* const kUnloadingPlaces =
    "SELECT DISTINCT o.mistovykladky\r"
    "FROM TabPohybyZbozi pz\r"
    "INNER JOIN TabOdvolavky o on  o.IDPolKontraktu=pz.IDPrikaz AND pz.TypVyrobnihoDokladu IN "
    "(7,8) \r"
    "\t\t\t\t\t\t\tAND (ISNULL(pz.DokladPrikazu,0)<=0 AND o.aktivni=1 AND o.Jemna=CASE WHEN "
    "pz.DokladPrikazu=-1 THEN 1 ELSE 0 END OR  o.ID=pz.DokladPrikazu)\r"
    "WHERE ISNULL(o.mistovykladky,'')<>'' AND pz.IDDoklad={I}";

// This is the SQLite form of kUnloadingPlaces. The {I} placeholder becomes ?1, and rtrim gives the
// server's rule that an all-blank place counts as empty.
const char* const kUnloadingPlacesSqlite =
    "SELECT DISTINCT o.MistoVykladky AS mistovykladky FROM TabPohybyZbozi pz"
    " JOIN TabOdvolavky o ON o.IDPolKontraktu=pz.IDPrikaz AND pz.TypVyrobnihoDokladu IN (7,8)"
    " AND (IFNULL(pz.DokladPrikazu,0)<=0 AND o.Aktivni=1 AND o.Jemna=CASE WHEN"
    " pz.DokladPrikazu=-1 THEN 1 ELSE 0 END OR o.ID=pz.DokladPrikazu)"
    " WHERE rtrim(IFNULL(o.MistoVykladky,''),' ')<>'' AND pz.IDDoklad=?1";

// This is the tail shared by both line forms. It keeps only the document's lines that have a
// production order row of type 7 and a contract part row, so lines without a contract part do not
// appear.
#define ZSIM_LINE_REST                                                                             \
  " FROM TabPohybyZbozi pz \r"                                                                     \
  " INNER JOIN TabPohybyZbozi pzK on pzK.ID=pz.IDPrikaz and pz.TypVyrobnihoDokladu=7 \r"           \
  " INNER JOIN TabParPolKontr ppk on ppk.IDPolozka=CASE WHEN pzK.TypVyrobnihoDokladu IN (7,8) "    \
  "THEN pzK.IDPrikaz ELSE pzK.ID END\r"                                                            \
  " WHERE pz.IDDoklad={I}"
// This is the SQLite counterpart of ZSIM_LINE_REST, with the document ID bound as ?1.
#define ZSIM_LINE_REST_SQLITE                                                                      \
  " FROM TabPohybyZbozi pz JOIN TabPohybyZbozi pzK ON pzK.ID=pz.IDPrikaz AND"                      \
  " pz.TypVyrobnihoDokladu=7 JOIN TabParPolKontr ppk ON ppk.IDPolozka=CASE WHEN"                   \
  " pzK.TypVyrobnihoDokladu IN (7,8) THEN pzK.IDPrikaz ELSE pzK.ID END WHERE pz.IDDoklad=?1"

} // namespace

// Each form is registered under its name with two things: the server text, whose {I}, {V}, {Q} and
// {N} placeholders mark the parameters, and a handler that runs an SQLite equivalent. In every
// QueryHandler here, the second string has one letter per result column and the third one letter
// per placeholder of the server text, in order, bound as ?1 to ?n.
void AddExportForms(FormCatalogue& forms) {
  // The name and handler are moved into the catalogue, and the template is passed by reference.
  auto add = [&](std::string name, const std::string& tmpl, Handler h) {
    forms.Add(std::move(name), tmpl, std::move(h));
  };

  // The header query takes no parameters. The temporary table check reproduces the server's error
  // when a caller runs the form before filling #OznaceneDoklady.
  add("HeaderQuery", kHeaderQuery, [](SimConnection& db, const Params&) {
    if (!db.TableExists("#OznaceneDoklady", true)) {
      throw SimError("Invalid object name '#OznaceneDoklady'.");
    }
    return db.Query(kHeaderSqlite, {}, kHeaderKinds);
  });

  // This form returns one text column and takes the document ID as its only parameter.
  add("UnloadingPlaces", kUnloadingPlaces, QueryHandler(kUnloadingPlacesSqlite, "T", "I"));

  // The server's + on texts becomes || in SQLite. The four result letters follow id,
  // ExtCisloZbozi, CisloZbozi and Mnozstvi.
  add("LinesV10",
      " SELECT pz.id, ppk.ExtCisloZbozi, CisloZbozi=pz.SkupZbo+pz.RegCis, pz.Mnozstvi "
      "\r" ZSIM_LINE_REST,
      QueryHandler(
          "SELECT pz.ID AS id, ppk.ExtCisloZbozi AS ExtCisloZbozi,"
          " pz.SkupZbo || pz.RegCis AS CisloZbozi, pz.Mnozstvi AS Mnozstvi" ZSIM_LINE_REST_SQLITE,
          "ITTN", "I"));

  // This is the same as LinesV10 plus Poradi, which is 0 where NULL, giving a fifth result letter.
  add("LinesV11",
      " SELECT pz.id, ppk.ExtCisloZbozi, CisloZbozi=pz.SkupZbo+pz.RegCis, pz.Mnozstvi, "
      "Poradi=ISNULL(pz.Poradi,0) \r" ZSIM_LINE_REST,
      QueryHandler("SELECT pz.ID AS id, ppk.ExtCisloZbozi AS ExtCisloZbozi,"
                   " pz.SkupZbo || pz.RegCis AS CisloZbozi, pz.Mnozstvi AS Mnozstvi,"
                   " IFNULL(pz.Poradi,0) AS Poradi" ZSIM_LINE_REST_SQLITE,
                   "ITTNI", "I"));

  // Pallets of one document line are grouped by description and quantity per pallet. For example,
  // three pallets of 40 give Pocet 3 and MnozstvoCelkem 120.
  add("LinePallets",
      "select Pocet=count(*), Popis, MnozstvoCelkem=Sum(Mnozstvo), Mnozstvo  \r"
      "from Tabx_NorvPalety where IdPolozky={I}\r"
      "GROUP BY Popis, Mnozstvo",
      QueryHandler("SELECT count(*) AS Pocet, Popis AS Popis, Sum(Mnozstvo) AS MnozstvoCelkem,"
                   " Mnozstvo AS Mnozstvo FROM Tabx_NorvPalety WHERE IdPolozky=?1"
                   " GROUP BY Popis, Mnozstvo",
                   "ITNN", "I"));

  // Packaging queries.
  const std::string jSqlite = " " ZSIM_J;
  // This is the SQLite counterpart of ZSIM_LOOSE with the document ID already bound as ?1. jSqlite
  // ends in a line break, so this WHERE can follow it directly.
  const std::string looseSqlite =
      "WHERE NOT EXISTS(SELECT * FROM Tabx_NorvKrabice WHERE IdPalety=p.ID) AND pz.IDDoklad=?1";
  // This is the SQLite counterpart of ZSIM_BOXPAL, with ?1 for the document ID.
  const std::string boxPalSqlite =
      "WHERE EXISTS(SELECT * FROM Tabx_NorvKrabice WHERE IdPalety=p.ID) AND pz.IDDoklad=?1";

  // The column reported under the name RegCis is chosen by the caller: kz.RegCis for
  // LooseArticles, or kz.Nazev2 for the "3" variant. Consumers therefore read the same column name
  // in both cases.
  auto looseArticles = [&](const char* regCis) {
    return "SELECT ppk.ExtCisloZbozi AS ExtCisloZbozi, MAX(kz.CisloZbozi) AS CisloZbozi,"
           " MAX(pz.Mnozstvi) AS Mnozstvi, MAX(kz." +
           std::string(regCis) + ") AS RegCis FROM Tabx_NorvPalety p" + jSqlite + looseSqlite +
           " GROUP BY ppk.ExtCisloZbozi";
  };
  // This gives one row per customer part number across the document's pallets without boxes. The
  // MAX values pick one article and quantity per group.
  add("LooseArticles",
      "select ppk.ExtCisloZbozi,CisloZbozi=MAX(kz.CisloZbozi),Mnozstvi=MAX(pz.Mnozstvi),"
      "RegCis=MAX(kz.RegCis)\r" ZSIM_PALETY ZSIM_J ZSIM_LOOSE "{I}\rGROUP BY ppk.ExtCisloZbozi",
      QueryHandler(looseArticles("RegCis"), "TTNT", "I"));
  // This is identical to LooseArticles except that Nazev2 is returned under the name RegCis.
  add("LooseArticles3",
      "select ppk.ExtCisloZbozi,CisloZbozi=MAX(kz.CisloZbozi),Mnozstvi=MAX(pz.Mnozstvi),"
      "RegCis=MAX(kz.Nazev2)\r" ZSIM_PALETY ZSIM_J ZSIM_LOOSE "{I}\rGROUP BY ppk.ExtCisloZbozi",
      QueryHandler(looseArticles("Nazev2"), "TTNT", "I"));

  // A customer part number or description is compared so that NULL matches NULL: the
  // value or NULL in both places of "(x=v OR (x IS NULL AND v IS NULL))".
  auto looseGroups = [&](bool nazev2) {
    // The server text uses {V} twice for the same part number, but the SQLite text has ?2 and ?3.
    // The caller therefore supplies the value twice, which matches the "IVV" parameter letters.
    return std::string("SELECT p.Popis AS Popis, p.Mnozstvo AS Mnozstvo, Count(*) AS pocet") +
           (nazev2 ? ", max(kz.Nazev2) AS nazev2" : "") + " FROM Tabx_NorvPalety p" + jSqlite +
           looseSqlite +
           " AND (ppk.ExtCisloZbozi=?2 OR (ppk.ExtCisloZbozi IS NULL AND ?3 IS NULL))"
           " GROUP BY p.Popis, p.Mnozstvo";
  };
  // This groups the loose pallets of one part number by description and quantity. Its parameters
  // are the document ID and the part number, given twice.
  add("LooseGroups",
      "select p.Popis, p.Mnozstvo, pocet=Count(*)\r" ZSIM_PALETY ZSIM_J ZSIM_LOOSE
      "{I} AND (ppk.ExtCisloZbozi={V} OR (ppk.ExtCisloZbozi IS NULL AND {V} IS NULL)) \r"
      "GROUP BY p.Popis, p.Mnozstvo",
      QueryHandler(looseGroups(false), "TNI", "IVV"));
  // The "3" variant adds max(kz.Nazev2) as a fourth, text result column, while the parameters stay
  // the same.
  add("LooseGroups3",
      "select p.Popis , p.Mnozstvo, pocet=Count(*), nazev2=max(kz.Nazev2)\r" ZSIM_PALETY ZSIM_J
          ZSIM_LOOSE
      "{I} AND (ppk.ExtCisloZbozi={V} OR (ppk.ExtCisloZbozi IS NULL AND {V} IS NULL)) \r"
      "GROUP BY p.Popis, p.Mnozstvo",
      QueryHandler(looseGroups(true), "TNIT", "IVV"));

  // This returns the PoradoveCisloRok of each loose pallet in one group: the same part number,
  // quantity ({Q}, ?4) and description. The description is also passed twice (?5, ?6) so that a
  // NULL description matches NULL.
  add("LooseLabels",
      "select p.PoradoveCisloRok\r" ZSIM_PALETY ZSIM_J ZSIM_LOOSE
      "{I} AND (ppk.ExtCisloZbozi={V} OR (ppk.ExtCisloZbozi IS NULL AND {V} IS NULL))"
      " AND p.Mnozstvo={Q} AND (p.Popis={V} OR (p.Popis IS NULL AND {V} IS NULL))",
      QueryHandler("SELECT p.PoradoveCisloRok AS PoradoveCisloRok FROM Tabx_NorvPalety p" +
                       jSqlite + looseSqlite +
                       " AND (ppk.ExtCisloZbozi=?2 OR (ppk.ExtCisloZbozi IS NULL AND ?3 IS"
                       " NULL)) AND p.Mnozstvo=?4 AND (p.Popis=?5 OR (p.Popis IS NULL AND"
                       " ?6 IS NULL))",
                   "I", "IVVQVV"));

  // Mixed is 1 when the boxes on a pallet belong to more than one article (MIN and MAX of kz.ID
  // differ), and 0 otherwise. The grouping on p.ID gives one row per pallet.
  auto boxPallets = [&](bool nazev2) {
    return std::string("SELECT p.ID AS ID, p.Popis AS Popis, p.PoradoveCisloRok AS "
                       "PoradoveCisloRok, p.Mnozstvo AS Mnozstvo, CASE WHEN MIN(kz.ID)<>MAX(kz.ID)"
                       " THEN 1 ELSE 0 END AS Mixed") +
           (nazev2 ? ", max(kz.Nazev2) AS nazev2" : "") + " FROM Tabx_NorvPalety p" + jSqlite +
           boxPalSqlite + " GROUP BY p.ID, p.Popis, p.PoradoveCisloRok, p.Mnozstvo";
  };
  // This lists the document's pallets that carry boxes. The result letters follow ID, Popis,
  // PoradoveCisloRok, Mnozstvo and Mixed.
  add("BoxPallets",
      "select p.ID, p.Popis, p.PoradoveCisloRok, p.Mnozstvo, Mixed=CASE WHEN "
      "MIN(kz.ID)<>MAX(kz.ID) "
      "THEN 1 ELSE 0 END  \r" ZSIM_PALETY ZSIM_J ZSIM_BOXPAL
      "{I} \rGROUP BY p.ID, P.Popis, p.PoradoveCisloRok, p.Mnozstvo",
      QueryHandler(boxPallets(false), "ITINI", "I"));
  // This is the same as BoxPallets plus max(kz.Nazev2) as a sixth, text column.
  add("BoxPallets3",
      "select p.ID, p.Popis, p.PoradoveCisloRok, p.Mnozstvo, Mixed=CASE WHEN "
      "MIN(kz.ID)<>MAX(kz.ID) "
      "THEN 1 ELSE 0 END, nazev2=max(kz.Nazev2)  \r" ZSIM_PALETY ZSIM_J ZSIM_BOXPAL
      "{I} \rGROUP BY p.ID, P.Popis, p.PoradoveCisloRok, p.Mnozstvo",
      QueryHandler(boxPallets(true), "ITINIT", "I"));

  // This reads box rows rather than pallets. The string ends at the document ID condition, so each
  // box query appends its own AND clauses, ending with the pallet ID.
  const std::string boxSqlite = " FROM Tabx_NorvKrabice p" + jSqlite + "WHERE pz.IDDoklad=?1";
  // Quantities of the boxes on one pallet are summed per part number, unlike the MAX of the loose
  // forms. It takes two ID parameters: the document ID and then the pallet ID.
  add("BoxArticles",
      "select ppk.ExtCisloZbozi,CisloZbozi=MAX(kz.CisloZbozi),Mnozstvi=SUM(p.Mnozstvo), "
      "RegCis=MAX(kz.RegCis), Nazev2 = MAX(kz.Nazev2)\r" ZSIM_KRABICE ZSIM_J
      "WHERE pz.IDDoklad={I}\r      AND p.IDPalety={I}\rGROUP BY ppk.ExtCisloZbozi",
      QueryHandler("SELECT ppk.ExtCisloZbozi AS ExtCisloZbozi, MAX(kz.CisloZbozi) AS CisloZbozi,"
                   " SUM(p.Mnozstvo) AS Mnozstvi, MAX(kz.RegCis) AS RegCis, MAX(kz.Nazev2) AS"
                   " Nazev2" +
                       boxSqlite + " AND p.IdPalety=?2 GROUP BY ppk.ExtCisloZbozi",
                   "TTNTT", "II"));
  // Unlike BoxArticles, this drops the separate Nazev2 column and returns Nazev2 under the name
  // RegCis. That leaves four result letters.
  add("BoxArticles3",
      "select ppk.ExtCisloZbozi,CisloZbozi=MAX(kz.CisloZbozi),Mnozstvi=SUM(p.Mnozstvo), "
      "RegCis=MAX(kz.Nazev2)\r" ZSIM_KRABICE ZSIM_J
      "WHERE pz.IDDoklad={I}\r      AND p.IDPalety={I}\rGROUP BY ppk.ExtCisloZbozi",
      QueryHandler("SELECT ppk.ExtCisloZbozi AS ExtCisloZbozi, MAX(kz.CisloZbozi) AS CisloZbozi,"
                   " SUM(p.Mnozstvo) AS Mnozstvi, MAX(kz.Nazev2) AS RegCis" +
                       boxSqlite + " AND p.IdPalety=?2 GROUP BY ppk.ExtCisloZbozi",
                   "TTNT", "II"));

  // The pallet ID is bound last, as ?4, matching the {I} that closes the server text after the
  // part number pair.
  auto boxGroups = [&](bool nazev2) {
    return std::string("SELECT p.Popis AS Popis, p.Mnozstvo AS Mnozstvo, Count(*) AS pocet") +
           (nazev2 ? ", max(kz.Nazev2) AS nazev2" : "") + boxSqlite +
           " AND (ppk.ExtCisloZbozi=?2 OR (ppk.ExtCisloZbozi IS NULL AND ?3 IS NULL))"
           " AND p.IdPalety=?4 GROUP BY p.Popis, p.Mnozstvo";
  };
  // This groups one pallet's boxes of one part number by description and quantity. Its parameters
  // are the document ID, the part number twice and the pallet ID.
  add("BoxGroups",
      "select p.Popis, p.Mnozstvo, pocet=Count(*)\r" ZSIM_KRABICE ZSIM_J
      "WHERE pz.IDDoklad={I} AND (ppk.ExtCisloZbozi={V} OR (ppk.ExtCisloZbozi IS NULL AND {V} IS"
      " NULL)) \r      AND p.IDPalety={I}\r"
      "GROUP BY p.Popis, p.Mnozstvo",
      QueryHandler(boxGroups(false), "TNI", "IVVI"));
  // This adds max(kz.Nazev2) as a fourth, text column. The parameters are the same as for
  // BoxGroups.
  add("BoxGroups3",
      "select p.Popis, p.Mnozstvo, pocet=Count(*), nazev2=max(kz.Nazev2)\r" ZSIM_KRABICE ZSIM_J
      "WHERE pz.IDDoklad={I} AND (ppk.ExtCisloZbozi={V} OR (ppk.ExtCisloZbozi IS NULL AND {V} IS"
      " NULL)) \r      AND p.IDPalety={I}\r"
      "GROUP BY p.Popis, p.Mnozstvo",
      QueryHandler(boxGroups(true), "TNIT", "IVVI"));

  // This returns the label numbers of the boxes on one pallet that match part number, quantity and
  // description. That makes seven parameters, with the pallet ID last as ?7.
  add("BoxLabels",
      "select p.PoradoveCisloRok\r" ZSIM_KRABICE ZSIM_J
      "WHERE pz.IDDoklad={I} AND (ppk.ExtCisloZbozi={V} OR (ppk.ExtCisloZbozi IS NULL AND {V} IS"
      " NULL)) AND p.Mnozstvo={Q} AND (p.Popis={V} OR (p.Popis IS NULL AND {V} IS NULL))\r"
      "      AND p.IDPalety={I}\r",
      QueryHandler("SELECT p.PoradoveCisloRok AS PoradoveCisloRok" + boxSqlite +
                       " AND (ppk.ExtCisloZbozi=?2 OR (ppk.ExtCisloZbozi IS NULL AND ?3 IS"
                       " NULL)) AND p.Mnozstvo=?4 AND (p.Popis=?5 OR (p.Popis IS NULL AND"
                       " ?6 IS NULL)) AND p.IdPalety=?7",
                   "I", "IVVQVVI"));

  // Booking of one exported document: message counter of the organisation, updated or
  // inserted, then the export date of the document, but only while the document still has
  // the export date the exporting run read (NULL: none, or no extension row). The server's
  // READ COMMITTED makes the UPDATE wait for another user's open change of the row and then
  // test its committed value; the INSERT's NOT EXISTS under UPDLOCK, HOLDLOCK holds a
  // key-range lock, so two users never both insert. Nothing booked: RAISERROR, error 50000,
  // which the surrounding TRY/CATCH turns into a rollback of the counter too.
  const std::string booking =
      "DECLARE @IDOrg int, @NumMsg int, @IDDoklad int \r"
      "SELECT @IDOrg={I}, @NumMsg={I}, @IDDoklad={I} \r"
      "UPDATE TabCisOrg_Ext SET _EdiFV_NumMsg=@NumMsg WHERE ID=@IDOrg \r"
      "IF @@rowcount=0 INSERT INTO TabCisOrg_Ext(ID, _EdiFV_NumMsg) VALUES(@IDOrg, @NumMsg) \r"
      "DECLARE @DatumExpEDI datetime, @Zauctovano int\r"
      "SELECT @DatumExpEDI=CONVERT(datetime, {V}, 126)\r"
      "UPDATE TabDokladyZbozi_Ext SET _DatumExpEDI=GETDATE() WHERE ID=@IDDoklad AND "
      "(_DatumExpEDI=@DatumExpEDI OR (_DatumExpEDI IS NULL AND @DatumExpEDI IS NULL))\r"
      "SET @Zauctovano=@@ROWCOUNT\r"
      "INSERT INTO TabDokladyZbozi_Ext(ID, _DatumExpEDI) SELECT @IDDoklad, GETDATE() "
      "WHERE @Zauctovano=0 AND @DatumExpEDI IS NULL AND NOT EXISTS(SELECT * FROM "
      "TabDokladyZbozi_Ext WITH (UPDLOCK, HOLDLOCK) WHERE ID=@IDDoklad)\r"
      "SET @Zauctovano=@Zauctovano+@@ROWCOUNT\r"
      "IF @Zauctovano=0 RAISERROR({N}, 16, 1)\r";
  // p holds the five placeholders of the booking text in order: organisation ID, message number,
  // document ID, the export date the run read, and the message for {N}.
  const Handler book = [](SimConnection& db, const Params& p) {
    const Variant org(ToInt(p[0]));
    const Variant num(ToInt(p[1]));
    const Variant doc(ToInt(p[2]));
    // The text NULL stands for no export date. Any other text goes through DatetimeStyle126, which
    // can throw 241 or 242 before this handler writes anything, so a rejected date leaves the
    // counter unchanged.
    const Variant read = p[3] == "NULL" ? Variant::Null() : Variant(DatetimeStyle126(p[3]));
    db.Query("UPDATE TabCisOrg_EXT SET _EdiFV_NumMsg=?2 WHERE ID=?1", {org, num});
    // Zero changes means the organisation has no extension row yet, so the counter is inserted
    // instead.
    if (db.Changes() == 0) {
      db.Query("INSERT INTO TabCisOrg_EXT(ID, _EdiFV_NumMsg) VALUES(?1, ?2)", {org, num});
    }
    // datetime keeps 1/300 s: both values compared in those steps, NULL equal to NULL only
    // through the IS NULL branch, as the server's ANSI_NULLS comparison has it.
    db.Query("UPDATE TabDokladyZbozi_EXT SET _DatumExpEDI=sim_getdate() WHERE ID=?1 AND "
             "round(julianday(_DatumExpEDI)*25920000) IS round(julianday(?2)*25920000)",
             {doc, read});
    // The factor 25920000 in the UPDATE above is 86400 seconds times 300, so both dates are
    // rounded to the same 1/300 s steps before IS compares them. A row whose date is NULL matches
    // a NULL read as well.
    int booked = db.Changes();
    // The insert is tried only for a document that had no export date and no extension row. A row
    // holding a different date leaves booked at 0, and NOT EXISTS stops a second row for the same
    // ID.
    if (booked == 0 && read.IsNull()) {
      db.Query("INSERT INTO TabDokladyZbozi_EXT(ID, _DatumExpEDI) SELECT ?1, sim_getdate() "
               "WHERE NOT EXISTS(SELECT * FROM TabDokladyZbozi_EXT WHERE ID=?1)",
               {doc});
      // booked becomes 1 when the extension row was inserted, and stays 0 when a row already
      // existed.
      booked = db.Changes();
    }
    // Zero means the document's export date differs from the one the run read, so it is not
    // booked. The message from {N}, unquoted, is raised as error 50000, mirroring RAISERROR.
    if (booked == 0) {
      throw SimError(UnquoteN(p[4]), 50000);
    }
    // A successful booking returns an empty result.
    return SimResult{};
  };
  // The booking text is registered with its five placeholders in the same order the handler reads
  // p[0] to p[4].
  add("Bookkeeping", booking, book);
}

} // namespace zsim

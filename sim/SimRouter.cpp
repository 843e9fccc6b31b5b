#include "sim/SimRouter.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <regex>

namespace zsim {

namespace {

using Params = std::vector<std::string>;
using Handler = std::function<SimResult(SimConnection&, const Params&)>;

// ---- templates ------------------------------------------------------------------------------
// Placeholders: {I} integer, {N} Unicode literal N'..', {Q} decimal number, {T} #temporary
// table name, {D} database name (plain or in brackets), {P} dbo. procedure name.

std::string placeholderPattern(char kind) {
  switch (kind) {
  case 'I':
    return R"((-?[0-9]+))";
  case 'N':
    return R"(N'((?:[^']|'')*)')";
  case 'Q':
    return R"((-?[0-9]+(?:\.[0-9]+)?(?:E[-+]?[0-9]+)?))";
  case 'T':
    return R"((#[A-Za-z_][A-Za-z0-9_]*))";
  case 'D':
    return R"((\[(?:[^\]]|\]\])+\]|[A-Za-z_][A-Za-z0-9_@$#]*))";
  case 'P':
    return R"((dbo\.[A-Za-z_][A-Za-z0-9_]*))";
  default:
    return {};
  }
}

std::regex compileTemplate(const std::string& tmpl) {
  const std::string norm = NormalizeSql(tmpl);
  std::string re;
  for (std::size_t i = 0; i < norm.size(); ++i) {
    const char c = norm[i];
    if (c == '{' && i + 2 < norm.size() && norm[i + 2] == '}' &&
        !placeholderPattern(norm[i + 1]).empty()) {
      re += placeholderPattern(norm[i + 1]);
      i += 2;
      continue;
    }
    if (std::strchr(R"(\^$.|?*+()[]{}/)", c) != nullptr) {
      re += '\\';
    }
    re += c;
  }
  return std::regex(re, std::regex::ECMAScript | std::regex::optimize);
}

std::string unquoteN(const std::string& captured) {
  std::string out;
  for (std::size_t i = 0; i < captured.size(); ++i) {
    out += captured[i];
    if (captured[i] == '\'' && i + 1 < captured.size() && captured[i + 1] == '\'') {
      ++i;
    }
  }
  return out;
}

std::int64_t toInt(const std::string& text) {
  std::int64_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() ||
      v < std::numeric_limits<std::int32_t>::min() ||
      v > std::numeric_limits<std::int32_t>::max()) {
    throw SimError("Arithmetic overflow error converting expression to data type int.");
  }
  return v;
}

double toNumber(const std::string& text) {
  double v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size()) {
    throw SimError("Error converting data type varchar to numeric.");
  }
  return v;
}

bool sameText(std::string a, std::string b) {
  auto low = [](std::string& s) {
    for (char& c : s) {
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  };
  low(a);
  low(b);
  return a == b;
}

std::string withoutDbo(const std::string& name) {
  if (name.size() > 4 && sameText(name.substr(0, 4), "dbo.")) {
    return name.substr(4);
  }
  return name;
}

std::string unbracket(const std::string& name) {
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
    std::string inner = name.substr(1, name.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < inner.size(); ++i) {
      out += inner[i];
      if (inner[i] == ']' && i + 1 < inner.size() && inner[i + 1] == ']') {
        ++i;
      }
    }
    return out;
  }
  return name;
}

// Result of "SELECT <value>" with an unnamed column.
SimResult single(Variant value) {
  SimResult r;
  r.columns = {""};
  r.rows.push_back({std::move(value)});
  return r;
}

// First `n` characters of a UTF-8 text.
std::string leftChars(const std::string& text, std::size_t n) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (chars == n) {
        return text.substr(0, i);
      }
      ++chars;
    }
  }
  return text;
}

constexpr const char* kBuiltinProcedures[] = {"hp_ZapisDoZurnalu", "hp_ExterniTabulka",
                                              "hp_NajdiPrvniVolny"};

bool procedureExists(SimConnection& db, const std::string& name) {
  const std::string bare = withoutDbo(name);
  for (const char* builtin : kBuiltinProcedures) {
    if (sameText(bare, builtin)) {
      return true;
    }
  }
  return !db.Query("SELECT 1 FROM sim_Procedury WHERE Nazev=?1", {Variant(bare)}).rows.empty();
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
#define ZSIM_LOOSE                                                                                 \
  "WHERE NOT EXISTS(SELECT * FROM Tabx_NorvKrabice WHERE IdPalety=p.ID)\r"                         \
  "      AND pz.IDDoklad="
#define ZSIM_BOXPAL                                                                                \
  "WHERE EXISTS(SELECT * FROM Tabx_NorvKrabice WHERE IdPalety=p.ID)\r"                             \
  "      AND pz.IDDoklad="
#define ZSIM_PALETY "from Tabx_NorvPalety p\r"
#define ZSIM_KRABICE "from Tabx_NorvKrabice p\r"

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
const char* const kHeaderKinds = "TTITTDTDTTIDDNNNTTTIITTTTT";

const char* const kUnloadingPlaces =
    "SELECT DISTINCT o.mistovykladky\r"
    "FROM TabPohybyZbozi pz\r"
    "INNER JOIN TabOdvolavky o on  o.IDPolKontraktu=pz.IDPrikaz AND pz.TypVyrobnihoDokladu IN "
    "(7,8) \r"
    "\t\t\t\t\t\t\tAND (ISNULL(pz.DokladPrikazu,0)<=0 AND o.aktivni=1 AND o.Jemna=CASE WHEN "
    "pz.DokladPrikazu=-1 THEN 1 ELSE 0 END OR  o.ID=pz.DokladPrikazu)\r"
    "WHERE ISNULL(o.mistovykladky,'')<>'' AND pz.IDDoklad={I}";

const char* const kUnloadingPlacesSqlite =
    "SELECT DISTINCT o.MistoVykladky AS mistovykladky FROM TabPohybyZbozi pz"
    " JOIN TabOdvolavky o ON o.IDPolKontraktu=pz.IDPrikaz AND pz.TypVyrobnihoDokladu IN (7,8)"
    " AND (IFNULL(pz.DokladPrikazu,0)<=0 AND o.Aktivni=1 AND o.Jemna=CASE WHEN"
    " pz.DokladPrikazu=-1 THEN 1 ELSE 0 END OR o.ID=pz.DokladPrikazu)"
    " WHERE rtrim(IFNULL(o.MistoVykladky,''),' ')<>'' AND pz.IDDoklad=?1";

#define ZSIM_LINE_REST                                                                             \
  " FROM TabPohybyZbozi pz \r"                                                                     \
  " INNER JOIN TabPohybyZbozi pzK on pzK.ID=pz.IDPrikaz and pz.TypVyrobnihoDokladu=7 \r"           \
  " INNER JOIN TabParPolKontr ppk on ppk.IDPolozka=CASE WHEN pzK.TypVyrobnihoDokladu IN (7,8) "    \
  "THEN pzK.IDPrikaz ELSE pzK.ID END\r"                                                            \
  " WHERE pz.IDDoklad={I}"
#define ZSIM_LINE_REST_SQLITE                                                                      \
  " FROM TabPohybyZbozi pz JOIN TabPohybyZbozi pzK ON pzK.ID=pz.IDPrikaz AND"                      \
  " pz.TypVyrobnihoDokladu=7 JOIN TabParPolKontr ppk ON ppk.IDPolozka=CASE WHEN"                   \
  " pzK.TypVyrobnihoDokladu IN (7,8) THEN pzK.IDPrikaz ELSE pzK.ID END WHERE pz.IDDoklad=?1"

// ---- the forms ------------------------------------------------------------------------------

struct Form {
  std::string name;
  std::regex pattern;
  Handler handler;
};

// A form whose SQLite equivalent takes the template's parameters in order: {I} and {Q} as
// numbers, {N} as texts.
Handler queryHandler(std::string sqliteSql, std::string kinds, std::string paramKinds) {
  return [sqliteSql = std::move(sqliteSql), kinds = std::move(kinds),
          paramKinds = std::move(paramKinds)](SimConnection& db, const Params& p) {
    std::vector<Variant> binds;
    for (std::size_t i = 0; i < p.size() && i < paramKinds.size(); ++i) {
      switch (paramKinds[i]) {
      case 'I':
        binds.emplace_back(toInt(p[i]));
        break;
      case 'Q':
        binds.emplace_back(toNumber(p[i]));
        break;
      default:
        binds.emplace_back(unquoteN(p[i]));
        break;
      }
    }
    return db.Query(sqliteSql, binds, kinds);
  };
}

std::vector<Form> buildForms() {
  std::vector<Form> forms;
  auto add = [&](std::string name, const std::string& tmpl, Handler h) {
    forms.push_back({std::move(name), compileTemplate(tmpl), std::move(h)});
  };

  // Installed plugin version.
  add("PluginInfoVersion",
      "IF EXISTS(SELECT*FROM TabPluginInfo WHERE NazevSys={N})\r"
      "SELECT VerzePluginu, CAST(ZmenyOK AS INT) FROM TabPluginInfo WHERE NazevSys={N}\r"
      "ELSE\r"
      "SELECT {N}, CAST(0 AS INT)",
      [](SimConnection& db, const Params& p) {
        const bool exists =
            !db.Query("SELECT 1 FROM TabPluginInfo WHERE NazevSys=?1", {Variant(unquoteN(p[0]))})
                 .rows.empty();
        if (exists) {
          SimResult r = db.Query("SELECT VerzePluginu, CAST(ZmenyOK AS INT) AS \"\" FROM "
                                 "TabPluginInfo WHERE NazevSys=?1",
                                 {Variant(unquoteN(p[1]))}, "TI");
          r.columns = {"VerzePluginu", ""};
          return r;
        }
        SimResult r;
        r.columns = {"", ""};
        r.rows.push_back({Variant(unquoteN(p[2])), Variant(0)});
        return r;
      });

  add("ExtKomGuid",
      "SELECT CAST(CAST(GUID AS UNIQUEIDENTIFIER) AS NVARCHAR(36))\rFROM TabExtKom WHERE ID={I}",
      [](SimConnection& db, const Params& p) {
        SimResult r = db.Query("SELECT GUID FROM TabExtKom WHERE ID=?1", {Variant(toInt(p[0]))});
        for (auto& row : r.rows) {
          if (!row[0].IsNull()) {
            const auto bytes = row[0].AsBytes();
            if (bytes.size() != 16) {
              throw SimError("Conversion failed when converting from a character string to "
                             "uniqueidentifier.");
            }
            row[0] = Variant(GuidBytesToText(bytes));
          }
        }
        r.columns = {""};
        return r;
      });

  add("ProcedureExists", "IF OBJECT_ID({N}, N'P') IS NULL SELECT 0 ELSE SELECT 1",
      [](SimConnection& db, const Params& p) {
        return single(Variant(procedureExists(db, unquoteN(p[0])) ? 1 : 0));
      });

  add("UserLanguages", "SELECT Jazyk, Jazyk2 FROM TabUziv WHERE LoginName = SUSER_SNAME()",
      [](SimConnection& db, const Params&) {
        return db.Query(
            RewriteForSqlite("SELECT Jazyk, Jazyk2 FROM TabUziv WHERE LoginName = SUSER_SNAME()"));
      });

  add("UserIconSet", "SELECT SadaIkonek FROM {D}..TabUserCfg WHERE LoginName = SUSER_SNAME()",
      [](SimConnection& db, const Params& p) {
        const std::string name = unbracket(p[0]);
        if (!sameText(name, db.Session().configDatabase) &&
            !sameText(name, db.Session().databaseName)) {
          throw SimError("Invalid object name '" + p[0] + "..TabUserCfg'.");
        }
        return db.Query("SELECT SadaIkonek FROM TabUserCfg WHERE LoginName = sim_login()");
      });

  add("Legislation", "SELECT Legislativa FROM TabHGlob", [](SimConnection& db, const Params&) {
    return db.Query("SELECT Legislativa FROM TabHGlob");
  });

  add("Journal", "EXEC dbo.hp_ZapisDoZurnalu {I},{I},{N}", [](SimConnection& db, const Params& p) {
    // The procedure's text parameter holds 255 characters.
    db.Query("INSERT INTO TabZurnal(Datum, LoginName, Kod1, Kod2, Popis) "
             "VALUES(sim_getdate(), sim_login(), ?1, ?2, ?3)",
             {Variant(toInt(p[0])), Variant(toInt(p[1])), Variant(leftChars(unquoteN(p[2]), 255))});
    return SimResult{};
  });

  add("DatabaseName", "SELECT DB_NAME()",
      [](SimConnection& db, const Params&) { return single(Variant(db.Session().databaseName)); });

  add("ColumnExists",
      "IF COLUMNPROPERTY(OBJECT_ID({N},N'U'),{N},N'AllowsNull')IS NOT NULL SELECT 1 ELSE "
      "SELECT 0",
      [](SimConnection& db, const Params& p) {
        const std::string table = withoutDbo(unquoteN(p[0]));
        const std::string column = unquoteN(p[1]);
        bool found = false;
        if (db.TableExists(table)) {
          SimResult cols = db.Query("SELECT name FROM pragma_table_info(?1)", {Variant(table)});
          for (const auto& row : cols.rows) {
            found = found || sameText(row[0].ToStr(), column);
          }
        }
        return single(Variant(found ? 1 : 0));
      });

  add("UserBrowseName", "SELECT NazevSys FROM TabObecnyPrehled WHERE Cislo={I}",
      queryHandler("SELECT NazevSys FROM TabObecnyPrehled WHERE Cislo=?1", "T", "I"));

  add("TempIdTable",
      "IF OBJECT_ID('tempdb..{T}')IS NULL CREATE TABLE {T}(ID INT NOT NULL) ELSE TRUNCATE TABLE "
      "{T}",
      [](SimConnection& db, const Params& p) {
        if (!db.TableExists(p[0], true)) {
          db.Exec("CREATE TEMP TABLE \"" + p[1] + "\"(ID INT NOT NULL)");
        } else {
          if (!db.TableExists(p[2], true)) {
            throw SimError("Cannot find the object \"" + p[2] +
                           "\" because it does not exist or you do not have permissions.");
          }
          db.Exec("DELETE FROM temp.\"" + p[2] + "\"");
        }
        return SimResult{};
      });

  add("HeaderQuery", kHeaderQuery, [](SimConnection& db, const Params&) {
    if (!db.TableExists("#OznaceneDoklady", true)) {
      throw SimError("Invalid object name '#OznaceneDoklady'.");
    }
    return db.Query(kHeaderSqlite, {}, kHeaderKinds);
  });

  add("UnloadingPlaces", kUnloadingPlaces, queryHandler(kUnloadingPlacesSqlite, "T", "I"));

  add("LinesV10",
      " SELECT pz.id, ppk.ExtCisloZbozi, CisloZbozi=pz.SkupZbo+pz.RegCis, pz.Mnozstvi "
      "\r" ZSIM_LINE_REST,
      queryHandler(
          "SELECT pz.ID AS id, ppk.ExtCisloZbozi AS ExtCisloZbozi,"
          " pz.SkupZbo || pz.RegCis AS CisloZbozi, pz.Mnozstvi AS Mnozstvi" ZSIM_LINE_REST_SQLITE,
          "ITTN", "I"));

  add("LinesV11",
      " SELECT pz.id, ppk.ExtCisloZbozi, CisloZbozi=pz.SkupZbo+pz.RegCis, pz.Mnozstvi, "
      "Poradi=ISNULL(pz.Poradi,0) \r" ZSIM_LINE_REST,
      queryHandler("SELECT pz.ID AS id, ppk.ExtCisloZbozi AS ExtCisloZbozi,"
                   " pz.SkupZbo || pz.RegCis AS CisloZbozi, pz.Mnozstvi AS Mnozstvi,"
                   " IFNULL(pz.Poradi,0) AS Poradi" ZSIM_LINE_REST_SQLITE,
                   "ITTNI", "I"));

  add("LinePallets",
      "select Pocet=count(*), Popis, MnozstvoCelkem=Sum(Mnozstvo), Mnozstvo  \r"
      "from Tabx_NorvPalety where IdPolozky={I}\r"
      "GROUP BY Popis, Mnozstvo",
      queryHandler("SELECT count(*) AS Pocet, Popis AS Popis, Sum(Mnozstvo) AS MnozstvoCelkem,"
                   " Mnozstvo AS Mnozstvo FROM Tabx_NorvPalety WHERE IdPolozky=?1"
                   " GROUP BY Popis, Mnozstvo",
                   "ITNN", "I"));

  // Packaging queries.
  const std::string jSqlite = " " ZSIM_J;
  const std::string looseSqlite =
      "WHERE NOT EXISTS(SELECT * FROM Tabx_NorvKrabice WHERE IdPalety=p.ID) AND pz.IDDoklad=?1";
  const std::string boxPalSqlite =
      "WHERE EXISTS(SELECT * FROM Tabx_NorvKrabice WHERE IdPalety=p.ID) AND pz.IDDoklad=?1";

  auto looseArticles = [&](const char* regCis) {
    return "SELECT ppk.ExtCisloZbozi AS ExtCisloZbozi, MAX(kz.CisloZbozi) AS CisloZbozi,"
           " MAX(pz.Mnozstvi) AS Mnozstvi, MAX(kz." +
           std::string(regCis) + ") AS RegCis FROM Tabx_NorvPalety p" + jSqlite + looseSqlite +
           " GROUP BY ppk.ExtCisloZbozi";
  };
  add("LooseArticles",
      "select ppk.ExtCisloZbozi,CisloZbozi=MAX(kz.CisloZbozi),Mnozstvi=MAX(pz.Mnozstvi),"
      "RegCis=MAX(kz.RegCis)\r" ZSIM_PALETY ZSIM_J ZSIM_LOOSE "{I}\rGROUP BY ppk.ExtCisloZbozi",
      queryHandler(looseArticles("RegCis"), "TTNT", "I"));
  add("LooseArticles3",
      "select ppk.ExtCisloZbozi,CisloZbozi=MAX(kz.CisloZbozi),Mnozstvi=MAX(pz.Mnozstvi),"
      "RegCis=MAX(kz.Nazev2)\r" ZSIM_PALETY ZSIM_J ZSIM_LOOSE "{I}\rGROUP BY ppk.ExtCisloZbozi",
      queryHandler(looseArticles("Nazev2"), "TTNT", "I"));

  auto looseGroups = [&](bool nazev2) {
    return std::string("SELECT p.Popis AS Popis, p.Mnozstvo AS Mnozstvo, Count(*) AS pocet") +
           (nazev2 ? ", max(kz.Nazev2) AS nazev2" : "") + " FROM Tabx_NorvPalety p" + jSqlite +
           looseSqlite + " AND ppk.ExtCisloZbozi=?2 GROUP BY p.Popis, p.Mnozstvo";
  };
  add("LooseGroups",
      "select p.Popis, p.Mnozstvo, pocet=Count(*)\r" ZSIM_PALETY ZSIM_J ZSIM_LOOSE
      "{I} AND ppk.ExtCisloZbozi={N} \rGROUP BY p.Popis, p.Mnozstvo",
      queryHandler(looseGroups(false), "TNI", "IN"));
  add("LooseGroups3",
      "select p.Popis , p.Mnozstvo, pocet=Count(*), nazev2=max(kz.Nazev2)\r" ZSIM_PALETY ZSIM_J
          ZSIM_LOOSE "{I} AND ppk.ExtCisloZbozi={N} \rGROUP BY p.Popis, p.Mnozstvo",
      queryHandler(looseGroups(true), "TNIT", "IN"));

  add("LooseLabels",
      "select p.PoradoveCisloRok\r" ZSIM_PALETY ZSIM_J ZSIM_LOOSE
      "{I} AND ppk.ExtCisloZbozi={N} AND p.Mnozstvo={Q} AND p.Popis={N}",
      queryHandler("SELECT p.PoradoveCisloRok AS PoradoveCisloRok FROM Tabx_NorvPalety p" +
                       jSqlite + looseSqlite +
                       " AND ppk.ExtCisloZbozi=?2 AND p.Mnozstvo=?3 AND p.Popis=?4",
                   "I", "INQN"));

  auto boxPallets = [&](bool nazev2) {
    return std::string("SELECT p.ID AS ID, p.Popis AS Popis, p.PoradoveCisloRok AS "
                       "PoradoveCisloRok, p.Mnozstvo AS Mnozstvo, CASE WHEN MIN(kz.ID)<>MAX(kz.ID)"
                       " THEN 1 ELSE 0 END AS Mixed") +
           (nazev2 ? ", max(kz.Nazev2) AS nazev2" : "") + " FROM Tabx_NorvPalety p" + jSqlite +
           boxPalSqlite + " GROUP BY p.ID, p.Popis, p.PoradoveCisloRok, p.Mnozstvo";
  };
  add("BoxPallets",
      "select p.ID, p.Popis, p.PoradoveCisloRok, p.Mnozstvo, Mixed=CASE WHEN "
      "MIN(kz.ID)<>MAX(kz.ID) "
      "THEN 1 ELSE 0 END  \r" ZSIM_PALETY ZSIM_J ZSIM_BOXPAL
      "{I} \rGROUP BY p.ID, P.Popis, p.PoradoveCisloRok, p.Mnozstvo",
      queryHandler(boxPallets(false), "ITINI", "I"));
  add("BoxPallets3",
      "select p.ID, p.Popis, p.PoradoveCisloRok, p.Mnozstvo, Mixed=CASE WHEN "
      "MIN(kz.ID)<>MAX(kz.ID) "
      "THEN 1 ELSE 0 END, nazev2=max(kz.Nazev2)  \r" ZSIM_PALETY ZSIM_J ZSIM_BOXPAL
      "{I} \rGROUP BY p.ID, P.Popis, p.PoradoveCisloRok, p.Mnozstvo",
      queryHandler(boxPallets(true), "ITINIT", "I"));

  const std::string boxSqlite = " FROM Tabx_NorvKrabice p" + jSqlite + "WHERE pz.IDDoklad=?1";
  add("BoxArticles",
      "select ppk.ExtCisloZbozi,CisloZbozi=MAX(kz.CisloZbozi),Mnozstvi=SUM(p.Mnozstvo), "
      "RegCis=MAX(kz.RegCis), Nazev2 = MAX(kz.Nazev2)\r" ZSIM_KRABICE ZSIM_J
      "WHERE pz.IDDoklad={I}\r      AND p.IDPalety={I}\rGROUP BY ppk.ExtCisloZbozi",
      queryHandler("SELECT ppk.ExtCisloZbozi AS ExtCisloZbozi, MAX(kz.CisloZbozi) AS CisloZbozi,"
                   " SUM(p.Mnozstvo) AS Mnozstvi, MAX(kz.RegCis) AS RegCis, MAX(kz.Nazev2) AS"
                   " Nazev2" +
                       boxSqlite + " AND p.IdPalety=?2 GROUP BY ppk.ExtCisloZbozi",
                   "TTNTT", "II"));
  add("BoxArticles3",
      "select ppk.ExtCisloZbozi,CisloZbozi=MAX(kz.CisloZbozi),Mnozstvi=SUM(p.Mnozstvo), "
      "RegCis=MAX(kz.Nazev2)\r" ZSIM_KRABICE ZSIM_J
      "WHERE pz.IDDoklad={I}\r      AND p.IDPalety={I}\rGROUP BY ppk.ExtCisloZbozi",
      queryHandler("SELECT ppk.ExtCisloZbozi AS ExtCisloZbozi, MAX(kz.CisloZbozi) AS CisloZbozi,"
                   " SUM(p.Mnozstvo) AS Mnozstvi, MAX(kz.Nazev2) AS RegCis" +
                       boxSqlite + " AND p.IdPalety=?2 GROUP BY ppk.ExtCisloZbozi",
                   "TTNT", "II"));

  auto boxGroups = [&](bool nazev2) {
    return std::string("SELECT p.Popis AS Popis, p.Mnozstvo AS Mnozstvo, Count(*) AS pocet") +
           (nazev2 ? ", max(kz.Nazev2) AS nazev2" : "") + boxSqlite +
           " AND ppk.ExtCisloZbozi=?2 AND p.IdPalety=?3 GROUP BY p.Popis, p.Mnozstvo";
  };
  add("BoxGroups",
      "select p.Popis, p.Mnozstvo, pocet=Count(*)\r" ZSIM_KRABICE ZSIM_J
      "WHERE pz.IDDoklad={I} AND ppk.ExtCisloZbozi={N} \r      AND p.IDPalety={I}\r"
      "GROUP BY p.Popis, p.Mnozstvo",
      queryHandler(boxGroups(false), "TNI", "INI"));
  add("BoxGroups3",
      "select p.Popis, p.Mnozstvo, pocet=Count(*), nazev2=max(kz.Nazev2)\r" ZSIM_KRABICE ZSIM_J
      "WHERE pz.IDDoklad={I} AND ppk.ExtCisloZbozi={N} \r      AND p.IDPalety={I}\r"
      "GROUP BY p.Popis, p.Mnozstvo",
      queryHandler(boxGroups(true), "TNIT", "INI"));

  add("BoxLabels",
      "select p.PoradoveCisloRok\r" ZSIM_KRABICE ZSIM_J
      "WHERE pz.IDDoklad={I} AND ppk.ExtCisloZbozi={N} AND p.Mnozstvo={Q} AND p.Popis={N}\r"
      "      AND p.IDPalety={I}\r",
      queryHandler("SELECT p.PoradoveCisloRok AS PoradoveCisloRok" + boxSqlite +
                       " AND ppk.ExtCisloZbozi=?2 AND p.Mnozstvo=?3 AND p.Popis=?4"
                       " AND p.IdPalety=?5",
                   "I", "INQNI"));

  // Booking of one exported document: message counter of the organisation and export date of
  // the document, each updated or inserted.
  const std::string booking =
      "DECLARE @IDOrg int, @NumMsg int, @IDDoklad int \r"
      "SELECT @IDOrg={I}, @NumMsg={I}, @IDDoklad={I} \r"
      "UPDATE TabCisOrg_Ext SET _EdiFV_NumMsg=@NumMsg WHERE ID=@IDOrg \r"
      "IF @@rowcount=0 INSERT INTO TabCisOrg_Ext(ID, _EdiFV_NumMsg) VALUES(@IDOrg, @NumMsg) \r"
      "UPDATE TabDokladyZbozi_Ext SET _DatumExpEDI=GETDATE() WHERE ID=@IDDoklad \r"
      "IF @@rowcount=0 INSERT INTO TabDokladyZbozi_Ext(ID, _DatumExpEDI) VALUES(@IDDoklad, "
      "GETDATE()) \r";
  const Handler book = [](SimConnection& db, const Params& p) {
    const Variant org(toInt(p[0]));
    const Variant num(toInt(p[1]));
    const Variant doc(toInt(p[2]));
    db.Query("UPDATE TabCisOrg_EXT SET _EdiFV_NumMsg=?2 WHERE ID=?1", {org, num});
    if (db.Changes() == 0) {
      db.Query("INSERT INTO TabCisOrg_EXT(ID, _EdiFV_NumMsg) VALUES(?1, ?2)", {org, num});
    }
    db.Query("UPDATE TabDokladyZbozi_EXT SET _DatumExpEDI=sim_getdate() WHERE ID=?1", {doc});
    if (db.Changes() == 0) {
      db.Query("INSERT INTO TabDokladyZbozi_EXT(ID, _DatumExpEDI) VALUES(?1, sim_getdate())",
               {doc});
    }
    return SimResult{};
  };
  add("Bookkeeping", booking, book);
  // The same booking as one transaction that an error rolls back as a whole.
  add("BookkeepingInTransaction",
      "SET XACT_ABORT ON\rBEGIN TRANSACTION\r" + booking + "COMMIT TRANSACTION\r",
      [book](SimConnection& db, const Params& p) {
        db.Exec("SAVEPOINT booking");
        try {
          book(db, p);
        } catch (...) {
          db.Exec("ROLLBACK TO booking");
          db.Exec("RELEASE booking");
          throw;
        }
        db.Exec("RELEASE booking");
        return SimResult{};
      });

  return forms;
}

const std::vector<Form>& forms() {
  static const std::vector<Form> all = buildForms();
  return all;
}

// A batch of "INSERT #T(ID) VALUES(n)" lines (filling a temporary ID table).
bool runIdInserts(SimConnection& db, const std::string& normalized) {
  static const std::regex one(
      R"(INSERT (#[A-Za-z_][A-Za-z0-9_]*)\(ID\) VALUES\( ?(-?[0-9]+) ?\) ?)");
  std::vector<std::pair<std::string, std::int64_t>> rows;
  std::size_t pos = 0;
  auto begin = std::sregex_iterator(normalized.begin(), normalized.end(), one);
  for (auto it = begin; it != std::sregex_iterator(); ++it) {
    if (static_cast<std::size_t>(it->position(0)) != pos) {
      return false;
    }
    pos += static_cast<std::size_t>(it->length(0));
    rows.emplace_back((*it)[1].str(), toInt((*it)[2].str()));
  }
  if (rows.empty() || pos != normalized.size()) {
    return false;
  }
  for (const auto& [table, id] : rows) {
    if (!db.TableExists(table, true)) {
      throw SimError("Invalid object name '" + table + "'.");
    }
    db.Query("INSERT INTO temp.\"" + table + "\"(ID) VALUES(?1)", {Variant(id)});
  }
  return true;
}

// EXEC of a redirection procedure recorded in sim_Procedury.
bool runProcedure(SimConnection& db, const std::string& normalized, SimResult& result) {
  static const std::regex exec(R"(EXEC (dbo\.[A-Za-z_][A-Za-z0-9_]*))");
  std::smatch m;
  if (!std::regex_match(normalized, m, exec)) {
    return false;
  }
  const std::string name = withoutDbo(m[1].str());
  SimResult r = db.Query("SELECT Vysledek1, Vysledek2 FROM sim_Procedury WHERE Nazev=?1",
                         {Variant(name)}, "TT");
  if (r.rows.empty()) {
    throw SimError("Could not find stored procedure '" + m[1].str() + "'.");
  }
  r.columns = {"GUID", "Cil"};
  result = std::move(r);
  return true;
}

// SQLite's texts for missing tables read like the server's.
SimError serverStyle(const SimError& e) {
  const std::string msg = e.what();
  const std::string prefix = "no such table: ";
  if (msg.starts_with(prefix)) {
    std::string name = msg.substr(prefix.size());
    if (name.starts_with("temp.")) {
      name = name.substr(5);
    }
    return SimError("Invalid object name '" + name + "'.");
  }
  return e;
}

} // namespace

std::string NormalizeSql(const std::string& sql) {
  std::string out;
  out.reserve(sql.size());
  bool inLiteral = false;
  bool pendingSpace = false;
  for (char c : sql) {
    if (inLiteral) {
      out += c;
      if (c == '\'') {
        inLiteral = false;
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      pendingSpace = true;
      continue;
    }
    if (pendingSpace && !out.empty()) {
      out += ' ';
    }
    pendingSpace = false;
    out += c;
    if (c == '\'') {
      inLiteral = true;
    }
  }
  return out;
}

std::string FirstLine(const std::string& sql) {
  const std::size_t end = sql.find_first_of("\r\n");
  return end == std::string::npos ? sql : sql.substr(0, end);
}

std::string RewriteForSqlite(const std::string& tsql) {
  std::string out;
  std::size_t i = 0;
  auto word = [&](const char* w) {
    const std::size_t n = std::strlen(w);
    if (i + n > tsql.size()) {
      return false;
    }
    for (std::size_t k = 0; k < n; ++k) {
      if (std::toupper(static_cast<unsigned char>(tsql[i + k])) != w[k]) {
        return false;
      }
    }
    return i == 0 || !(std::isalnum(static_cast<unsigned char>(tsql[i - 1])) || tsql[i - 1] == '_');
  };
  while (i < tsql.size()) {
    const char c = tsql[i];
    if (c == '\'') {
      const std::size_t end = tsql.find('\'', i + 1);
      std::size_t close = end;
      while (close != std::string::npos && close + 1 < tsql.size() && tsql[close + 1] == '\'') {
        close = tsql.find('\'', close + 2);
      }
      const std::size_t stop = close == std::string::npos ? tsql.size() : close + 1;
      out += tsql.substr(i, stop - i);
      i = stop;
      continue;
    }
    if ((c == 'N' || c == 'n') && i + 1 < tsql.size() && tsql[i + 1] == '\'' &&
        (i == 0 || !std::isalnum(static_cast<unsigned char>(tsql[i - 1])))) {
      ++i; // N'..' -> '..'
      continue;
    }
    if (word("ISNULL(")) {
      out += "IFNULL(";
      i += 7;
      continue;
    }
    if (word("GETDATE()")) {
      out += "sim_getdate()";
      i += 9;
      continue;
    }
    if (word("SUSER_SNAME()")) {
      out += "sim_login()";
      i += 13;
      continue;
    }
    if (word("AS NVARCHAR(")) {
      const std::size_t close = tsql.find(')', i);
      out += "AS TEXT";
      i = close == std::string::npos ? tsql.size() : close + 1;
      continue;
    }
    if (c == '#' && (i == 0 || !std::isalnum(static_cast<unsigned char>(tsql[i - 1])))) {
      std::size_t end = i + 1;
      while (end < tsql.size() &&
             (std::isalnum(static_cast<unsigned char>(tsql[end])) || tsql[end] == '_')) {
        ++end;
      }
      out += "temp.\"" + tsql.substr(i, end - i) + "\"";
      i = end;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

std::string GuidBytesToText(const std::vector<std::uint8_t>& b) {
  if (b.size() != 16) {
    return {};
  }
  char buf[40];
  std::snprintf(buf, sizeof buf,
                "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[3], b[2],
                b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return buf;
}

std::vector<std::uint8_t> GuidTextToBytes(const std::string& text) {
  std::string hex;
  std::string t = text;
  if (t.size() == 38 && t.front() == '{' && t.back() == '}') {
    t = t.substr(1, 36);
  }
  if (t.size() != 36 || t[8] != '-' || t[13] != '-' || t[18] != '-' || t[23] != '-') {
    return {};
  }
  for (char c : t) {
    if (c != '-') {
      if (!std::isxdigit(static_cast<unsigned char>(c))) {
        return {};
      }
      hex += c;
    }
  }
  std::vector<std::uint8_t> v(16);
  for (std::size_t k = 0; k < 16; ++k) {
    v[k] = static_cast<std::uint8_t>(std::stoi(hex.substr(k * 2, 2), nullptr, 16));
  }
  // Data1, Data2 and Data3 are stored little-endian.
  std::swap(v[0], v[3]);
  std::swap(v[1], v[2]);
  std::swap(v[4], v[5]);
  std::swap(v[6], v[7]);
  return v;
}

std::vector<std::string> KnownStatementForms() {
  std::vector<std::string> names;
  for (const auto& f : forms()) {
    names.push_back(f.name);
  }
  names.emplace_back("TempIdInserts");
  names.emplace_back("RedirectProcedure");
  return names;
}

SimResult RunStatement(SimConnection& db, const std::string& sql) {
  const std::string normalized = NormalizeSql(sql);
  try {
    for (const auto& form : forms()) {
      std::smatch m;
      if (std::regex_match(normalized, m, form.pattern)) {
        Params p;
        for (std::size_t k = 1; k < m.size(); ++k) {
          p.push_back(m[k].str());
        }
        return form.handler(db, p);
      }
    }
    if (runIdInserts(db, normalized)) {
      return SimResult{};
    }
    SimResult result;
    if (runProcedure(db, normalized, result)) {
      return result;
    }
  } catch (const SimError& e) {
    throw serverStyle(e);
  }
  throw SimError("Statement not known to the simulated host: " + FirstLine(sql));
}

} // namespace zsim

// Installation forms of the simulated host: what a plugin's installation sends to the host's
// server, each form carried out on the host database as the server would. A script that
// opens its own transaction and jumps to its rollback label on an error leaves nothing behind
// when one of its statements fails (its ROLLBACK also ends a transaction the connection had
// open before); the error reaches the caller. A change script checks no error: what a failing
// statement leaves follows SimTransaction.h.
#include "sim/SimForms.h"
#include "sim/SimGuid.h"
#include "sim/SimRouter.h"
#include "sim/SimTransaction.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>

namespace zsim {

namespace {

using Params = FormParams;

std::string lower(std::string s) {
  for (char& c : s) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return s;
}

bool sameText(const std::string& a, const std::string& b) {
  return lower(a) == lower(b);
}

std::string withoutDbo(const std::string& name) {
  return name.size() > 4 && sameText(name.substr(0, 4), "dbo.") ? name.substr(4) : name;
}

std::string unbracket(const std::string& name) {
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
    std::string out;
    for (std::size_t i = 1; i + 1 < name.size(); ++i) {
      out += name[i];
      if (name[i] == ']' && i + 2 < name.size() && name[i + 1] == ']') {
        ++i;
      }
    }
    return out;
  }
  return name;
}

// A plain identifier: a letter or underscore, then letters, digits and underscores. Checked by
// hand: a name of any length may come from a literal.
bool isIdentifier(const std::string& s) {
  const auto word = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
  };
  return !s.empty() && std::isdigit(static_cast<unsigned char>(s.front())) == 0 &&
         std::all_of(s.begin(), s.end(), word);
}

// A captured {V}: NULL, or the text of the literal.
Variant literalOrNull(const std::string& captured) {
  if (captured == "NULL") {
    return Variant::Null();
  }
  return Variant(UnquoteN(captured.substr(2, captured.size() - 3)));
}

// A captured {X}: NULL or an integer.
Variant intOrNull(const std::string& captured) {
  return captured == "NULL" ? Variant::Null() : Variant(ToInt(captured));
}

bool hasColumn(SimConnection& db, const std::string& table, const std::string& column) {
  if (!db.TableExists(table)) {
    return false;
  }
  for (const auto& row :
       db.Query("SELECT name FROM pragma_table_info(?1)", {Variant(table)}).rows) {
    if (sameText(row[0].ToStr(), column)) {
      return true;
    }
  }
  return false;
}

// SQLite's words for a missing column or table, as the server says them.
SimError serverText(const SimError& e) {
  const std::string msg = e.what();
  for (const char* prefix : {"no such column: ", "table TabUzivAtr has no column named ",
                             "table TabPluginInfo has no column named "}) {
    if (msg.starts_with(prefix)) {
      return SimError("Invalid column name '" + msg.substr(std::string(prefix).size()) + "'.", 207);
    }
  }
  return e;
}

// Runs `work` as one statement: on any error everything it did is undone and the error passes
// on.
template <class F>
SimResult asOneStatement(SimConnection& db, F work) {
  db.Exec("SAVEPOINT sim_script");
  try {
    SimResult r = work();
    db.Exec("RELEASE sim_script");
    return r;
  } catch (const SimError& e) {
    db.RollbackToSavepoint("sim_script");
    throw serverText(e);
  } catch (...) {
    db.RollbackToSavepoint("sim_script");
    throw;
  }
}

// Runs `work` as a script that begins a transaction, commits it at its end and, on an error,
// jumps to its rollback label: BEGIN TRANSACTION ... IF @@ERROR<>0 GOTO CHYBAROLLBACK ...
// COMMIT RETURN CHYBAROLLBACK: ROLLBACK.
template <class F>
SimResult asScriptTransaction(SimConnection& db, F work) {
  BeginTransaction(db);
  try {
    SimResult r = RunAtomically(db, work);
    CommitTransaction(db);
    return r;
  } catch (const SimError& e) {
    SyncTransaction(db);
    if (db.Session().tranCount > 0) {
      RollbackTransaction(db);
    }
    throw serverText(e);
  } catch (...) {
    SyncTransaction(db);
    if (db.Session().tranCount > 0) {
      RollbackTransaction(db);
    }
    throw;
  }
}

std::string author(const std::string& a, const std::string& b, const std::string& c,
                   SimConnection& db) {
  return UnquoteN(a) + UnquoteN(b) + db.Session().login + UnquoteN(c);
}

// ---- hp_ExterniTabulka ----

// The server's column type of a type text the procedure accepts; SQLite keeps it as the
// declared type, texts compare ignoring case.
std::string columnType(const std::string& type) {
  static const std::regex text(R"((N?VARCHAR|N?CHAR)\(([0-9]+|MAX)\))", std::regex::icase);
  static const std::regex other(
      R"((VAR)?BINARY\(([0-9]+|MAX)\)|TIME(\([0-7]\))?|NUMERIC\([0-9]+,[0-9]+\)|INT|BIGINT|SMALLINT|TINYINT|BIT|DATETIME|FLOAT|N?TEXT|IMAGE)",
      std::regex::icase);
  if (std::regex_match(type, text)) {
    return type + " COLLATE NOCASE";
  }
  if (std::regex_match(type, other)) {
    return type;
  }
  throw SimError("Column, parameter, or variable #3: Cannot find data type " + type + ".", 2715);
}

void externalColumn(SimConnection& db, const std::string& table, const std::string& column,
                    const std::string& type) {
  if (!isIdentifier(table) || !db.TableExists(table)) {
    throw SimError("Tabulka " + table + " neexistuje!");
  }
  if (!isIdentifier(column)) {
    throw SimError("Neplatný název atributu " + column + "!");
  }
  const std::string sqlType = columnType(type);
  const std::string ext = table + "_EXT";
  if (!db.TableExists(ext)) {
    db.Exec("CREATE TABLE \"" + ext + "\"(ID INT PRIMARY KEY)");
  }
  if (!hasColumn(db, ext, column)) {
    db.Exec("ALTER TABLE \"" + ext + "\" ADD COLUMN \"" + column + "\" " + sqlType);
  }
}

// ---- External attributes ----

struct Column {
  const char* name;
  char kind; // N literal, V literal or NULL, I integer, X integer or NULL
};

// The TabUzivAtr columns an attribute script updates, in the script's order.
constexpr Column kAttrColumns[] = {
    {"NazevAtrVer", 'N'},    {"NazevAtrVerZkr", 'N'}, {"TypAtr", 'N'},
    {"MaskaAtr", 'N'},       {"VerejnyAtr", 'N'},     {"SirkaSloupceAtr", 'I'},
    {"SumovatAtr", 'N'},     {"PoznamkaAtr", 'V'},    {"DefiniceAtr", 'V'},
    {"ExtEd_BrowseID", 'X'}, {"ExtEd_Atr", 'N'},      {"ExtEd_PrimaEditace", 'I'},
    {"ExtEd_Zalozka", 'N'},  {"ExtEd_Poradi", 'I'},   {"Skupina", 'N'},
    {"ExtEd_Podminka", 'V'}, {"ProcPruhAtr", 'I'},    {"BarvaAtr", 'I'},
    {"KonverzeAtr", 'N'},    {"TiskAtr", 'N'},        {"BublinaAtr", 'V'},
    {"StavAtr", 'I'},        {"Kopirovat", 'I'},
};
constexpr Column kRelationColumns[] = {
    {"GenerujVazbu", 'I'},      {"VazbaTypCizi", 'I'}, {"VazbaNazevCizi", 'N'},
    {"VazbaNazevCiziSys", 'N'}, {"VazbaTypMoje", 'I'}, {"VazbaNazevMoje", 'N'},
    {"VazbaNazevMojeSys", 'N'},
};

Variant paramValue(char kind, const std::string& captured) {
  switch (kind) {
  case 'N':
    return Variant(UnquoteN(captured));
  case 'V':
    return literalOrNull(captured);
  case 'X':
    return intOrNull(captured);
  default:
    return Variant(ToInt(captured));
  }
}

// A template put together with named parameters.
struct Builder {
  std::string text;
  std::vector<std::pair<std::string, char>> params;
  Builder& t(const std::string& s) {
    text += s;
    return *this;
  }
  Builder& p(char kind, std::string name) {
    text += std::string("{") + kind + "}";
    params.emplace_back(std::move(name), kind);
    return *this;
  }
};

void addAttributeForm(FormCatalogue& forms, bool bulk, bool relation, bool conversion) {
  Builder b;
  b.t("BEGIN TRANSACTION\rDECLARE @Externi BIT, @DatPorizeni DATETIME, @Autor NVARCHAR(128)\r"
      "SET @Externi = ")
      .p('I', "Externi")
      .t("\rSET @DatPorizeni = GETDATE()\rSET @Autor = ")
      .p('N', "a1")
      .t("+")
      .p('N', "a2")
      .t("+SUSER_SNAME()+")
      .p('N', "a3")
      .t("\rIF @Externi = 1\rBEGIN\rEXEC dbo.hp_ExterniTabulka ")
      .p('N', "table")
      .t(",")
      .p('N', "column")
      .t(",")
      .p('N', "type")
      .t("\rIF @@ERROR<>0 GOTO CHYBAROLLBACK\rEND\r"
         "IF EXISTS(SELECT*FROM TabUzivAtr WHERE NazevTabulkySys=")
      .p('N', "e.table")
      .t(" AND NazevAtrSys=")
      .p('N', "e.column")
      .t(")\rUPDATE TabUzivAtr SET\r");
  bool first = true;
  for (const Column& c : kAttrColumns) {
    if (!first) {
      b.t(",\r");
    }
    first = false;
    b.t(std::string(c.name) + "=").p(c.kind, std::string("u.") + c.name);
  }
  b.t("\r");
  if (bulk) {
    b.t(",HromadneZmenyAtr=").p('I', "u.HromadneZmenyAtr");
  }
  b.t("\r");
  if (relation) {
    for (const Column& c : kRelationColumns) {
      b.t(std::string(",") + c.name + "=").p(c.kind, std::string("u.") + c.name);
    }
  }
  b.t("\r");
  if (conversion) {
    b.t(",JeKonverzeSQLSkript=").p('I', "u.JeKonverzeSQLSkript");
  }
  b.t("\r,Obrazek=")
      .p('I', "u.Obrazek")
      .t("\rWHERE NazevTabulkySys=")
      .p('N', "u.table")
      .t(" AND NazevAtrSys=")
      .p('N', "u.column")
      .t("\rELSE\rINSERT TabUzivAtr(Externi, NazevTabulkySys, NazevAtrSys, NazevAtrVer, "
         "NazevAtrVerZkr,\rTypAtr, MaskaAtr, VerejnyAtr, SirkaSloupceAtr, SumovatAtr, "
         "PoznamkaAtr,\rDefiniceAtr, ExtEd_BrowseID, ExtEd_Atr, ExtEd_PrimaEditace,\r"
         "ExtEd_Zalozka, ExtEd_Poradi, Skupina, ExtEd_Podminka, ProcPruhAtr,\r"
         "BarvaAtr, KonverzeAtr, TiskAtr, BublinaAtr,StavAtr,Kopirovat");
  if (bulk) {
    b.t(",HromadneZmenyAtr");
  }
  if (relation) {
    b.t(",GenerujVazbu,VazbaTypCizi,VazbaNazevCizi,VazbaNazevCiziSys,VazbaTypMoje,"
        "VazbaNazevMoje,VazbaNazevMojeSys");
  }
  if (conversion) {
    b.t(",JeKonverzeSQLSkript");
  }
  b.t(",Obrazek)\rVALUES(@Externi,").p('N', "i.table").t(",").p('N', "i.column");
  for (const Column& c : kAttrColumns) {
    b.t(",").p(c.kind, std::string("i.") + c.name);
  }
  if (bulk) {
    b.t(",").p('I', "i.HromadneZmenyAtr");
  }
  if (relation) {
    for (const Column& c : kRelationColumns) {
      b.t(",").p(c.kind, std::string("i.") + c.name);
    }
  }
  if (conversion) {
    b.t(",").p('I', "i.JeKonverzeSQLSkript");
  }
  b.t(",").p('I', "i.Obrazek");
  b.t(")\rIF @@ERROR<>0 GOTO CHYBAROLLBACK\rCOMMIT\rRETURN\rCHYBAROLLBACK:\rROLLBACK");

  const std::string name = std::string("ExternalAttribute") + (bulk ? "+Bulk" : "") +
                           (relation ? "+Relation" : "") + (conversion ? "+Conversion" : "");
  forms.Add(name, b.text, [params = b.params](SimConnection& db, const Params& p) {
    std::map<std::string, Variant> v;
    for (std::size_t i = 0; i < params.size() && i < p.size(); ++i) {
      v[params[i].first] = paramValue(params[i].second, p[i]);
    }
    return asScriptTransaction(db, [&] {
      const std::int64_t externi = v["Externi"].AsInteger();
      if (externi == 1) {
        externalColumn(db, v["table"].ToStr(), v["column"].ToStr(), v["type"].ToStr());
      }
      const bool exists = !db.Query("SELECT 1 FROM TabUzivAtr WHERE NazevTabulkySys=?1 AND "
                                    "NazevAtrSys=?2",
                                    {v["e.table"], v["e.column"]})
                               .rows.empty();
      const std::string prefix = exists ? "u." : "i.";
      std::vector<std::pair<std::string, Variant>> cols;
      for (const auto& [paramName, kind] : params) {
        if (paramName.starts_with(prefix) && paramName != prefix + "table" &&
            paramName != prefix + "column") {
          cols.emplace_back(paramName.substr(2), v[paramName]);
        }
      }
      std::vector<Variant> binds;
      if (exists) {
        std::string sql = "UPDATE TabUzivAtr SET ";
        for (std::size_t i = 0; i < cols.size(); ++i) {
          sql += (i ? ", " : "") + cols[i].first + "=?" + std::to_string(i + 1);
          binds.push_back(cols[i].second);
        }
        sql += " WHERE NazevTabulkySys=?" + std::to_string(cols.size() + 1) + " AND NazevAtrSys=?" +
               std::to_string(cols.size() + 2);
        binds.push_back(v["u.table"]);
        binds.push_back(v["u.column"]);
        db.Query(sql, binds);
      } else {
        cols.insert(cols.begin(), {{"Externi", Variant(externi)},
                                   {"NazevTabulkySys", v["i.table"]},
                                   {"NazevAtrSys", v["i.column"]}});
        std::string names;
        std::string marks;
        for (std::size_t i = 0; i < cols.size(); ++i) {
          names += (i ? ", " : "") + cols[i].first;
          marks += (i ? ", ?" : "?") + std::to_string(i + 1);
          binds.push_back(cols[i].second);
        }
        db.Query("INSERT INTO TabUzivAtr(" + names + ") VALUES(" + marks + ")", binds);
      }
      return SimResult{};
    });
  });
}

// ---- External actions ----

struct ActionBlock {
  std::vector<std::uint8_t> guid;
  std::map<std::string, Variant> u;
  std::map<std::string, Variant> i;
  bool updatesParameters = false;
};

const std::regex& actionBlock(bool withParameters) {
  auto build = [](bool parameters) {
    Builder b;
    b.t("SET @GUID = CAST(CAST(")
        .p('N', "guid")
        .t(" AS uniqueidentifier) AS BINARY(16))\rIF EXISTS(SELECT*FROM TabExtKom WHERE GUID = "
           "@GUID)\rUPDATE TabExtKom SET\rTyp=3,\rIdBrowse=@Cislo,\rPopis=")
        .p('N', "u.Popis")
        .t(",\rUP=")
        .p('N', "u.UP")
        .t(",\rParamZa=0,\rHotKey=ISNULL(")
        .p('X', "u.HotKey")
        .t(",HotKey),\rSkupina=")
        .p('N', "u.Skupina")
        .t(",\rNazevPodmenu=")
        .p('N', "u.NazevPodmenu")
        .t(",\rPoradiVPodmenu=")
        .p('I', "u.PoradiVPodmenu")
        .t(",\rDatZmeny=@DatPorizeni,\rZmenil=@Autor,\rNapoveda=")
        .p('N', "u.Napoveda")
        .t(",\rVerejnaAkce=")
        .p('I', "u.VerejnaAkce")
        .t("\r");
    if (parameters) {
      b.t(",Parametry=").p('N', "u.Parametry").t("\r");
    }
    b.t("WHERE GUID = @GUID\rELSE\rINSERT TabExtKom(Typ,IdBrowse,GUID,Popis,UP,ParamZa,HotKey,\r"
        "Skupina,NazevPodmenu,PoradiVPodmenu,DatPorizeni,Autor,Napoveda,VerejnaAkce,Parametry)\r"
        "VALUES(3,@Cislo,@GUID,")
        .p('N', "i.Popis")
        .t(",")
        .p('N', "i.UP")
        .t(",0,ISNULL(")
        .p('X', "i.HotKey")
        .t(",0),")
        .p('N', "i.Skupina")
        .t(",")
        .p('N', "i.NazevPodmenu")
        .t(",")
        .p('I', "i.PoradiVPodmenu")
        .t(",@DatPorizeni,@Autor,")
        .p('N', "i.Napoveda")
        .t(",")
        .p('I', "i.VerejnaAkce")
        .t(",")
        .p('N', "i.Parametry")
        .t(")\rIF @@ERROR<>0 GOTO CHYBAROLLBACK");
    return std::regex(TemplateRegex(b.text));
  };
  static const std::regex with = build(true);
  static const std::regex without = build(false);
  return withParameters ? with : without;
}

// The action blocks of a script body, one after another; false when the body is something
// else.
bool parseActionBlocks(const std::string& body, std::vector<ActionBlock>& blocks) {
  static const char* const kNames[] = {"Popis",    "UP",           "HotKey",
                                       "Skupina",  "NazevPodmenu", "PoradiVPodmenu",
                                       "Napoveda", "VerejnaAkce"};
  std::size_t pos = 0;
  while (pos < body.size()) {
    bool matched = false;
    for (bool parameters : {true, false}) {
      std::smatch m;
      const auto from = body.begin() + static_cast<std::ptrdiff_t>(pos);
      if (!std::regex_search(from, body.end(), m, actionBlock(parameters),
                             std::regex_constants::match_continuous)) {
        continue;
      }
      ActionBlock a;
      std::size_t k = 1;
      const std::string guid = UnquoteN(m[k++].str());
      a.guid = GuidTextToBytes(guid);
      if (a.guid.size() != 16) {
        throw SimError("Conversion failed when converting from a character string to "
                       "uniqueidentifier.",
                       8169);
      }
      for (const char* n : kNames) {
        const std::string captured = m[k++].str();
        const std::string name = n;
        a.u[name] = name == "HotKey" ? intOrNull(captured)
                    : name == "PoradiVPodmenu" || name == "VerejnaAkce"
                        ? Variant(ToInt(captured))
                        : Variant(UnquoteN(captured));
      }
      if (parameters) {
        a.u["Parametry"] = Variant(UnquoteN(m[k++].str()));
        a.updatesParameters = true;
      }
      for (const char* n : kNames) {
        const std::string captured = m[k++].str();
        const std::string name = n;
        a.i[name] = name == "HotKey" ? intOrNull(captured)
                    : name == "PoradiVPodmenu" || name == "VerejnaAkce"
                        ? Variant(ToInt(captured))
                        : Variant(UnquoteN(captured));
      }
      a.i["Parametry"] = Variant(UnquoteN(m[k++].str()));
      blocks.push_back(std::move(a));
      pos += static_cast<std::size_t>(m.length(0));
      if (pos < body.size() && body[pos] == ' ') {
        ++pos;
      }
      matched = true;
      break;
    }
    if (!matched) {
      return false;
    }
  }
  return !blocks.empty();
}

void registerActions(SimConnection& db, int browse, const std::string& who,
                     const std::vector<ActionBlock>& blocks) {
  for (const ActionBlock& a : blocks) {
    const Variant guid = Variant::Bytes(a.guid);
    const bool exists = !db.Query("SELECT 1 FROM TabExtKom WHERE GUID=?1", {guid}).rows.empty();
    if (exists) {
      db.Query("UPDATE TabExtKom SET Typ=3, IdBrowse=?2, Popis=?3, UP=?4, ParamZa=0, "
               "HotKey=COALESCE(?5, HotKey), Skupina=?6, NazevPodmenu=?7, PoradiVPodmenu=?8, "
               "DatZmeny=sim_getdate(), Zmenil=?9, Napoveda=?10, VerejnaAkce=?11 WHERE GUID=?1",
               {guid, Variant(browse), a.u.at("Popis"), a.u.at("UP"), a.u.at("HotKey"),
                a.u.at("Skupina"), a.u.at("NazevPodmenu"), a.u.at("PoradiVPodmenu"), Variant(who),
                a.u.at("Napoveda"), a.u.at("VerejnaAkce")});
      if (a.updatesParameters) {
        db.Query("UPDATE TabExtKom SET Parametry=?2 WHERE GUID=?1", {guid, a.u.at("Parametry")});
      }
    } else {
      db.Query("INSERT INTO TabExtKom(Typ, IdBrowse, GUID, Popis, UP, ParamZa, HotKey, Skupina, "
               "NazevPodmenu, PoradiVPodmenu, DatPorizeni, Autor, Napoveda, VerejnaAkce, "
               "Parametry) VALUES(3, ?1, ?2, ?3, ?4, 0, COALESCE(?5, 0), ?6, ?7, ?8, "
               "sim_getdate(), ?9, ?10, ?11, ?12)",
               {Variant(browse), guid, a.i.at("Popis"), a.i.at("UP"), a.i.at("HotKey"),
                a.i.at("Skupina"), a.i.at("NazevPodmenu"), a.i.at("PoradiVPodmenu"), Variant(who),
                a.i.at("Napoveda"), a.i.at("VerejnaAkce"), a.i.at("Parametry")});
    }
  }
}

bool runActionScript(SimConnection& db, const std::string& normalized, SimResult& result) {
  static const std::regex head(
      TemplateRegex("DECLARE @Cislo INT, @GUID BINARY(16), @DatPorizeni DATETIME, @Autor "
                    "NVARCHAR(128)\rSET @Cislo = {I}\rSET @DatPorizeni = GETDATE()\r"
                    "SET @Autor = {N}+{N}+SUSER_SNAME()+{N}\rBEGIN TRANSACTION") +
      " ");
  static const std::string tail = " COMMIT RETURN CHYBAROLLBACK: ROLLBACK";
  std::smatch m;
  if (!std::regex_search(normalized, m, head, std::regex_constants::match_continuous) ||
      !normalized.ends_with(tail) ||
      static_cast<std::size_t>(m.length(0)) + tail.size() > normalized.size()) {
    return false;
  }
  const std::string body =
      normalized.substr(static_cast<std::size_t>(m.length(0)),
                        normalized.size() - static_cast<std::size_t>(m.length(0)) - tail.size());
  std::vector<ActionBlock> blocks;
  if (!parseActionBlocks(body, blocks)) {
    return false;
  }
  const int browse = static_cast<int>(ToInt(m[1].str()));
  const std::string who = author(m[2].str(), m[3].str(), m[4].str(), db);
  result = asScriptTransaction(db, [&] {
    registerActions(db, browse, who, blocks);
    return SimResult{};
  });
  return true;
}

// ---- Browses ----

// hp_NajdiPrvniVolny over TabObecnyPrehled.Cislo: the lowest free number of the range.
std::int64_t firstFreeBrowseNumber(SimConnection& db) {
  const SimResult r = db.Query(
      "SELECT MIN(c) FROM (SELECT 1 AS c WHERE NOT EXISTS(SELECT 1 FROM TabObecnyPrehled WHERE "
      "Cislo=1) UNION ALL SELECT Cislo+1 FROM TabObecnyPrehled WHERE Cislo+1 NOT IN (SELECT "
      "Cislo FROM TabObecnyPrehled))");
  return r.rows.empty() || r.rows[0][0].IsNull() ? 1 : r.rows[0][0].AsInteger();
}

void dropView(SimConnection& db, const std::string& name) {
  const SimResult v =
      db.Query("SELECT name FROM sqlite_schema WHERE type='view' AND name=?1 COLLATE NOCASE",
               {Variant(name)});
  if (!v.rows.empty()) {
    db.Exec("DROP VIEW \"" + v.rows[0][0].ToStr() + "\"");
  }
}

// EXEC of the view's CREATE VIEW and GRANT texts.
void createView(SimConnection& db, const std::string& name, const std::string& create,
                const std::string& grant) {
  static const std::regex head(R"(CREATE VIEW dbo\.([A-Za-z_][A-Za-z0-9_]*) AS )",
                               std::regex::icase);
  std::smatch m;
  std::string query;
  if (!MatchHead(create, head, m, query) || query.empty() || !sameText(m[1].str(), name)) {
    throw SimError("Incorrect syntax near '" + create.substr(0, 40) + "'.", 102);
  }
  db.Exec("CREATE VIEW \"" + m[1].str() + "\" AS " + RewriteForSqlite(query));
  if (!sameText(grant, "GRANT ALL ON dbo." + name + " TO PUBLIC")) {
    throw SimError("Incorrect syntax near '" + grant + "'.", 102);
  }
}

struct CaskPart {
  bool inCask = false;
  Variant predecessor; // view name of the predecessor browse, or Null
  std::string cask;
  std::int64_t position = 0;
};

bool parseCaskPart(const std::string& body, std::size_t& pos, CaskPart& cask) {
  static const std::regex set(TemplateRegex(
      "SET @NazevSysPredek = {V}\rSET @Soudek = {N}\rSET @Poradi = {I}\rSET @IDPredek = NULL\r"
      "IF @NazevSysPredek IS NOT NULL\rBEGIN\rSELECT @IDPredek = ID FROM TabSoudky\r"
      "WHERE Soudek=@Soudek AND BrowseID=@NazevSysPredek AND Systemovy = 1\rEND\r"
      "IF EXISTS(SELECT*FROM TabSoudky\rWHERE BrowseID = @NazevSys AND Systemovy = 1)\r"
      "UPDATE TabSoudky SET\rSoudek=@Soudek,\rSkupina=@Skupina,\rIDPredek=@IDPredek,\r"
      "Poradi=@Poradi\rWHERE BrowseID = @NazevSys AND Systemovy = 1\rELSE\r"
      "INSERT TabSoudky(Skupina,Soudek,BrowseID,Poradi,DatPorizeni,Autor,Systemovy,IDPredek)\r"
      "VALUES(@Skupina,@Soudek,@NazevSys,@Poradi,@DatPorizeni,@Autor,1,@IDPredek)\r"
      "IF @@ERROR<>0 GOTO CHYBAROLLBACK"));
  static const std::regex none(TemplateRegex(
      "IF EXISTS(SELECT*FROM TabSoudky\rWHERE BrowseID = @NazevSys AND Systemovy = 1)\rBEGIN\r"
      "UPDATE x SET\rIDPredek=NULL\rFROM TabSoudky x\rJOIN TabSoudky p ON p.ID = x.IDPredek\r"
      "WHERE p.BrowseID = @NazevSys AND p.Systemovy = 1\rIF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
      "DELETE x FROM TabPravaSoudky x\rJOIN TabSoudky p ON p.ID = x.IDSoudek\r"
      "WHERE p.BrowseID = @NazevSys AND p.Systemovy = 1\rIF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
      "DELETE FROM TabSoudky WHERE BrowseID = @NazevSys AND Systemovy = 1\r"
      "IF @@ERROR<>0 GOTO CHYBAROLLBACK\rEND"));
  std::smatch m;
  const auto from = body.begin() + static_cast<std::ptrdiff_t>(pos);
  if (std::regex_search(from, body.end(), m, set, std::regex_constants::match_continuous)) {
    cask.inCask = true;
    cask.predecessor = literalOrNull(m[1].str());
    cask.cask = UnquoteN(m[2].str());
    cask.position = ToInt(m[3].str());
  } else if (!std::regex_search(from, body.end(), m, none,
                                std::regex_constants::match_continuous)) {
    return false;
  }
  pos += static_cast<std::size_t>(m.length(0));
  if (pos < body.size() && body[pos] == ' ') {
    ++pos;
  }
  return true;
}

void placeInCask(SimConnection& db, const std::string& view, const std::string& group,
                 const std::string& who, const CaskPart& c) {
  if (!c.inCask) {
    const SimResult own =
        db.Query("SELECT ID FROM TabSoudky WHERE BrowseID=?1 AND Systemovy=1", {Variant(view)});
    for (const auto& row : own.rows) {
      db.Query("UPDATE TabSoudky SET IDPredek=NULL WHERE IDPredek=?1", {row[0]});
      db.Query("DELETE FROM TabPravaSoudky WHERE IDSoudek=?1", {row[0]});
    }
    db.Query("DELETE FROM TabSoudky WHERE BrowseID=?1 AND Systemovy=1", {Variant(view)});
    return;
  }
  Variant predecessor = Variant::Null();
  if (!c.predecessor.IsNull()) {
    const SimResult p =
        db.Query("SELECT ID FROM TabSoudky WHERE Soudek=?1 AND BrowseID=?2 AND Systemovy=1",
                 {Variant(c.cask), c.predecessor});
    if (!p.rows.empty()) {
      predecessor = p.rows.back()[0];
    }
  }
  if (!db.Query("SELECT 1 FROM TabSoudky WHERE BrowseID=?1 AND Systemovy=1", {Variant(view)})
           .rows.empty()) {
    db.Query("UPDATE TabSoudky SET Soudek=?2, Skupina=?3, IDPredek=?4, Poradi=?5 WHERE "
             "BrowseID=?1 AND Systemovy=1",
             {Variant(view), Variant(c.cask), Variant(group), predecessor, Variant(c.position)});
  } else {
    db.Query("INSERT INTO TabSoudky(Skupina, Soudek, BrowseID, Poradi, DatPorizeni, Autor, "
             "Systemovy, IDPredek) VALUES(?1, ?2, ?3, ?4, sim_getdate(), ?5, 1, ?6)",
             {Variant(group), Variant(c.cask), Variant(view), Variant(c.position), Variant(who),
              predecessor});
  }
}

bool runBrowseScript(SimConnection& db, const std::string& normalized, SimResult& result) {
  static const std::regex head(
      TemplateRegex(
          "DECLARE @NazevSys NVARCHAR({I}), @Skupina NVARCHAR({I}),\r"
          "@Cislo INT, @GUID BINARY(16), @BlobTab NVARCHAR(128), @Poradi INT,\r"
          "@DatPorizeni DATETIME, @Autor NVARCHAR(128), @JeToDBView BIT,\r"
          "@IDPredek INT, @NazevSysPredek NVARCHAR(255), @Soudek NVARCHAR(255)\r"
          "SET @NazevSys = {N}\rSET @Skupina = {N}\rSET @BlobTab = {N}\rSET @JeToDBView = {I}\r"
          "BEGIN TRANSACTION\rIF OBJECT_ID(N'dbo.' + @NazevSys,'V') IS NOT NULL\rBEGIN\r"
          "DECLARE @Skript NVARCHAR(1000)\rSET @Skript = N'DROP VIEW dbo.' + @NazevSys\r"
          "EXEC(@Skript)\rIF @@ERROR<>0 GOTO CHYBAROLLBACK\rEND\r"
          "SET @DatPorizeni = GETDATE()\rSET @Autor = {N}+{N}+SUSER_SNAME()+{N}\r"
          "SELECT @Cislo=Cislo FROM TabObecnyPrehled WHERE NazevSys=@NazevSys\r"
          "IF @@ROWCOUNT=0\rBEGIN\r"
          "EXEC @Cislo = dbo.hp_NajdiPrvniVolny N'TabObecnyPrehled',N'Cislo',1,9999999,'',1,1\r"
          "IF @Cislo <= 0 OR @Cislo > 9999999\rBEGIN\rRAISERROR({N}, 16, 1)\r"
          "GOTO CHYBAROLLBACK\rEND\r"
          "INSERT TabObecnyPrehled(Cislo,Skupina,Nazev,NazevSys,DatPorizeni,Autor)\r"
          "VALUES(@Cislo,'','',@NazevSys,@DatPorizeni,@Autor)\r"
          "IF @@ERROR<>0 GOTO CHYBAROLLBACK\rEND\r"
          "UPDATE TabObecnyPrehled SET\rPomocnicek={V},\rNazev={N},\rBlobTableName=@BlobTab,\r"
          "Skupina=@Skupina,\rDefView={N},\rDefAttrs={V},\rDatZmeny=@DatPorizeni,\r"
          "Zmenil=@Autor,\rSystemovy=1,\rJeToDBView=@JeToDBView\rWHERE NazevSys=@NazevSys\r"
          "IF @@ERROR<>0 GOTO CHYBAROLLBACK\rIF @JeToDBView = 1\rBEGIN\rEXEC({N})\r"
          "IF @@ERROR<>0 GOTO CHYBAROLLBACK\rEXEC({N})\rIF @@ERROR<>0 GOTO CHYBAROLLBACK\rEND\r"
          "SET @Cislo = @Cislo + {I}") +
      " ");
  static const std::string tail = "COMMIT RETURN CHYBAROLLBACK: ROLLBACK";
  std::smatch m;
  if (!std::regex_search(normalized, m, head, std::regex_constants::match_continuous) ||
      !normalized.ends_with(tail)) {
    return false;
  }
  const std::string body =
      normalized.substr(static_cast<std::size_t>(m.length(0)),
                        normalized.size() - static_cast<std::size_t>(m.length(0)) - tail.size());
  std::size_t pos = 0;
  CaskPart cask;
  if (!parseCaskPart(body, pos, cask)) {
    return false;
  }
  std::vector<ActionBlock> blocks;
  if (pos < body.size() && !parseActionBlocks(body.substr(pos), blocks)) {
    return false;
  }
  const std::int64_t nameLength = ToInt(m[1].str());
  const std::string view = UnquoteN(m[3].str());
  const std::string group = UnquoteN(m[4].str());
  const std::string blobTable = UnquoteN(m[5].str());
  const bool dbView = ToInt(m[6].str()) == 1;
  const std::string who = author(m[7].str(), m[8].str(), m[9].str(), db);
  const std::string exhausted = UnquoteN(m[10].str());
  const Variant helper = literalOrNull(m[11].str());
  const std::string title = UnquoteN(m[12].str());
  const std::string definition = UnquoteN(m[13].str());
  const Variant attributes = literalOrNull(m[14].str());
  const std::string create = UnquoteN(m[15].str());
  const std::string grant = UnquoteN(m[16].str());
  const std::int64_t offset = ToInt(m[17].str());
  if (static_cast<std::int64_t>(view.size()) > nameLength) {
    throw SimError("String or binary data would be truncated.", 8152);
  }
  result = asScriptTransaction(db, [&] {
    dropView(db, view);
    const SimResult existing =
        db.Query("SELECT Cislo FROM TabObecnyPrehled WHERE NazevSys=?1", {Variant(view)});
    std::int64_t number = 0;
    if (existing.rows.empty()) {
      number = firstFreeBrowseNumber(db);
      if (number <= 0 || number > 9999999) {
        throw SimError(exhausted);
      }
      db.Query("INSERT INTO TabObecnyPrehled(Cislo, Skupina, Nazev, NazevSys, DatPorizeni, Autor) "
               "VALUES(?1, '', '', ?2, sim_getdate(), ?3)",
               {Variant(number), Variant(view), Variant(who)});
    } else {
      number = existing.rows[0][0].AsInteger();
    }
    db.Query("UPDATE TabObecnyPrehled SET Pomocnicek=?2, Nazev=?3, BlobTableName=?4, Skupina=?5, "
             "DefView=?6, DefAttrs=?7, DatZmeny=sim_getdate(), Zmenil=?8, Systemovy=1, "
             "JeToDBView=?9 WHERE NazevSys=?1",
             {Variant(view), helper, Variant(title), Variant(blobTable), Variant(group),
              Variant(definition), attributes, Variant(who), Variant(dbView ? 1 : 0)});
    if (dbView) {
      createView(db, view, create, grant);
    }
    placeInCask(db, view, group, who, cask);
    registerActions(db, static_cast<int>(number + offset), who, blocks);
    return SimResult{};
  });
  return true;
}

// ---- Cask order ----

bool runCaskOrder(SimConnection& db, const std::string& normalized, SimResult& result) {
  static const std::regex head(
      TemplateRegex("DECLARE @Offset INT, @Poradi INT\rIF NOT EXISTS(SELECT*FROM TabSoudkyPoradi)\r"
                    "SET @Offset = 0\rELSE\rBEGIN\rSELECT @Offset = ISNULL(MIN(Poradi),0) FROM "
                    "TabSoudkyPoradi WHERE Soudek IN(") +
      R"(((?:N'(?:[^']|'')*',?)+))" +
      TemplateRegex(")\rIF @Offset > 0\rSET @Offset = @Offset - 1\rELSE\r"
                    "SELECT @Offset = MAX(Poradi) FROM TabSoudkyPoradi\rEND") +
      " ");
  static const std::string tail =
      " DELETE TabSoudkyPoradi WHERE Soudek NOT IN(SELECT Soudek FROM TabSoudky)";
  static const std::regex row(TemplateRegex(
      "SET @Poradi = {I} + @Offset\rIF EXISTS(SELECT*FROM TabSoudkyPoradi WHERE Soudek = {N})\r"
      "UPDATE TabSoudkyPoradi SET\rPoradi = @Poradi\rWHERE Soudek = {N}\rELSE\r"
      "INSERT TabSoudkyPoradi(Soudek,Poradi)VALUES({N},@Poradi)"));
  std::smatch m;
  if (!std::regex_search(normalized, m, head, std::regex_constants::match_continuous) ||
      !normalized.ends_with(tail)) {
    return false;
  }
  std::vector<std::string> listed;
  static const std::regex literal(R"(N'((?:[^']|'')*)')");
  const std::string list = m[1].str();
  for (auto it = std::sregex_iterator(list.begin(), list.end(), literal);
       it != std::sregex_iterator(); ++it) {
    listed.push_back(UnquoteN((*it)[1].str()));
  }
  const std::string body =
      normalized.substr(static_cast<std::size_t>(m.length(0)),
                        normalized.size() - static_cast<std::size_t>(m.length(0)) - tail.size());
  std::vector<std::pair<std::int64_t, std::string>> rows;
  std::size_t pos = 0;
  while (pos < body.size()) {
    std::smatch r;
    const auto from = body.begin() + static_cast<std::ptrdiff_t>(pos);
    if (!std::regex_search(from, body.end(), r, row, std::regex_constants::match_continuous)) {
      return false;
    }
    rows.emplace_back(ToInt(r[1].str()), UnquoteN(r[2].str()));
    pos += static_cast<std::size_t>(r.length(0));
    if (pos < body.size() && body[pos] == ' ') {
      ++pos;
    }
  }
  std::int64_t offset = 0;
  if (!db.Query("SELECT 1 FROM TabSoudkyPoradi").rows.empty()) {
    std::int64_t least = 0;
    for (const std::string& cask : listed) {
      const SimResult p =
          db.Query("SELECT Poradi FROM TabSoudkyPoradi WHERE Soudek=?1", {Variant(cask)}, "I");
      if (!p.rows.empty() && !p.rows[0][0].IsNull()) {
        const std::int64_t v = p.rows[0][0].AsInteger();
        least = least == 0 ? v : std::min(least, v);
      }
    }
    offset = least > 0 ? least - 1
                       : db.Query("SELECT MAX(Poradi) FROM TabSoudkyPoradi", {}, "I")
                             .rows.at(0)
                             .at(0)
                             .AsInteger();
  }
  for (const auto& [j, cask] : rows) {
    db.Query("INSERT INTO TabSoudkyPoradi(Soudek, Poradi) VALUES(?1, ?2) ON CONFLICT(Soudek) DO "
             "UPDATE SET Poradi=?2",
             {Variant(cask), Variant(j + offset)});
  }
  db.Exec("DELETE FROM TabSoudkyPoradi WHERE Soudek NOT IN (SELECT Soudek FROM TabSoudky WHERE "
          "Soudek IS NOT NULL)");
  result = SimResult{};
  return true;
}

// ---- Messages ----

bool runMessageMerge(SimConnection& db, const std::string& normalized, SimResult& result) {
  static const std::string head = "WITH IMP (GUID, Jazyk, Hlaska, Skupina) AS ( ";
  static const std::string tail =
      ") MERGE INTO TabExtHlasky AS TRG USING IMP AS SRC ON TRG.GUID = SRC.GUID and TRG.Jazyk = "
      "SRC.Jazyk WHEN MATCHED THEN UPDATE SET Hlaska = SRC.Hlaska, Skupina = SRC.Skupina WHEN "
      "NOT MATCHED THEN INSERT (GUID, Jazyk, Hlaska, Skupina) VALUES (SRC.GUID, SRC.Jazyk, "
      "SRC.Hlaska, SRC.Skupina );";
  if (!normalized.starts_with(head) || !normalized.ends_with(tail) ||
      normalized.size() < head.size() + tail.size()) {
    return false;
  }
  static const std::regex row(
      TemplateRegex("SELECT CAST(CAST({N} AS uniqueidentifier) AS BINARY(16)) AS GUID , {I} AS "
                    "Jazyk , {N} AS Hlaska , {N} AS Skupina"));
  const std::string body =
      normalized.substr(head.size(), normalized.size() - head.size() - tail.size());
  struct Row {
    std::vector<std::uint8_t> guid;
    std::int64_t language;
    std::string text, group;
  };
  std::vector<Row> rows;
  std::size_t pos = 0;
  for (;;) {
    std::smatch m;
    const auto from = body.begin() + static_cast<std::ptrdiff_t>(pos);
    if (!std::regex_search(from, body.end(), m, row, std::regex_constants::match_continuous)) {
      return false;
    }
    Row r{GuidTextToBytes(UnquoteN(m[1].str())), ToInt(m[2].str()), UnquoteN(m[3].str()),
          UnquoteN(m[4].str())};
    if (r.guid.size() != 16) {
      throw SimError("Conversion failed when converting from a character string to "
                     "uniqueidentifier.",
                     8169);
    }
    rows.push_back(std::move(r));
    pos += static_cast<std::size_t>(m.length(0));
    if (pos == body.size()) {
      break;
    }
    static const std::string union_ = " UNION ";
    if (body.compare(pos, union_.size(), union_) != 0) {
      return false;
    }
    pos += union_.size();
  }
  result = asOneStatement(db, [&] {
    // UNION drops equal rows; two different rows for one target row make MERGE fail.
    std::map<std::pair<std::vector<std::uint8_t>, std::int64_t>, const Row*> targets;
    for (const Row& r : rows) {
      auto [it, inserted] = targets.emplace(std::make_pair(r.guid, r.language), &r);
      if (!inserted && (it->second->text != r.text || it->second->group != r.group)) {
        throw SimError("The MERGE statement attempted to UPDATE or DELETE the same row more "
                       "than once.",
                       8672);
      }
    }
    for (const auto& [key, r] : targets) {
      db.Query(
          "INSERT INTO TabExtHlasky(GUID, Jazyk, Hlaska, Skupina) VALUES(?1, ?2, ?3, ?4) "
          "ON CONFLICT(GUID, Jazyk) DO UPDATE SET Hlaska=?3, Skupina=?4",
          {Variant::Bytes(r->guid), Variant(r->language), Variant(r->text), Variant(r->group)});
    }
    return SimResult{};
  });
  return true;
}

// ---- Change scripts ----

bool runChangeScript(SimConnection& db, const std::string& normalized, SimResult& result) {
  static const std::regex head(
      TemplateRegex("/* skript: {H} */\rBEGIN TRANSACTION\rIF(SELECT VerzePluginu FROM "
                    "TabPluginInfo WITH(TABLOCKX) WHERE NazevSys={N})>={N}\rBEGIN\rROLLBACK\r"
                    "RAISERROR({N}, 16, 1)\rRETURN\rEND") +
      " ");
  static const std::string tail = " COMMIT";
  std::smatch m;
  if (!std::regex_search(normalized, m, head, std::regex_constants::match_continuous) ||
      !normalized.ends_with(tail) ||
      static_cast<std::size_t>(m.length(0)) + tail.size() > normalized.size()) {
    return false;
  }
  const std::string inner =
      normalized.substr(static_cast<std::size_t>(m.length(0)),
                        normalized.size() - static_cast<std::size_t>(m.length(0)) - tail.size());
  // BEGIN TRANSACTION, the check of the version (its ROLLBACK ends any transaction the
  // connection had open), the script's statement, COMMIT; nothing checks for an error between.
  BeginTransaction(db);
  const SimResult stored = db.Query("SELECT VerzePluginu FROM TabPluginInfo WHERE NazevSys=?1",
                                    {Variant(UnquoteN(m[2].str()))}, "T");
  if (!stored.rows.empty() && !stored.rows[0][0].IsNull() &&
      lower(stored.rows[0][0].ToStr()) >= lower(UnquoteN(m[3].str()))) {
    RollbackTransaction(db);
    throw SimError(UnquoteN(m[4].str()));
  }
  try {
    result = RunAtomically(db, [&] { return RunStatement(db, inner); });
  } catch (const SimError& e) {
    SyncTransaction(db);
    switch (ReachOf(e)) {
    case ErrorReach::Statement:
      // The statement is undone and the batch goes on to its COMMIT.
      if (db.Session().tranCount > 0) {
        CommitTransaction(db);
      }
      break;
    case ErrorReach::Batch:
      // The batch ends before its COMMIT: the transaction stays open, the lock taken on
      // TabPluginInfo with it, until the connection rolls back.
      break;
    case ErrorReach::Transaction:
      if (db.Session().tranCount > 0) {
        RollbackTransaction(db);
      }
      break;
    }
    throw serverText(e);
  } catch (...) {
    SyncTransaction(db);
    if (db.Session().tranCount > 0) {
      RollbackTransaction(db);
    }
    throw;
  }
  CommitTransaction(db);
  return true;
}

// ---- Trigger states ----

void ensureDisabledTriggerTable(SimConnection& db) {
  if (!db.TableExists("TabTriggeryZakazane")) {
    db.Exec("CREATE TABLE TabTriggeryZakazane(ID INTEGER PRIMARY KEY, Tabulka NVARCHAR(128) "
            "COLLATE NOCASE, Triger NVARCHAR(128) COLLATE NOCASE, Datum DATETIME)");
  }
}

// ---- Comments ----

// A batch that is one comment: the server runs nothing.
bool runTraceComment(SimConnection&, const std::string& normalized, SimResult& result) {
  if (!normalized.starts_with("/*") || !normalized.ends_with("*/") || normalized.size() < 4 ||
      normalized.find("*/") != normalized.size() - 2) {
    return false;
  }
  result = SimResult{};
  return true;
}

// A comment naming the script in front of it: the script runs as if alone.
bool runCommentedScript(SimConnection& db, const std::string& normalized, SimResult& result) {
  if (!normalized.starts_with("/*")) {
    return false;
  }
  const std::size_t end = normalized.find("*/");
  if (end == std::string::npos || end + 2 >= normalized.size()) {
    return false;
  }
  std::size_t start = end + 2;
  if (normalized[start] == ' ') {
    ++start;
  }
  result = RunStatement(db, normalized.substr(start));
  return true;
}

} // namespace

void AddInstallForms(FormCatalogue& forms) {
  forms.Add(
      "PluginInfoWrite",
      "DECLARE @VerzePluginu NVARCHAR(12), @NazevSys NVARCHAR(100)\r"
      "SET @VerzePluginu = {N}\r"
      "SET @NazevSys = {N}\r"
      "IF EXISTS(SELECT*FROM TabPluginInfo WHERE NazevSys=@NazevSys)\r"
      "UPDATE TabPluginInfo SET\r"
      "VerzePluginu=@VerzePluginu,\r"
      "NazevObjektu={N},\r"
      "NazevVerejny={N},\r"
      "ZmenyOK={I}\r"
      "WHERE NazevSys=@NazevSys\r"
      "ELSE\r"
      "INSERT TabPluginInfo(VerzePluginu,NazevSys,NazevObjektu,NazevVerejny,ZmenyOK)\r"
      "VALUES(@VerzePluginu,@NazevSys,{N},{N},{I})\r"
      "IF COLUMNPROPERTY(OBJECT_ID(N'dbo.TabPluginInfo',N'U'),N'DatumInstalace',N'AllowsNull')IS "
      "NOT NULL\r"
      "BEGIN\r"
      "DECLARE @Skript NVARCHAR(500)\r"
      "SET @Skript = N'UPDATE TabPluginInfo SET DatumInstalace = GETDATE() WHERE NazevSys=' + "
      "''''+@NazevSys+'''' \r"
      "EXEC(@Skript)\r"
      "END",
      [](SimConnection& db, const Params& p) {
        const std::string version = UnquoteN(p[0]);
        const std::string name = UnquoteN(p[1]);
        if (version.size() > 12) {
          throw SimError("String or binary data would be truncated.", 8152);
        }
        const bool exists =
            !db.Query("SELECT 1 FROM TabPluginInfo WHERE NazevSys=?1", {Variant(name)})
                 .rows.empty();
        if (exists) {
          db.Query("UPDATE TabPluginInfo SET VerzePluginu=?2, NazevObjektu=?3, NazevVerejny=?4, "
                   "ZmenyOK=?5 WHERE NazevSys=?1",
                   {Variant(name), Variant(version), Variant(UnquoteN(p[2])),
                    Variant(UnquoteN(p[3])), Variant(ToInt(p[4]))});
        } else {
          db.Query("INSERT INTO TabPluginInfo(VerzePluginu, NazevSys, NazevObjektu, "
                   "NazevVerejny, ZmenyOK) VALUES(?1, ?2, ?3, ?4, ?5)",
                   {Variant(version), Variant(name), Variant(UnquoteN(p[5])),
                    Variant(UnquoteN(p[6])), Variant(ToInt(p[7]))});
        }
        if (hasColumn(db, "TabPluginInfo", "DatumInstalace")) {
          db.Query("UPDATE TabPluginInfo SET DatumInstalace=sim_getdate() WHERE NazevSys=?1",
                   {Variant(name)});
        }
        return SimResult{};
      });

  // A change script guarded by TRY/CATCH: the version test under the table lock, the script
  // in its own scope (EXEC), the stored version raised in the same transaction; an error
  // inside rolls both back (XACT_STATE() is not 0 in the CATCH block) and is raised again
  // with its number in the text.
  forms.Add("GuardedChangeScript",
            "/* skript: {H} */\r"
            "BEGIN TRANSACTION\r"
            "IF(SELECT VerzePluginu FROM TabPluginInfo WITH(TABLOCKX) WHERE NazevSys={N})>={N}\r"
            "BEGIN\rROLLBACK\rRAISERROR({N}, 16, 1)\rRETURN\rEND\r"
            "BEGIN TRY\r"
            "EXEC({N})\r"
            "UPDATE TabPluginInfo SET VerzePluginu={N} WHERE NazevSys={N}\r"
            "COMMIT TRANSACTION\r"
            "END TRY\r"
            "BEGIN CATCH\r"
            "IF XACT_STATE() <> 0 ROLLBACK TRANSACTION\r"
            "DECLARE @ChybaText nvarchar(2048), @ChybaZavaznost int, @ChybaStav int\r"
            "SELECT @ChybaText=N'Msg '+CAST(ERROR_NUMBER() AS nvarchar(10))+N': '+ERROR_MESSAGE(), "
            "@ChybaZavaznost=CASE WHEN ERROR_SEVERITY()>18 THEN 18 ELSE ERROR_SEVERITY() END, "
            "@ChybaStav=CASE WHEN ERROR_STATE()<1 THEN 1 ELSE ERROR_STATE() END\r"
            "RAISERROR(N'%s', @ChybaZavaznost, @ChybaStav, @ChybaText)\r"
            "END CATCH",
            [](SimConnection& db, const Params& p) {
              BeginTransaction(db);
              const SimResult stored =
                  db.Query("SELECT VerzePluginu FROM TabPluginInfo WHERE NazevSys=?1",
                           {Variant(UnquoteN(p[1]))}, "T");
              if (!stored.rows.empty() && !stored.rows[0][0].IsNull() &&
                  lower(stored.rows[0][0].ToStr()) >= lower(UnquoteN(p[2]))) {
                RollbackTransaction(db);
                throw SimError(UnquoteN(p[3]));
              }
              // The script runs a scope below the batch, so the CATCH block sees every error
              // inside it, a name resolution error included.
              SimResult r;
              try {
                r = RunAtomically(db, [&] { return RunStatement(db, UnquoteN(p[4])); });
                db.Query("UPDATE TabPluginInfo SET VerzePluginu=?1 WHERE NazevSys=?2",
                         {Variant(UnquoteN(p[5])), Variant(UnquoteN(p[6]))});
              } catch (const SimError& e) {
                SyncTransaction(db);
                if (db.Session().tranCount > 0) {
                  RollbackTransaction(db);
                }
                throw SimError("Msg " + std::to_string(serverText(e).Number()) + ": " +
                               serverText(e).what());
              } catch (...) {
                SyncTransaction(db);
                if (db.Session().tranCount > 0) {
                  RollbackTransaction(db);
                }
                throw;
              }
              CommitTransaction(db);
              return r;
            });

  forms.Add("UseDatabase", "USE {D}", [](SimConnection& db, const Params& p) {
    const std::string name = unbracket(p[0]);
    SimSession& session = db.Session();
    if (sameText(name, session.databaseName)) {
      return SimResult{};
    }
    for (std::string& other : session.otherDatabases) {
      if (sameText(name, other)) {
        std::swap(other, session.databaseName);
        return SimResult{};
      }
    }
    throw SimError("Database '" + name +
                       "' does not exist. Make sure that the name is entered correctly.",
                   911);
  });

  forms.Add("TableObjectId", "SELECT OBJECT_ID({N},'U')", [](SimConnection& db, const Params& p) {
    const std::string name = withoutDbo(UnquoteN(p[0]));
    if (!isIdentifier(name) || !db.TableExists(name)) {
      return SingleValue(Variant::Null());
    }
    // A stable number per table, as the server's object IDs are.
    const SimResult r =
        db.Query("SELECT rowid FROM sqlite_schema WHERE type='table' AND name=?1 COLLATE NOCASE",
                 {Variant(name)});
    return SingleValue(Variant(r.rows.empty() ? 1 : 1000 + r.rows[0][0].AsInteger()));
  });

  forms.Add("RestartSignal",
            "IF OBJECT_ID(N'tempdb..#RestartPlease', N'U')IS NULL CREATE TABLE "
            "#RestartPlease(ID INT NOT NULL)",
            [](SimConnection& db, const Params&) {
              if (!db.TableExists("#RestartPlease", true)) {
                db.Exec("CREATE TEMP TABLE \"#RestartPlease\"(ID INT NOT NULL)");
              }
              return SimResult{};
            });

  forms.Add("CustomizingGroup",
            "IF NOT EXISTS(SELECT*FROM TabSkupinaExt WHERE Skupina = {N})\r"
            "INSERT TabSkupinaExt(Skupina)VALUES({N})",
            [](SimConnection& db, const Params& p) {
              const Variant group(UnquoteN(p[0]));
              if (db.Query("SELECT 1 FROM TabSkupinaExt WHERE Skupina=?1", {group}).rows.empty()) {
                db.Query("INSERT INTO TabSkupinaExt(Skupina) VALUES(?1)",
                         {Variant(UnquoteN(p[1]))});
              }
              return SimResult{};
            });

  forms.Add(
      "DisabledTriggersRecord",
      "IF OBJECT_ID('dbo.TabTriggeryZakazane') IS NULL CREATE TABLE dbo.TabTriggeryZakazane (ID "
      "INT IDENTITY, Tabulka SYSNAME, Triger SYSNAME, Datum DATETIME DEFAULT GETDATE())\r"
      "IF NOT EXISTS(SELECT * FROM TabTriggeryZakazane)    --Jestlize v tabulce uz nejake "
      "zaznamy jsou, tak to je puvodni stav a v tom pripade nic nemenime\r"
      "INSERT INTO TabTriggeryZakazane(Tabulka, Triger)\r"
      "SELECT OBJECT_NAME(parent_id) AS Tabulka, name AS Triger FROM sys.triggers WHERE "
      "is_disabled <> 0 AND parent_id <> 0 /*DDL trigger*/",
      [](SimConnection& db, const Params&) {
        ensureDisabledTriggerTable(db);
        if (db.Query("SELECT 1 FROM TabTriggeryZakazane").rows.empty()) {
          db.Exec("INSERT INTO TabTriggeryZakazane(Tabulka, Triger, Datum) SELECT Tabulka, "
                  "Triger, sim_getdate() FROM sim_Triggery WHERE is_disabled <> 0");
        }
        return SimResult{};
      });

  forms.Add(
      "DisabledTriggersRestore",
      "DECLARE @cmd NVARCHAR(MAX)\r"
      "DECLARE @ErrMsg NVARCHAR(4000)\r"
      "BEGIN TRY\r"
      "DECLARE Trig CURSOR LOCAL FAST_FORWARD\r"
      "FOR SELECT N'DISABLE TRIGGER ' + QUOTENAME(Triger) + N' ON ' + QUOTENAME(Tabulka) FROM "
      "TabTriggeryZakazane "
      "WHERE Triger IN (SELECT name FROM sys.triggers WHERE is_disabled = 0) --Zakazame jen "
      "triggery, ktere puvodne byly zakazane a ted jsou obnovene\r"
      "OPEN Trig\r"
      "WHILE 1 = 1\r"
      "BEGIN\r"
      "FETCH Trig INTO @cmd\r"
      "IF @@FETCH_STATUS <> 0 BREAK\r"
      "EXEC(@cmd)\r"
      "END\r"
      "CLOSE Trig\r"
      "DEALLOCATE Trig\r"
      "TRUNCATE TABLE TabTriggeryZakazane  --Kdyz vsechno dobre dopadne, tak promazeme tabulku\r"
      "END TRY\r"
      "BEGIN CATCH\r"
      "SET @ErrMsg = N'Chyba prikazu: \"' + @cmd + N'\", Cislo: ' + CONVERT(NVARCHAR(10), "
      "ERROR_NUMBER()) + ', Hlaska: ' + ERROR_MESSAGE()\r"
      "RAISERROR(@ErrMsg, 16, 1)\r"
      "END CATCH",
      [](SimConnection& db, const Params&) {
        if (!db.TableExists("TabTriggeryZakazane")) {
          throw SimError("Invalid object name 'TabTriggeryZakazane'.", 208);
        }
        const SimResult again =
            db.Query("SELECT z.Tabulka, z.Triger FROM TabTriggeryZakazane z JOIN sim_Triggery t "
                     "ON t.Triger = z.Triger WHERE t.is_disabled = 0",
                     {}, "TT");
        for (const auto& row : again.rows) {
          const SimResult target = db.Query(
              "SELECT 1 FROM sim_Triggery WHERE Triger=?1 AND Tabulka=?2", {row[1], row[0]});
          if (target.rows.empty()) {
            throw SimError("Chyba prikazu: \"DISABLE TRIGGER [" + row[1].ToStr() + "] ON [" +
                           row[0].ToStr() + "]\", Cislo: 3701, Hlaska: Cannot find the object \"" +
                           row[1].ToStr() +
                           "\" because it does not exist or you do not have "
                           "permissions.");
          }
          db.Query("UPDATE sim_Triggery SET is_disabled=1 WHERE Triger=?1", {row[1]});
        }
        db.Exec("DELETE FROM TabTriggeryZakazane");
        return SimResult{};
      });

  for (const auto& [name, disable] :
       {std::pair{"EnableTrigger", false}, {"DisableTrigger", true}}) {
    forms.Add(name, std::string(disable ? "DISABLE" : "ENABLE") + " TRIGGER {W} ON {W}",
              [disable](SimConnection& db, const Params& p) {
                const SimResult t =
                    db.Query("SELECT 1 FROM sim_Triggery WHERE Triger=?1 AND Tabulka=?2",
                             {Variant(p[0]), Variant(withoutDbo(p[1]))});
                if (t.rows.empty()) {
                  throw SimError("Cannot find the object \"" + p[0] +
                                     "\" because it does not exist or you do not have "
                                     "permissions.",
                                 3701);
                }
                db.Query("UPDATE sim_Triggery SET is_disabled=?2 WHERE Triger=?1",
                         {Variant(p[0]), Variant(disable ? 1 : 0)});
                return SimResult{};
              });
  }

  for (bool bulk : {true, false}) {
    for (bool relation : {true, false}) {
      for (bool conversion : {true, false}) {
        addAttributeForm(forms, bulk, relation, conversion);
      }
    }
  }

  forms.Add("PluginBrowseAttribute",
            "DECLARE @ExtEd_BrowseID INT\r"
            "SELECT @ExtEd_BrowseID = Cislo + {I}\r"
            "FROM TabObecnyPrehled WHERE NazevSys = {N}\r"
            "IF @@ROWCOUNT = 0\r"
            "BEGIN\r"
            "RAISERROR({N}, 16, 1)\r"
            "RETURN\r"
            "END\r"
            "UPDATE TabUzivAtr SET\r"
            "ExtEd_BrowseID = @ExtEd_BrowseID\r"
            "WHERE NazevTabulkySys = {N} AND NazevAtrSys = {N}",
            [](SimConnection& db, const Params& p) {
              const SimResult b = db.Query("SELECT Cislo FROM TabObecnyPrehled WHERE NazevSys=?1",
                                           {Variant(UnquoteN(p[1]))}, "I");
              if (b.rows.empty()) {
                throw SimError(UnquoteN(p[2]));
              }
              db.Query("UPDATE TabUzivAtr SET ExtEd_BrowseID=?1 WHERE NazevTabulkySys=?2 AND "
                       "NazevAtrSys=?3",
                       {Variant(b.rows[0][0].AsInteger() + ToInt(p[0])), Variant(UnquoteN(p[3])),
                        Variant(UnquoteN(p[4]))});
              return SimResult{};
            });

  forms.Add(
      "Relation",
      "DECLARE @DatPorizeni DATETIME, @Autor NVARCHAR(128), @GUIDVazby BINARY(16)\r"
      "SET @GUIDVazby = CAST(CAST({N} AS uniqueidentifier) AS BINARY(16))\r"
      "SET @DatPorizeni = GETDATE()\r"
      "SET @Autor = {N}+{N}+SUSER_SNAME()+{N}\r"
      "IF EXISTS(SELECT*FROM TabObecnaVazba WHERE GUIDVazby = @GUIDVazby)\r"
      "UPDATE TabObecnaVazba SET\rSystemovy=1,\rPopis = {N},\rSkupina = {N},\rTabL = {N},\r"
      "NazevLP = {N},\rNazevLPSys = {N},\rTypLP = {I},\rTabP = {N},\rNazevPL = {N},\r"
      "NazevPLSys = {N},\rTypPL = {I},\rPodminka = {N},\rDatZmeny = @DatPorizeni,\r"
      "Zmenil = @Autor\rWHERE GUIDVazby = @GUIDVazby\rELSE\r"
      "INSERT TabObecnaVazba(GUIDVazby, Systemovy, Popis, Skupina,\r"
      "TabL, NazevLP, NazevLPSys, TypLP, TabP, NazevPL, NazevPLSys, TypPL,\r"
      "Podminka, DatPorizeni, Autor)\r"
      "VALUES(@GUIDVazby,1,{N},{N},{N},{N},{N},{I},{N},{N},{N},{I},{N},@DatPorizeni,@Autor)",
      [](SimConnection& db, const Params& p) {
        const auto guid = GuidTextToBytes(UnquoteN(p[0]));
        if (guid.size() != 16) {
          throw SimError("Conversion failed when converting from a character string to "
                         "uniqueidentifier.",
                         8169);
        }
        const std::string who = author(p[1], p[2], p[3], db);
        const bool exists =
            !db.Query("SELECT 1 FROM TabObecnaVazba WHERE GUIDVazby=?1", {Variant::Bytes(guid)})
                 .rows.empty();
        // Update values follow the author (4..14), insert values after them (15..25).
        const std::size_t at = exists ? 4 : 15;
        std::vector<Variant> v{Variant::Bytes(guid)};
        for (std::size_t i = 0; i < 11; ++i) {
          const bool number = i == 5 || i == 9;
          v.push_back(number ? Variant(ToInt(p[at + i])) : Variant(UnquoteN(p[at + i])));
        }
        v.push_back(Variant(who));
        if (exists) {
          db.Query("UPDATE TabObecnaVazba SET Systemovy=1, Popis=?2, Skupina=?3, TabL=?4, "
                   "NazevLP=?5, NazevLPSys=?6, TypLP=?7, TabP=?8, NazevPL=?9, NazevPLSys=?10, "
                   "TypPL=?11, Podminka=?12, DatZmeny=sim_getdate(), Zmenil=?13 WHERE "
                   "GUIDVazby=?1",
                   v);
        } else {
          db.Query("INSERT INTO TabObecnaVazba(GUIDVazby, Systemovy, Popis, Skupina, TabL, "
                   "NazevLP, NazevLPSys, TypLP, TabP, NazevPL, NazevPLSys, TypPL, Podminka, "
                   "DatPorizeni, Autor) VALUES(?1, 1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, "
                   "?12, sim_getdate(), ?13)",
                   v);
        }
        return SimResult{};
      });

  forms.AddMatcher("ChangeScript", runChangeScript);
  forms.AddMatcher("BrowseRegistration", runBrowseScript);
  forms.AddMatcher("CaskOrder", runCaskOrder);
  forms.AddMatcher("ActionRegistration", runActionScript);
  forms.AddMatcher("MessageMerge", runMessageMerge);
  forms.AddMatcher("TraceComment", runTraceComment);
  forms.AddMatcher("CommentedScript", runCommentedScript);
}

} // namespace zsim

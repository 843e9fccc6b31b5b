// Customizing forms of the simulated host that an installation sends: external attributes
// (hp_ExterniTabulka adding the column to the table's _EXT table, the attribute's row in
// TabUzivAtr), the browse an attribute edits in, and the relations of TabObecnaVazba. Each
// script runs as its own transaction and leaves nothing behind when one of its statements
// fails.
#include "sim/SimForms.h"
#include "sim/SimFormsScript.h"
#include "sim/SimGuid.h"

#include <map>
#include <regex>

namespace zsim {

namespace {

using namespace install;
using Params = FormParams;

// ---- hp_ExterniTabulka ----

// The server's column type of a type text the procedure accepts; SQLite keeps it as the
// declared type, texts compare ignoring case.
std::string columnType(const std::string& type) {
  // Character types with a length or MAX; the pattern ignores case, so "nvarchar(max)" matches as
  // well as "NVARCHAR(50)".
  static const std::regex text(R"((N?VARCHAR|N?CHAR)\(([0-9]+|MAX)\))", std::regex::icase);
  static const std::regex other(
      R"((VAR)?BINARY\(([0-9]+|MAX)\)|TIME(\([0-7]\))?|NUMERIC\([0-9]+,[0-9]+\)|INT|BIGINT|SMALLINT|TINYINT|BIT|DATETIME|FLOAT|N?TEXT|IMAGE)",
      std::regex::icase);
  // Character columns get COLLATE NOCASE so SQLite compares their texts ignoring case, e.g.
  // "NVARCHAR(50)" is declared as "NVARCHAR(50) COLLATE NOCASE"; the text is otherwise kept as
  // written.
  if (std::regex_match(type, text)) {
    return type + " COLLATE NOCASE";
  }
  if (std::regex_match(type, other)) {
    return type;
  }
  // A type neither pattern accepts, such as DECIMAL(10,2) (only NUMERIC is listed) or a type with
  // blanks inside, ends the script with error 2715.
  throw SimError("Column, parameter, or variable #3: Cannot find data type " + type + ".", 2715);
}

// Adds `column` to the table's _EXT table, creating that table with only an ID key when it is
// missing. A column already there is left as it is, whatever its type, so running the same script
// again changes nothing.
void externalColumn(SimConnection& db, const std::string& table, const std::string& column,
                    const std::string& type) {
  // The table and column names are later spliced into SQL text between double quotes, so only
  // identifiers pass; the table must also exist before its _EXT table is touched.
  if (!IsIdentifier(table) || !db.TableExists(table)) {
    throw SimError("Tabulka " + table + " neexistuje!");
  }
  if (!IsIdentifier(column)) {
    throw SimError("Neplatný název atributu " + column + "!");
  }
  // The type is resolved before anything is created, so an unknown type throws with no _EXT table
  // made.
  const std::string sqlType = columnType(type);
  const std::string ext = table + "_EXT";
  if (!db.TableExists(ext)) {
    db.Exec("CREATE TABLE \"" + ext + "\"(ID INT PRIMARY KEY)");
  }
  if (!HasColumn(db, ext, column)) {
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
// Columns that only the relation forms carry; they follow the attribute columns (and
// HromadneZmenyAtr when present) in the UPDATE, the INSERT list and the VALUES alike.
constexpr Column kRelationColumns[] = {
    {"GenerujVazbu", 'I'},      {"VazbaTypCizi", 'I'}, {"VazbaNazevCizi", 'N'},
    {"VazbaNazevCiziSys", 'N'}, {"VazbaTypMoje", 'I'}, {"VazbaNazevMoje", 'N'},
    {"VazbaNazevMojeSys", 'N'},
};

// Turns one captured parameter text into a value by its placeholder kind; 'I' and any kind not
// listed read the text as an integer.
Variant paramValue(char kind, const std::string& captured) {
  switch (kind) {
  case 'N':
    return Variant(UnquoteN(captured));
  case 'V':
    return LiteralOrNull(captured);
  case 'X':
    return IntOrNull(captured);
  default:
    return Variant(ToInt(captured));
  }
}

// Registers one form of the external attribute script and its handler. The builder records each
// placeholder's kind and name in text order; the prefixes "e.", "u." and "i." mark the IF EXISTS
// test, the UPDATE branch and the INSERT branch. The three flags add optional columns, so each
// flag set yields its own exact text.
void addAttributeForm(FormCatalogue& forms, bool bulk, bool relation, bool conversion) {
  TemplateBuilder b;
  // t() appends literal text that must match as written, p() a placeholder of the given kind under
  // the given name.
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
  // Puts ",\r" before each column but the first, as the script separates the SET items.
  bool first = true;
  for (const Column& c : kAttrColumns) {
    if (!first) {
      b.t(",\r");
    }
    first = false;
    b.t(std::string(c.name) + "=").p(c.kind, std::string("u.") + c.name);
  }
  // The "\r" after each optional section is written whether or not the section is, so with every
  // flag off the text reads "...Kopirovat=…\r\r\r\r,Obrazek=".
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
  // The INSERT's first value is the variable @Externi, not a placeholder; the handler binds the
  // same integer it read for the SET @Externi line.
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
  // Both statements are followed by the @@ERROR test and the jump to the ROLLBACK label; the
  // handler gets the same effect from AsScriptTransaction.
  b.t(")\rIF @@ERROR<>0 GOTO CHYBAROLLBACK\rCOMMIT\rRETURN\rCHYBAROLLBACK:\rROLLBACK");

  // Each flag adds its suffix, e.g. bulk and relation without conversion give
  // "ExternalAttribute+Bulk+Relation"; all off gives "ExternalAttribute".
  const std::string name = std::string("ExternalAttribute") + (bulk ? "+Bulk" : "") +
                           (relation ? "+Relation" : "") + (conversion ? "+Conversion" : "");
  // The handler keeps its own copy of the placeholder list; the i-th captured text p[i] belongs to
  // params[i], and the loop stops at whichever list is shorter.
  forms.Add(name, b.text, [params = b.params](SimConnection& db, const Params& p) {
    // Values by placeholder name; a name looked up below but never captured reads as a
    // default-constructed Variant, since the map's operator[] inserts one.
    std::map<std::string, Variant> v;
    for (std::size_t i = 0; i < params.size() && i < p.size(); ++i) {
      v[params[i].first] = paramValue(params[i].second, p[i]);
    }
    return AsScriptTransaction(db, [&] {
      const std::int64_t externi = v["Externi"].AsInteger();
      // Only Externi 1 adds the _EXT column, as the script's IF @Externi = 1 does; any other value
      // skips it.
      if (externi == 1) {
        externalColumn(db, v["table"].ToStr(), v["column"].ToStr(), v["type"].ToStr());
      }
      // The existence test uses the "e." pair, which the script passes separately from the "u."
      // and "i." pairs.
      const bool exists = !db.Query("SELECT 1 FROM TabUzivAtr WHERE NazevTabulkySys=?1 AND "
                                    "NazevAtrSys=?2",
                                    {v["e.table"], v["e.column"]})
                               .rows.empty();
      // Only the branch the script would take is run, so only its parameters are used; its table
      // and column are left out of the list because they go into the WHERE clause or the leading
      // INSERT columns.
      const std::string prefix = exists ? "u." : "i.";
      std::vector<std::pair<std::string, Variant>> cols;
      for (const auto& [paramName, kind] : params) {
        if (paramName.starts_with(prefix) && paramName != prefix + "table" &&
            paramName != prefix + "column") {
          // Stripping the two-character prefix leaves the column name, e.g. "u.NazevAtrVer"
          // becomes "NazevAtrVer"; order follows the script.
          cols.emplace_back(paramName.substr(2), v[paramName]);
        }
      }
      std::vector<Variant> binds;
      if (exists) {
        std::string sql = "UPDATE TabUzivAtr SET ";
        for (std::size_t i = 0; i < cols.size(); ++i) {
          // Columns are bound ?1 onwards; with every flag off there are 24 of them (23 attribute
          // columns and Obrazek), so the WHERE clause uses ?25 and ?26.
          sql += (i ? ", " : "") + cols[i].first + "=?" + std::to_string(i + 1);
          binds.push_back(cols[i].second);
        }
        sql += " WHERE NazevTabulkySys=?" + std::to_string(cols.size() + 1) + " AND NazevAtrSys=?" +
               std::to_string(cols.size() + 2);
        binds.push_back(v["u.table"]);
        binds.push_back(v["u.column"]);
        db.Query(sql, binds);
      } else {
        // The three leading columns come first, as in the script's INSERT list, so the bound
        // numbers shift by three.
        cols.insert(cols.begin(), {{"Externi", Variant(externi)},
                                   {"NazevTabulkySys", v["i.table"]},
                                   {"NazevAtrSys", v["i.column"]}});
        std::string names;
        std::string marks;
        for (std::size_t i = 0; i < cols.size(); ++i) {
          names += (i ? ", " : "") + cols[i].first;
          // Builds "?1, ?2, ?3, …" in step with the names.
          marks += (i ? ", ?" : "?") + std::to_string(i + 1);
          binds.push_back(cols[i].second);
        }
        db.Query("INSERT INTO TabUzivAtr(" + names + ") VALUES(" + marks + ")", binds);
      }
      return SimResult{};
    });
  });
}

} // namespace

void AddCustomizingForms(FormCatalogue& forms) {
  // All eight flag combinations are registered, one form each, since the text of each differs.
  for (bool bulk : {true, false}) {
    for (bool relation : {true, false}) {
      for (bool conversion : {true, false}) {
        addAttributeForm(forms, bulk, relation, conversion);
      }
    }
  }

  // p[0] is the offset added to the browse number, p[1] the browse's NazevSys, p[2] the RAISERROR
  // message, p[3] and p[4] the attribute's table and column.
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
              // No browse of that name: the script raises the message and RETURNs before its
              // UPDATE, so nothing is changed.
              if (b.rows.empty()) {
                throw SimError(UnquoteN(p[2]));
              }
              // The stored ID is the browse's Cislo plus the offset, e.g. Cislo 40 and offset 1000
              // give 1040.
              db.Query("UPDATE TabUzivAtr SET ExtEd_BrowseID=?1 WHERE NazevTabulkySys=?2 AND "
                       "NazevAtrSys=?3",
                       {Variant(b.rows[0][0].AsInteger() + ToInt(p[0])), Variant(UnquoteN(p[3])),
                        Variant(UnquoteN(p[4]))});
              return SimResult{};
            });

  // The script passes the GUID text, the three author parts, then the eleven UPDATE values
  // (p[4]..p[14]) and the eleven INSERT values (p[15]..p[25]); only one set is used, by whether
  // the GUID's row exists.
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
        // The GUID text must give 16 bytes; anything else fails as the server's CAST to
        // uniqueidentifier does, with error 8169, before any row is read.
        const auto guid = GuidTextToBytes(UnquoteN(p[0]));
        if (guid.size() != 16) {
          throw SimError("Conversion failed when converting from a character string to "
                         "uniqueidentifier.",
                         8169);
        }
        // The author text is built as the script's @Autor: the first two parts, the login, then
        // the third part.
        const std::string who = Author(p[1], p[2], p[3], db);
        const bool exists =
            !db.Query("SELECT 1 FROM TabObecnaVazba WHERE GUIDVazby=?1", {Variant::Bytes(guid)})
                 .rows.empty();
        // Update values follow the author (4..14), insert values after them (15..25).
        const std::size_t at = exists ? 4 : 15;
        std::vector<Variant> v{Variant::Bytes(guid)};
        // The eleven values in the script's order (Popis, Skupina, TabL, NazevLP, NazevLPSys,
        // TypLP, TabP, NazevPL, NazevPLSys, TypPL, Podminka); positions 5 and 9, TypLP and TypPL,
        // are the {I} placeholders.
        for (std::size_t i = 0; i < 11; ++i) {
          const bool number = i == 5 || i == 9;
          v.push_back(number ? Variant(ToInt(p[at + i])) : Variant(UnquoteN(p[at + i])));
        }
        // The GUID is ?1, the eleven values ?2..?12 and the author ?13, the numbering both
        // statements below rely on.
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
}

} // namespace zsim

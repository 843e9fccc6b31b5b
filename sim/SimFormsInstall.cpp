// Installation forms of the simulated host: what a plugin's installation sends to the host's
// server besides its customizing and registration scripts (SimFormsCustomizing.cpp,
// SimFormsRegistration.cpp), each form carried out on the host database as the server would:
// the plugin's row in TabPluginInfo, change scripts, USE, trigger states, the customizing
// group, the restart signal and comments. A change script checks no error: what a failing
// statement leaves follows SimTransaction.h.
#include "sim/SimForms.h"
#include "sim/SimFormsScript.h"
#include "sim/SimRouter.h"
#include "sim/SimText.h"
#include "sim/SimTransaction.h"

#include <regex>

namespace zsim {

namespace {

using namespace install;
using Params = FormParams;

// The name without a leading dbo.
std::string withoutDbo(const std::string& name) {
  // Drops "dbo." in any letter case. The size test keeps a bare "dbo." unchanged.
  return name.size() > 4 && SameIgnoringCase(name.substr(0, 4), "dbo.") ? name.substr(4) : name;
}

// Works like the bracket removal elsewhere, indexing into the bracketed name: "[a]]b]" gives
// "a]b".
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

// ---- Change scripts ----

bool runChangeScript(SimConnection& db, const std::string& normalized, SimResult& result) {
  // The template becomes a regex followed by one space. match_continuous anchors it at the start
  // of the batch. Group 1 holds the {H} name, 2 the plugin name, 3 the version to compare and 4
  // the message.
  static const std::regex head(
      TemplateRegex("/* skript: {H} */\rBEGIN TRANSACTION\rIF(SELECT VerzePluginu FROM "
                    "TabPluginInfo WITH(TABLOCKX) WHERE NazevSys={N})>={N}\rBEGIN\rROLLBACK\r"
                    "RAISERROR({N}, 16, 1)\rRETURN\rEND") +
      " ");
  static const std::string tail = " COMMIT";
  std::smatch m;
  // The length test keeps the head and " COMMIT" from overlapping. The statement between them can
  // be empty only when they meet exactly.
  if (!std::regex_search(normalized, m, head, std::regex_constants::match_continuous) ||
      !normalized.ends_with(tail) ||
      static_cast<std::size_t>(m.length(0)) + tail.size() > normalized.size()) {
    return false;
  }
  // This is the script's own text between the head and the trailing COMMIT.
  const std::string inner =
      normalized.substr(static_cast<std::size_t>(m.length(0)),
                        normalized.size() - static_cast<std::size_t>(m.length(0)) - tail.size());
  // BEGIN TRANSACTION, the check of the version (its ROLLBACK ends any transaction the
  // connection had open), the script's statement, COMMIT; nothing checks for an error between.
  BeginTransaction(db);
  // Versions are compared as ASCII-lowercased strings. A stored "2.1" against a sent "2.0" gives
  // "2.1" >= "2.0", so the transaction is rolled back and the message is raised. A missing row or
  // a NULL version lets the script run.
  const SimResult stored = db.Query("SELECT VerzePluginu FROM TabPluginInfo WHERE NazevSys=?1",
                                    {Variant(UnquoteN(m[2].str()))}, "T");
  if (!stored.rows.empty() && !stored.rows[0][0].IsNull() &&
      AsciiLower(stored.rows[0][0].ToStr()) >= AsciiLower(UnquoteN(m[3].str()))) {
    RollbackTransaction(db);
    throw SimError(UnquoteN(m[4].str()));
  }
  try {
    // On any error, SyncTransaction runs before tranCount is read, and the error's reach then
    // decides what stays open.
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
    // What the caller receives is ServerText of the error.
    throw ServerText(e);
  } catch (...) {
    SyncTransaction(db);
    if (db.Session().tranCount > 0) {
      RollbackTransaction(db);
    }
    throw;
  }
  // This commits the transaction opened by BeginTransaction at the start.
  CommitTransaction(db);
  return true;
}

// ---- Trigger states ----

void ensureDisabledTriggerTable(SimConnection& db) {
  // The table is created only when absent. NOCASE on the name columns makes comparisons on them
  // ignore letter case.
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
  // Only one space after the comment is skipped. The rest goes to RunStatement as a batch of its
  // own.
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
        // Placeholders arrive in order: version and name, then NazevObjektu, NazevVerejny and
        // ZmenyOK for the UPDATE branch (p[2] to p[4]) and again for the INSERT branch (p[5] to
        // p[7]).
        const std::string version = UnquoteN(p[0]);
        const std::string name = UnquoteN(p[1]);
        // A version longer than @VerzePluginu's NVARCHAR(12) raises the server's 8152 before
        // anything is written.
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
        // The server builds and runs its dynamic UPDATE only when the column exists, and HasColumn
        // makes the same test here.
        if (HasColumn(db, "TabPluginInfo", "DatumInstalace")) {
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
              // The parameters are: p[0] the {H} name, p[1] the plugin name, p[2] the version to
              // compare, p[3] the message, p[4] the script, p[5] the new version and p[6] the name
              // for its UPDATE.
              BeginTransaction(db);
              const SimResult stored =
                  db.Query("SELECT VerzePluginu FROM TabPluginInfo WHERE NazevSys=?1",
                           {Variant(UnquoteN(p[1]))}, "T");
              // This is the same lowercased string comparison as in runChangeScript: no row or a
              // NULL version lets the script run.
              if (!stored.rows.empty() && !stored.rows[0][0].IsNull() &&
                  AsciiLower(stored.rows[0][0].ToStr()) >= AsciiLower(UnquoteN(p[2]))) {
                RollbackTransaction(db);
                throw SimError(UnquoteN(p[3]));
              }
              // The script runs a scope below the batch, so the CATCH block sees every error
              // inside it, a name resolution error included.
              SimResult r;
              try {
                r = RunAtomically(db, [&] { return RunStatement(db, UnquoteN(p[4])); });
                // The new version is written after the script and in the same transaction, so a
                // failing script leaves the stored version as it was.
                db.Query("UPDATE TabPluginInfo SET VerzePluginu=?1 WHERE NazevSys=?2",
                         {Variant(UnquoteN(p[5])), Variant(UnquoteN(p[6]))});
              } catch (const SimError& e) {
                SyncTransaction(db);
                if (db.Session().tranCount > 0) {
                  RollbackTransaction(db);
                }
                // The number and text both come from ServerText of the error, giving "Msg
                // <number>: <text>" as the CATCH block builds it.
                throw SimError("Msg " + std::to_string(ServerText(e).Number()) + ": " +
                               ServerText(e).what());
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
    // The name may come bracketed. Naming the current database, in any letter case, changes
    // nothing.
    const std::string name = unbracket(p[0]);
    SimSession& session = db.Session();
    if (SameIgnoringCase(name, session.databaseName)) {
      return SimResult{};
    }
    for (std::string& other : session.otherDatabases) {
      if (SameIgnoringCase(name, other)) {
        // The swap makes the chosen database current and puts the previous one in its slot in
        // otherDatabases, so a later USE can switch back to it.
        std::swap(other, session.databaseName);
        return SimResult{};
      }
    }
    // An unknown name raises the server's 911, and the session stays as it was.
    throw SimError("Database '" + name +
                       "' does not exist. Make sure that the name is entered correctly.",
                   911);
  });

  forms.Add("TableObjectId", "SELECT OBJECT_ID({N},'U')", [](SimConnection& db, const Params& p) {
    const std::string name = withoutDbo(UnquoteN(p[0]));
    // A name that is not an identifier, or a table that does not exist, gives NULL, as OBJECT_ID
    // does for a missing object.
    if (!IsIdentifier(name) || !db.TableExists(name)) {
      return SingleValue(Variant::Null());
    }
    // A stable number per table, as the server's object IDs are.
    const SimResult r =
        db.Query("SELECT rowid FROM sqlite_schema WHERE type='table' AND name=?1 COLLATE NOCASE",
                 {Variant(name)});
    // The value is the rowid of the table's schema row plus 1000, so rowid 3 gives 1003. If that
    // row is not found, the value is 1.
    return SingleValue(Variant(r.rows.empty() ? 1 : 1000 + r.rows[0][0].AsInteger()));
  });

  forms.Add("RestartSignal",
            "IF OBJECT_ID(N'tempdb..#RestartPlease', N'U')IS NULL CREATE TABLE "
            "#RestartPlease(ID INT NOT NULL)",
            [](SimConnection& db, const Params&) {
              // The table is created on the first call; later calls leave it and its rows alone.
              if (!db.TableExists("#RestartPlease", true)) {
                db.Exec("CREATE TEMP TABLE \"#RestartPlease\"(ID INT NOT NULL)");
              }
              return SimResult{};
            });

  forms.Add("CustomizingGroup",
            "IF NOT EXISTS(SELECT*FROM TabSkupinaExt WHERE Skupina = {N})\r"
            "INSERT TabSkupinaExt(Skupina)VALUES({N})",
            [](SimConnection& db, const Params& p) {
              // {N} occurs twice: p[0] is tested and p[1] is inserted.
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
        // The table is created when missing, as the server's IF OBJECT_ID ... CREATE does.
        ensureDisabledTriggerTable(db);
        // Rows are copied only into an empty table, so the state recorded by an earlier run is
        // kept. The trigger states come from sim_Triggery.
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
        // Unlike the recording form, this one does not create the table; a missing table raises
        // 208.
        if (!db.TableExists("TabTriggeryZakazane")) {
          throw SimError("Invalid object name 'TabTriggeryZakazane'.", 208);
        }
        // These are the recorded triggers that are now enabled, matched by trigger name only.
        const SimResult again =
            db.Query("SELECT z.Tabulka, z.Triger FROM TabTriggeryZakazane z JOIN sim_Triggery t "
                     "ON t.Triger = z.Triger WHERE t.is_disabled = 0",
                     {}, "TT");
        for (const auto& row : again.rows) {
          const SimResult target = db.Query(
              "SELECT 1 FROM sim_Triggery WHERE Triger=?1 AND Tabulka=?2", {row[1], row[0]});
          // The trigger must exist on the recorded table. Otherwise the error copies the CATCH
          // block's text with number 3701, the updates made for earlier rows stay, and the table
          // is not emptied.
          if (target.rows.empty()) {
            throw SimError("Chyba prikazu: \"DISABLE TRIGGER [" + row[1].ToStr() + "] ON [" +
                           row[0].ToStr() + "]\", Cislo: 3701, Hlaska: Cannot find the object \"" +
                           row[1].ToStr() +
                           "\" because it does not exist or you do not have "
                           "permissions.");
          }
          db.Query("UPDATE sim_Triggery SET is_disabled=1 WHERE Triger=?1", {row[1]});
        }
        // The table is emptied only after every row has gone through, as the TRUNCATE at the end
        // of the TRY block is.
        db.Exec("DELETE FROM TabTriggeryZakazane");
        return SimResult{};
      });

  // One loop registers both forms. disable picks the keyword in the template and the is_disabled
  // value that is stored.
  for (const auto& [name, disable] :
       {std::pair{"EnableTrigger", false}, {"DisableTrigger", true}}) {
    forms.Add(name, std::string(disable ? "DISABLE" : "ENABLE") + " TRIGGER {W} ON {W}",
              [disable](SimConnection& db, const Params& p) {
                // p[0] is the trigger and p[1] is the table without dbo. Both must match one row
                // of sim_Triggery, or the server's 3701 is raised.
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

  // These matchers handle batches that they recognize by reading the normalized text themselves.
  forms.AddMatcher("ChangeScript", runChangeScript);
  forms.AddMatcher("TraceComment", runTraceComment);
  forms.AddMatcher("CommentedScript", runCommentedScript);
}

} // namespace zsim

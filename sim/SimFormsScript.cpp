/*
 * Helpers shared by the form handlers: converting captured literals, comparing names
 * case-insensitively, looking up columns, and turning SQLite error texts into server-style errors.
 * Two wrappers run a handler's work atomically. AsOneStatement wraps the work in a savepoint so
 * that it acts as one statement. AsScriptTransaction opens a transaction that the work shares and
 * rolls it back if the work throws. Both wrappers rethrow, passing SimError through ServerText
 * first.
 */
#include "sim/SimFormsScript.h"

#include "sim/SimText.h"
#include "sim/SimTransaction.h"

#include <algorithm>
#include <cctype>

namespace zsim::install {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return AsciiLower(a) == AsciiLower(b);
}

bool IsIdentifier(const std::string& s) {
  const auto word = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
  };
  // An identifier is non-empty, does not start with a digit, and holds only letters, digits or
  // underscores; "_a1" passes, "1a" and "" do not.
  return !s.empty() && std::isdigit(static_cast<unsigned char>(s.front())) == 0 &&
         std::all_of(s.begin(), s.end(), word);
}

Variant LiteralOrNull(const std::string& captured) {
  if (captured == "NULL") {
    return Variant::Null();
  }
  // The capture is either NULL or an N-prefixed literal such as N'ab'; substr(2, size-3) drops the
  // leading N' and the closing quote, leaving ab for UnquoteN.
  return Variant(UnquoteN(captured.substr(2, captured.size() - 3)));
}

Variant IntOrNull(const std::string& captured) {
  return captured == "NULL" ? Variant::Null() : Variant(ToInt(captured));
}

bool HasColumn(SimConnection& db, const std::string& table, const std::string& column) {
  if (!db.TableExists(table)) {
    return false;
  }
  for (const auto& row :
       db.Query("SELECT name FROM pragma_table_info(?1)", {Variant(table)}).rows) {
    if (SameIgnoringCase(row[0].ToStr(), column)) {
      return true;
    }
  }
  return false;
}

SimError ServerText(const SimError& e) {
  const std::string msg = e.what();
  // SQLite's missing-column messages become the server's error 207, so "no such column: X" turns
  // into "Invalid column name 'X'."; any other error is returned unchanged.
  for (const char* prefix : {"no such column: ", "table TabUzivAtr has no column named ",
                             "table TabPluginInfo has no column named "}) {
    if (msg.starts_with(prefix)) {
      return SimError("Invalid column name '" + msg.substr(std::string(prefix).size()) + "'.", 207);
    }
  }
  return e;
}

SimResult AsOneStatement(SimConnection& db, const std::function<SimResult()>& work) {
  db.Exec("SAVEPOINT sim_script");
  try {
    SimResult r = work();
    db.Exec("RELEASE sim_script");
    return r;
  } catch (const SimError& e) {
    // Rolling back to the savepoint undoes only this work; any transaction around it stays open.
    db.RollbackToSavepoint("sim_script");
    throw ServerText(e);
  } catch (...) {
    db.RollbackToSavepoint("sim_script");
    throw;
  }
}

SimResult AsScriptTransaction(SimConnection& db, const std::function<SimResult()>& work) {
  BeginTransaction(db);
  try {
    SimResult r = RunAtomically(db, work);
    CommitTransaction(db);
    return r;
  } catch (const SimError& e) {
    // The work may already have ended the transaction itself, so rollback happens only while the
    // session still counts one as open.
    SyncTransaction(db);
    if (db.Session().tranCount > 0) {
      RollbackTransaction(db);
    }
    throw ServerText(e);
  } catch (...) {
    SyncTransaction(db);
    if (db.Session().tranCount > 0) {
      RollbackTransaction(db);
    }
    throw;
  }
}

std::string Author(const std::string& a, const std::string& b, const std::string& c,
                   SimConnection& db) {
  // The script builds the author as literal+literal+SUSER_SNAME()+literal; the session login
  // stands in for SUSER_SNAME().
  return UnquoteN(a) + UnquoteN(b) + db.Session().login + UnquoteN(c);
}

} // namespace zsim::install

#include "sim/SimTransaction.h"

#include "sim/SimRouter.h"

#include <sqlite3.h>

namespace zsim {

ErrorReach ReachOf(const SimError& error) {
  switch (error.Number()) {
  case 207: // Invalid column name
  case 208: // Invalid object name
    return ErrorReach::Batch;
  case 241:  // Conversion failed when converting date and/or time from character string
  case 245:  // Conversion failed when converting the value to data type ...
  case 8114: // Error converting data type ...
  case 8169: // Conversion failed when converting from a character string to uniqueidentifier
  case 1205: // chosen as the deadlock victim
    return ErrorReach::Transaction;
  default:
    return ErrorReach::Statement;
  }
}

void BeginTransaction(SimConnection& db) {
  SimSession& s = db.Session();
  if (s.tranCount == 0) {
    db.Exec("SAVEPOINT sim_tran");
    s.uncommittable = false;
  }
  ++s.tranCount;
}

void CommitTransaction(SimConnection& db) {
  SimSession& s = db.Session();
  if (s.tranCount == 0) {
    throw SimError("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.", 3902);
  }
  if (s.uncommittable) {
    throw SimError("The current transaction cannot be committed and cannot support operations "
                   "that write to the log file. Roll back the transaction.",
                   3930);
  }
  if (--s.tranCount == 0) {
    db.Exec("RELEASE sim_tran");
  }
}

void RollbackTransaction(SimConnection& db) {
  SimSession& s = db.Session();
  if (s.tranCount == 0) {
    throw SimError("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.",
                   3903);
  }
  s.tranCount = 0;
  s.uncommittable = false;
  db.RollbackToSavepoint("sim_tran");
}

int XactState(const SimConnection& db) {
  const SimSession& s = db.Session();
  if (s.tranCount == 0) {
    return 0;
  }
  return s.uncommittable ? -1 : 1;
}

void SyncTransaction(SimConnection& db) {
  if (db.Session().tranCount > 0 && sqlite3_get_autocommit(db.Handle()) != 0) {
    db.Session().tranCount = 0;
    db.Session().uncommittable = false;
  }
}

SimResult RunBatch(SimConnection& db, const std::string& sql) {
  try {
    return RunAtomically(db, [&] { return RunStatement(db, sql); });
  } catch (const SimError& e) {
    SyncTransaction(db);
    if (ReachOf(e) == ErrorReach::Transaction && db.Session().tranCount > 0) {
      RollbackTransaction(db);
    }
    throw;
  } catch (...) {
    SyncTransaction(db);
    throw;
  }
}

} // namespace zsim

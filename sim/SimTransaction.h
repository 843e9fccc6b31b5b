// Transactions of a connection as the server runs them when XACT_ABORT is OFF (its default).
//
// A batch may open a transaction and end with it open: @@TRANCOUNT and XACT_STATE() keep their
// values across batches until a COMMIT or ROLLBACK, and closing the connection rolls it back.
// On SQLite the open transaction is the savepoint sim_tran, which outlives the batch.
//
// How far an error reaches decides what it undoes:
//   - most errors end their statement only: the statement's work is undone, the batch goes on
//     and the transaction stays open (in a TRY block: XACT_STATE() 1 in the CATCH block);
//   - name resolution errors met while running (invalid object or column name) end the batch,
//     or the scope, without touching the transaction; a CATCH block of the same scope does not
//     see them;
//   - conversion errors and a deadlock victim end the batch and roll the whole transaction
//     back; inside a TRY block they doom it instead (XACT_STATE() -1 in the CATCH block: it can
//     only be rolled back).
#pragma once

#include "sim/SimDatabase.h"

#include <string>

namespace zsim {

enum class ErrorReach {
  Statement,   // the statement is undone, the batch goes on
  Batch,       // the batch ends, the transaction stays as it is
  Transaction, // the batch ends and the transaction is rolled back (doomed inside TRY)
};

ErrorReach ReachOf(const SimError& error);

// BEGIN TRANSACTION: @@TRANCOUNT + 1; the first one opens the transaction.
void BeginTransaction(SimConnection& db);
// COMMIT: @@TRANCOUNT - 1; the last one makes the work lasting. Fails (3902) with no
// transaction open and (3930) while the transaction is doomed.
void CommitTransaction(SimConnection& db);
// ROLLBACK: undoes everything since the outermost BEGIN TRANSACTION; @@TRANCOUNT 0. Fails
// (3903) with no transaction open.
void RollbackTransaction(SimConnection& db);
// XACT_STATE(): 0 no transaction, 1 open and committable, -1 doomed.
int XactState(const SimConnection& db);
// An error may have ended SQLite's transaction on its own (a trigger's RAISE(ROLLBACK), a full
// disk): then the server's transaction is gone too.
void SyncTransaction(SimConnection& db);

// Runs `work` as one statement inside an open transaction: when it fails, its own work is
// undone and the error passes on; the transaction is left to the caller. Outside a transaction
// the statement runs as before.
template <class F>
SimResult RunAtomically(SimConnection& db, F work) {
  if (db.Session().tranCount == 0) {
    return work();
  }
  db.Exec("SAVEPOINT sim_statement");
  SimResult result;
  try {
    result = work();
  } catch (...) {
    if (db.Session().tranCount > 0) {
      db.RollbackToSavepoint("sim_statement");
    }
    throw;
  }
  // A COMMIT or ROLLBACK inside ended the transaction and the savepoint with it.
  if (db.Session().tranCount > 0) {
    db.Exec("RELEASE sim_statement");
  }
  return result;
}

// Runs one batch sent by a client: each error has the reach above.
SimResult RunBatch(SimConnection& db, const std::string& sql);

} // namespace zsim

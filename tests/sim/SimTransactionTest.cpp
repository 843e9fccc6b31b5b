// Transactions of the simulated server with XACT_ABORT OFF: how far an error inside an open
// transaction reaches, what stays of the work before it, and what @@TRANCOUNT and XACT_STATE()
// say after the batch, until a ROLLBACK ends the transaction.
#include "sim/SimHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

// Wraps the body in a transaction guarded by the stored version. If PlugX's VerzePluginu compares
// as text at or above '010000000001', the script rolls back and raises instead. The test marks
// PlugX as '010000000000', which compares lower, so the body runs and the script ends in a plain
// COMMIT. There is no TRY, so the error kind alone decides whether that COMMIT is reached.
std::string ChangeScript(const std::string& body) {
  return "/* skript: 010000000001 */\rBEGIN TRANSACTION\rIF(SELECT VerzePluginu FROM "
         "TabPluginInfo WITH(TABLOCKX) WHERE NazevSys=N'PlugX')>=N'010000000001'\rBEGIN\r"
         "ROLLBACK\rRAISERROR(N'Uz provedeno', 16, 1)\rRETURN\rEND\r" +
         body + "\rCOMMIT";
}

// The change script the installation sends now: the script in its own scope (EXEC) inside
// TRY, the stored version raised in the same transaction, and a CATCH block that rolls back.
std::string GuardedChangeScript(const std::string& body) {
  // Turns the body into an N'...' literal for EXEC by doubling each single quote. For example, the
  // body N'a' becomes N''a'' inside the outer quotes. This keeps the body's own literals intact
  // when it runs in its own scope.
  std::string quoted = "N'";
  for (char ch : body) {
    quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
  }
  quoted += "'";
  return "/* skript: 010000000001 */\rBEGIN TRANSACTION\rIF(SELECT VerzePluginu FROM "
         "TabPluginInfo WITH(TABLOCKX) WHERE NazevSys=N'PlugX')>=N'010000000001'\rBEGIN\r"
         "ROLLBACK\rRAISERROR(N'Uz provedeno', 16, 1)\rRETURN\rEND\rBEGIN TRY\rEXEC(" +
         quoted +
         ")\rUPDATE TabPluginInfo SET VerzePluginu=N'010000000001' WHERE NazevSys=N'PlugX'\r"
         "COMMIT TRANSACTION\rEND TRY\rBEGIN CATCH\rIF XACT_STATE() <> 0 ROLLBACK TRANSACTION\r"
         "DECLARE @ChybaText nvarchar(2048), @ChybaZavaznost int, @ChybaStav int\r"
         "SELECT @ChybaText=N'Msg '+CAST(ERROR_NUMBER() AS nvarchar(10))+N': '+ERROR_MESSAGE(), "
         "@ChybaZavaznost=CASE WHEN ERROR_SEVERITY()>18 THEN 18 ELSE ERROR_SEVERITY() END, "
         "@ChybaStav=CASE WHEN ERROR_STATE()<1 THEN 1 ELSE ERROR_STATE() END\r"
         "RAISERROR(N'%s', @ChybaZavaznost, @ChybaStav, @ChybaText)\rEND CATCH";
}

// Wraps one statement so that an error caught in CATCH comes back as a single row of two columns,
// XACT_STATE() and ERROR_NUMBER(). Case::caught compares against that row. A statement that
// succeeds, like CREATE TABLE, selects no row.
std::string InTry(const std::string& statement) {
  return "BEGIN TRY\r" + statement +
         "\rEND TRY\rBEGIN CATCH\rSELECT XACT_STATE() AS XactState, ERROR_NUMBER() AS "
         "ErrorNumber\rEND CATCH";
}

// Also marks a case whose TxA is created inside an open transaction: the test compares the first
// batch in before with this text.
const std::string kBegin = "BEGIN TRANSACTION";
const std::string kCreate = "CREATE TABLE dbo.TxA(ID INT NOT NULL)";
// Fails while running: name resolution (208).
const std::string kMissing = "ALTER TABLE dbo.TxMissing ADD Pocet INT NULL";
// Fails converting a text to a date (241).
const std::string kConversion =
    "UPDATE TabPluginInfo SET DatumDistribFiltru='20251340' WHERE NazevSys=N'PlugX'";

// One scenario: the batches that set it up, the batch under test, and what the server state must
// be once that batch has run.
struct Case {
  const char* name;
  std::vector<std::string> before;           // batches that succeed
  std::string batch;                         // the batch under test
  // Matched as a substring of the SimError text, so a guarded script's 'Msg 2714: ...' wrapper
  // still matches.
  std::string error;                         // part of its error; empty: it succeeds
  std::optional<std::pair<int, int>> caught; // XACT_STATE() and ERROR_NUMBER() in CATCH
  // Read with SELECT @@TRANCOUNT in a separate batch, so it shows only what the batch under test
  // left behind.
  int tranCount;                             // @@TRANCOUNT after the batch
  int xactState;                             // XACT_STATE() after the batch
  // Checked twice: right after the batch, and again after the final ROLLBACK, where it must be
  // false whenever TxA was created inside the transaction.
  bool kept;                                 // TxA, created before the batch, is there after it
};

// Worked example, the conversion case: BEGIN and CREATE run first, then the date conversion fails.
// The transaction is rolled back, so @@TRANCOUNT and XACT_STATE() are 0 and TxA is gone. For a
// statement error, the same setup keeps the transaction at 1 and TxA stays.
const Case kCases[] = {
    {"statement error: only the statement is undone, the transaction stays open",
     {kBegin, kCreate},
     kCreate,
     "There is already an object named 'TxA'",
     {},
     1,
     1,
     true},
    {"name resolution error: the batch ends, the transaction stays open",
     {kBegin, kCreate},
     kMissing,
     "Invalid object name 'TxMissing'",
     {},
     1,
     1,
     true},
    {"conversion error: the batch ends and the transaction is rolled back",
     {kBegin, kCreate},
     kConversion,
     "Conversion failed",
     {},
     0,
     0,
     false},
    {"change script, statement error: the batch goes on to its COMMIT",
     {kCreate},
     ChangeScript(kCreate),
     "There is already an object named 'TxA'",
     {},
     0,
     0,
     true},
    {"change script, name resolution error: the batch ends before its COMMIT",
     {kCreate},
     ChangeScript(kMissing),
     "Invalid object name 'TxMissing'",
     {},
     1,
     1,
     true},
    {"change script inside an open transaction: its COMMIT leaves the outer one open",
     {kBegin, kCreate},
     ChangeScript("EXEC dbo.hp_ZapisDoZurnalu 1,1,N'a'"),
     "",
     {},
     1,
     1,
     true},
    {"change script, conversion error: the outer transaction is rolled back too",
     {kBegin, kCreate},
     ChangeScript(kConversion),
     "Conversion failed",
     {},
     0,
     0,
     false},
    {"guarded change script, statement error: CATCH rolls back the outer transaction too",
     {kBegin, kCreate},
     GuardedChangeScript(kCreate),
     "Msg 2714: There is already",
     {},
     0,
     0,
     false},
    {"guarded change script, name resolution error in its own scope: CATCH rolls back",
     {kBegin, kCreate},
     GuardedChangeScript(kMissing),
     "Msg 208: Invalid object name",
     {},
     0,
     0,
     false},
    {"TRY, statement error: CATCH sees a committable transaction",
     {kBegin, kCreate},
     InTry(kCreate),
     "",
     std::pair{1, 2714},
     1,
     1,
     true},
    {"TRY, conversion error: CATCH sees a doomed transaction",
     {kBegin, kCreate},
     InTry(kConversion),
     "",
     std::pair{-1, 241},
     1,
     -1,
     true},
    {"TRY without a transaction: CATCH sees none",
     {kCreate},
     InTry(kConversion),
     "",
     std::pair{0, 241},
     0,
     0,
     true},
    {"TRY, name resolution error: not caught in the same scope, the transaction stays open",
     {kBegin, kCreate},
     InTry(kMissing),
     "Invalid object name 'TxMissing'",
     {},
     1,
     1,
     true},
};

class SimTransactionTest : public ::testing::TestWithParam<Case> {};

TEST_P(SimTransactionTest, ErrorReachesAsFarAsTheServerLetsIt) {
  const Case& c = GetParam();
  zsim::SimHost host = zsim::SimHost::Fresh();
  // Gives the PlugX row the version that the ChangeScript guard lets pass.
  host.MarkInstalled("PlugX", "010000000000", false);
  // at() throws when the select yields no row, so a missing value fails the test instead of
  // reading out of range.
  auto scalar = [&](const std::string& sql) { return host.Run(sql).rows.at(0).at(0).AsInteger(); };
  auto kept = [&] { return host.Db().TableExists("TxA"); };
  for (const std::string& sql : c.before) {
    host.Run(sql);
  }
  std::string error;
  zsim::SimResult result;
  try {
    // On a throw, result stays default-constructed with no rows. For a caught case this would then
    // fail the row-count assertion.
    result = host.Run(c.batch);
  } catch (const zsim::SimError& e) {
    error = e.what();
  }
  if (c.error.empty()) {
    EXPECT_EQ(error, "");
  } else {
    EXPECT_THAT(error, HasSubstr(c.error));
  }
  if (c.caught) {
    // The CATCH's SELECT must be the batch's only result row.
    ASSERT_EQ(result.rows.size(), 1U);
    EXPECT_EQ(result.rows[0][0].AsInteger(), c.caught->first);
    EXPECT_EQ(result.rows[0][1].AsInteger(), c.caught->second);
  }
  EXPECT_EQ(scalar("SELECT @@TRANCOUNT"), c.tranCount);
  EXPECT_EQ(scalar("SELECT XACT_STATE()"), c.xactState);
  EXPECT_EQ(kept(), c.kept);
  if (c.xactState == -1) {
    // A doomed transaction can only be rolled back.
    try {
      // Only cases that end with XACT_STATE() -1 get here; the server number for committing such a
      // transaction is 3930.
      host.Run("COMMIT TRANSACTION");
      ADD_FAILURE() << "committed";
    } catch (const zsim::SimError& e) {
      EXPECT_EQ(e.Number(), 3930);
    }
  }
  // The open transaction holds the work of the batches before, until ROLLBACK takes it back.
  const bool createdInside = c.before.front() == kBegin;
  // Guarded by @@TRANCOUNT because ROLLBACK with no transaction fails with 3903.
  host.Run("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION");
  EXPECT_EQ(scalar("SELECT @@TRANCOUNT"), 0);
  EXPECT_EQ(kept(), c.kept && !createdInside);
}

// Builds a test name from letters and digits only. Each run of other characters becomes one
// underscore, and none is added at the start. For example, "TRY, statement error: CATCH ..."
// becomes "TRY_statement_error_CATCH_...".
INSTANTIATE_TEST_SUITE_P(Cases, SimTransactionTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           std::string name;
                           for (const char* p = param.param.name; *p != '\0'; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p)) != 0) {
                               name += *p;
                             } else if (!name.empty() && name.back() != '_') {
                               name += '_';
                             }
                           }
                           return name;
                         });

TEST(SimTransactionControl, CommitAndRollbackWithoutATransactionFail) {
  zsim::SimHost host = zsim::SimHost::Fresh();
  // Without an open transaction, COMMIT fails with 3902 and ROLLBACK with 3903. ADD_FAILURE fires
  // only if Run returns.
  for (const auto& [sql, number] : {std::pair{"COMMIT", 3902}, {"ROLLBACK TRANSACTION", 3903}}) {
    try {
      host.Run(sql);
      ADD_FAILURE() << sql;
    } catch (const zsim::SimError& e) {
      EXPECT_EQ(e.Number(), number) << sql;
    }
  }
  // Nested BEGINs count; only the last COMMIT makes the work lasting.
  host.Run("BEGIN TRAN");
  host.Run("BEGIN TRAN");
  host.Run(kCreate);
  // Inner COMMIT only lowers @@TRANCOUNT from 2 to 1; the table becomes lasting with the outer
  // COMMIT.
  host.Run("COMMIT TRAN");
  EXPECT_EQ(host.Run("SELECT @@TRANCOUNT").rows[0][0].AsInteger(), 1);
  host.Run("COMMIT");
  EXPECT_EQ(host.Run("SELECT @@TRANCOUNT").rows[0][0].AsInteger(), 0);
  EXPECT_TRUE(host.Db().TableExists("TxA"));
}

} // namespace

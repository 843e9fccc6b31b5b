// Batch control forms: transaction control (BEGIN/COMMIT/ROLLBACK TRANSACTION, @@TRANCOUNT,
// XACT_STATE()), and TRY/CATCH around statements. The statements inside are routed as a batch of
// their own; what an error inside does follows SimTransaction.h: a CATCH block of the same scope
// sees every error but a name resolution error, and XACT_STATE() there is 1, or -1 after an error
// that dooms the transaction.
#include "sim/SimForms.h"
#include "sim/SimRouter.h"
#include "sim/SimText.h"
#include "sim/SimTransaction.h"

#include <cctype>
#include <regex>

namespace zsim {

void AddBatchForms(FormCatalogue& forms) {
  forms.AddMatcher("TryCatchTransaction", [](SimConnection& db, const std::string& normalized,
                                             SimResult& result) {
    // The statements between the head and the last END TRY are the transaction's; the CATCH
    // block rolls back what is open, then re-raises the error with its number in the text
    // through RAISERROR (servers before THROW), the message passed as an argument. The body is
    // cut out by hand: a pattern over it would walk it character by character.
    static const std::string head = "BEGIN TRY BEGIN TRANSACTION ";
    static const std::string endTry = " COMMIT TRANSACTION END TRY BEGIN CATCH ";
    static const std::regex catchBlock(
        R"(IF XACT_STATE\(\) ?<> ?0 ROLLBACK TRANSACTION )"
        R"(DECLARE (@\w+) nvarchar\(2048\), (@\w+) int, (@\w+) int )"
        R"(SELECT \1=N'Msg '\+CAST\(ERROR_NUMBER\(\) AS nvarchar\(10\)\)\+N': '\+ERROR_MESSAGE\(\), )"
        R"(\2=CASE WHEN ERROR_SEVERITY\(\)>18 THEN 18 ELSE ERROR_SEVERITY\(\) END, )"
        R"(\3=CASE WHEN ERROR_STATE\(\)<1 THEN 1 ELSE ERROR_STATE\(\) END )"
        R"(RAISERROR\(N'%s', \2, \3, \1\) END CATCH)",
        std::regex::icase);
    const std::string u = AsciiUpper(normalized);
    const std::size_t catchAt = u.rfind(endTry);
    if (!u.starts_with(head) || catchAt == std::string::npos || catchAt <= head.size() ||
        !std::regex_match(normalized.begin() + static_cast<std::ptrdiff_t>(catchAt + endTry.size()),
                          normalized.end(), catchBlock)) {
      return false;
    }
    const std::string body = normalized.substr(head.size(), catchAt - head.size());
    BeginTransaction(db);
    try {
      result = RunAtomically(db, [&] { return RunStatement(db, body); });
    } catch (const SimError& e) {
      SyncTransaction(db);
      if (ReachOf(e) == ErrorReach::Batch) {
        // Not the CATCH block's: the batch ends with the transaction open.
        throw;
      }
      // The CATCH block: XACT_STATE() is not 0 while the transaction lasts; it rolls back.
      if (db.Session().tranCount > 0) {
        RollbackTransaction(db);
      }
      throw SimError("Msg " + std::to_string(e.Number()) + ": " + e.what());
    } catch (...) {
      SyncTransaction(db);
      if (db.Session().tranCount > 0) {
        RollbackTransaction(db);
      }
      throw;
    }
    CommitTransaction(db);
    return true;
  });

  forms.AddMatcher("TransactionControl", [](SimConnection& db, const std::string& normalized,
                                            SimResult& result) {
    static const std::regex begin(R"(BEGIN TRAN(SACTION)?;?)", std::regex::icase);
    static const std::regex commit(R"(COMMIT( TRAN(SACTION)?)?;?)", std::regex::icase);
    static const std::regex rollback(R"(ROLLBACK( TRAN(SACTION)?)?;?)", std::regex::icase);
    static const std::regex rollbackOpen(
        R"(IF @@TRANCOUNT ?(>|<>) ?0 ROLLBACK( TRAN(SACTION)?)?;?)", std::regex::icase);
    static const std::regex tranCount(R"(SELECT @@TRANCOUNT;?)", std::regex::icase);
    static const std::regex xactState(R"(SELECT XACT_STATE\(\);?)", std::regex::icase);
    result = SimResult{};
    if (std::regex_match(normalized, begin)) {
      BeginTransaction(db);
    } else if (std::regex_match(normalized, commit)) {
      CommitTransaction(db);
    } else if (std::regex_match(normalized, rollback)) {
      RollbackTransaction(db);
    } else if (std::regex_match(normalized, rollbackOpen)) {
      if (db.Session().tranCount > 0) {
        RollbackTransaction(db);
      }
    } else if (std::regex_match(normalized, tranCount)) {
      result.columns = {""};
      result.rows = {{Variant(std::int64_t{db.Session().tranCount})}};
    } else if (std::regex_match(normalized, xactState)) {
      result.columns = {""};
      result.rows = {{Variant(std::int64_t{XactState(db)})}};
    } else {
      return false;
    }
    return true;
  });

  forms.AddMatcher(
      "TryCatchState", [](SimConnection& db, const std::string& normalized, SimResult& result) {
        // One statement in TRY; the CATCH block reports the transaction's state and the error.
        static const std::string head = "BEGIN TRY ";
        static const std::string tail =
            " END TRY BEGIN CATCH SELECT XACT_STATE() AS XactState, ERROR_NUMBER() AS ErrorNumber "
            "END CATCH";
        const std::string u = AsciiUpper(normalized);
        if (!u.starts_with(head) || !u.ends_with(AsciiUpper(tail)) ||
            u.size() <= head.size() + tail.size()) {
          return false;
        }
        const std::string body =
            normalized.substr(head.size(), normalized.size() - head.size() - tail.size());
        try {
          RunAtomically(db, [&] { return RunStatement(db, body); });
          result = SimResult{};
        } catch (const SimError& e) {
          SyncTransaction(db);
          if (ReachOf(e) == ErrorReach::Batch) {
            throw;
          }
          if (ReachOf(e) == ErrorReach::Transaction && db.Session().tranCount > 0) {
            db.Session().uncommittable = true;
          }
          result.columns = {"XactState", "ErrorNumber"};
          result.rows = {{Variant(std::int64_t{XactState(db)}), Variant(std::int64_t{e.Number()})}};
        }
        return true;
      });
}

} // namespace zsim

// Batch control forms: a batch that runs its statements as one transaction inside TRY/CATCH
// and, on any error, rolls back and raises the error again. The statements inside are routed
// as a batch of their own; the server's behaviour is what the simulator carries out: an error
// inside (a trigger's error that leaves the transaction open included) goes to the CATCH
// block, XACT_STATE() is not 0 there, everything inside is rolled back, and the re-raised
// error carries the original number in its text.
#include "sim/SimForms.h"
#include "sim/SimRouter.h"

#include <cctype>
#include <regex>

namespace zsim {

namespace {

std::string upper(std::string s) {
  for (char& c : s) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return s;
}

} // namespace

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
    const std::string u = upper(normalized);
    const std::size_t catchAt = u.rfind(endTry);
    if (!u.starts_with(head) || catchAt == std::string::npos || catchAt <= head.size() ||
        !std::regex_match(normalized.begin() + static_cast<std::ptrdiff_t>(catchAt + endTry.size()),
                          normalized.end(), catchBlock)) {
      return false;
    }
    const std::string body = normalized.substr(head.size(), catchAt - head.size());
    db.Exec("SAVEPOINT sim_try");
    try {
      result = RunStatement(db, body);
    } catch (const SimError& e) {
      db.RollbackToSavepoint("sim_try");
      throw SimError("Msg " + std::to_string(e.Number()) + ": " + e.what());
    } catch (...) {
      db.RollbackToSavepoint("sim_try");
      throw;
    }
    db.Exec("RELEASE sim_try");
    return true;
  });
}

} // namespace zsim

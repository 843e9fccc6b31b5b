// Batch control forms: a batch that runs its statements as one transaction inside TRY/CATCH
// and, on any error, rolls back and raises the error again. The statements inside are routed
// as a batch of their own; the server's behaviour is what the simulator carries out: an error
// inside (a trigger's error that leaves the transaction open included) goes to the CATCH
// block, XACT_STATE() is not 0 there, everything inside is rolled back, and the re-raised
// error carries the original number in its text.
#include "sim/SimForms.h"
#include "sim/SimRouter.h"

#include <regex>

namespace zsim {

void AddBatchForms(FormCatalogue& forms) {
  forms.AddMatcher("TryCatchTransaction", [](SimConnection& db, const std::string& normalized,
                                             SimResult& result) {
    // The CATCH block: roll back what is open, then re-raise the error with its number in the
    // text through RAISERROR (servers before THROW), the message passed as an argument.
    static const std::regex form(
        R"(BEGIN TRY BEGIN TRANSACTION (.*) COMMIT TRANSACTION END TRY BEGIN CATCH )"
        R"(IF XACT_STATE\(\) ?<> ?0 ROLLBACK TRANSACTION )"
        R"(DECLARE (@\w+) nvarchar\(2048\), (@\w+) int, (@\w+) int )"
        R"(SELECT \2=N'Msg '\+CAST\(ERROR_NUMBER\(\) AS nvarchar\(10\)\)\+N': '\+ERROR_MESSAGE\(\), )"
        R"(\3=CASE WHEN ERROR_SEVERITY\(\)>18 THEN 18 ELSE ERROR_SEVERITY\(\) END, )"
        R"(\4=CASE WHEN ERROR_STATE\(\)<1 THEN 1 ELSE ERROR_STATE\(\) END )"
        R"(RAISERROR\(N'%s', \3, \4, \2\) END CATCH)",
        std::regex::icase);
    std::smatch m;
    if (!std::regex_match(normalized, m, form)) {
      return false;
    }
    db.Exec("SAVEPOINT sim_try");
    try {
      result = RunStatement(db, m[1].str());
    } catch (const SimError& e) {
      db.Exec("ROLLBACK TO sim_try");
      db.Exec("RELEASE sim_try");
      throw SimError("Msg " + std::to_string(e.Number()) + ": " + e.what());
    }
    db.Exec("RELEASE sim_try");
    return true;
  });
}

} // namespace zsim

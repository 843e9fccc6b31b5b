// The statement router takes statements of any length the server takes (a literal of a
// megabyte included) through every kind of form, and the batch form reports the error of the
// statement that failed inside it, however that error ended the transaction.
#include "sim/HostStatements.h"

#include "sim/SimHost.h"
#include "sim/SimRouter.h"

#include <sqlite3.h>

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace simtest;
using ::testing::HasSubstr;

namespace {

// A batch as one transaction inside TRY/CATCH that rolls back and re-raises on any error.
std::string InTryCatch(const std::string& batch) {
  return "BEGIN TRY\rBEGIN TRANSACTION\r" + batch +
         "\rCOMMIT TRANSACTION\rEND TRY\rBEGIN CATCH\r"
         "IF XACT_STATE() <> 0 ROLLBACK TRANSACTION\r"
         "DECLARE @Text nvarchar(2048), @Severity int, @State int\r"
         "SELECT @Text=N'Msg '+CAST(ERROR_NUMBER() AS nvarchar(10))+N': '+ERROR_MESSAGE(), "
         "@Severity=CASE WHEN ERROR_SEVERITY()>18 THEN 18 ELSE ERROR_SEVERITY() END, "
         "@State=CASE WHEN ERROR_STATE()<1 THEN 1 ELSE ERROR_STATE() END\r"
         "RAISERROR(N'%s', @Severity, @State, @Text)\rEND CATCH\r";
}

std::string RenameOrganisation(const std::string& name) {
  return "UPDATE TabCisOrg SET Nazev=" + N(name) + " WHERE ID=1";
}

const std::string kOrganisationName = "SELECT Nazev FROM TabCisOrg WHERE ID=1";

std::string Failure(zsim::SimHost& host, const std::string& sql) {
  try {
    host.Run(sql);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

struct LongTextCase {
  const char* form;
  // The statement that takes the text, the statement that reads it back and the value read.
  std::function<std::string(const std::string& text)> store;
  std::function<std::string(const std::string& text)> read;
  std::function<std::string(const std::string& text)> expected;
  std::size_t column = 0;
};

TEST(SimRouterTest, LiteralsOfTenKilobytesAndAMegabyteAreRoutedWhole) {
  const auto same = [](const std::string& text) { return text; };
  const std::vector<LongTextCase> cases = {
      {"template with {N}",
       [](const std::string& text) {
         return "IF EXISTS(SELECT*FROM TabVelikostEditOkna\r"
                "WHERE LoginName = SUSER_SNAME() AND FormIdent = " +
                N(text) +
                ")\rUPDATE TabVelikostEditOkna SET\r"
                "FormLeft=11,\rFormTop=12,\rFormWidth=13,\rFormHeight=14,\rMaximized=0\r"
                "WHERE LoginName = SUSER_SNAME() AND FormIdent = " +
                N(text) +
                "\rELSE\rINSERT TabVelikostEditOkna(\r"
                "FormIdent, FormLeft, FormTop, FormWidth, FormHeight, Maximized)\r"
                "VALUES(" +
                N(text) + ",11,12,13,14,0)";
       },
       [](const std::string& text) {
         return "SELECT FormLeft,FormTop,FormWidth,FormHeight,Maximized\r"
                "FROM TabVelikostEditOkna\r"
                "WHERE LoginName = SUSER_SNAME() AND FormIdent = " +
                N(text);
       },
       [](const std::string&) { return std::string("11"); }},
      {"record editor's UPDATE", RenameOrganisation,
       [](const std::string&) { return kOrganisationName; }, same},
      {"batch in TRY/CATCH",
       [](const std::string& text) { return InTryCatch(RenameOrganisation(text)); },
       [](const std::string&) { return kOrganisationName; }, same},
      {"script run by USE and EXEC",
       [](const std::string& text) {
         return "USE ZalmorDemo\rEXEC(" + N(RenameOrganisation(text)) + ")";
       },
       [](const std::string&) { return kOrganisationName; }, same},
      {"procedure kept in the catalogue",
       [](const std::string& text) {
         return "CREATE PROCEDURE dbo.sim_Dlouha AS\rSELECT " + N(text);
       },
       [](const std::string&) {
         return std::string("SELECT sys.objects.name, sys.sql_modules.definition FROM sys.objects "
                            "JOIN sys.sql_modules ON sys.objects.object_id = "
                            "sys.sql_modules.object_id WHERE sys.objects.type = 'P' AND "
                            "sys.objects.name IN(N'sim_Dlouha')");
       },
       [](const std::string& text) {
         return "CREATE PROCEDURE dbo.sim_Dlouha AS\rSELECT " + N(text);
       },
       1},
      {"name looked up in the catalogue", [](const std::string&) { return std::string(); },
       [](const std::string& text) {
         return "IF OBJECT_ID(" + N(text) + ", N'P') IS NULL SELECT 0 ELSE SELECT 1";
       },
       [](const std::string&) { return std::string("0"); }},
  };
  for (const std::size_t size : {std::size_t{10 * 1024}, std::size_t{1024 * 1024}}) {
    // A quote among the characters: doubled in the literal, single in the value.
    const std::string text = "O'" + std::string(size, 'x');
    for (const LongTextCase& c : cases) {
      SCOPED_TRACE(std::string(c.form) + ", " + std::to_string(size) + " characters");
      zsim::SimHost host = zsim::SimHost::Fresh();
      host.Db().Insert("TabCisOrg", {{"ID", 1}, {"CisloOrg", 1}, {"Nazev", "Odběratel"}});
      if (const std::string store = c.store(text); !store.empty()) {
        host.Run(store);
      }
      const zsim::SimResult r = host.Run(c.read(text));
      ASSERT_EQ(r.rows.size(), 1u);
      const std::string value = r.rows[0].at(c.column).ToStr();
      EXPECT_EQ(value.size(), c.expected(text).size());
      EXPECT_TRUE(value == c.expected(text));
    }
  }
  // A literal left open to the end is no statement the host knows, and no crash.
  zsim::SimHost host = zsim::SimHost::Fresh();
  EXPECT_THAT(
      Failure(host, "SELECT Nazev FROM TabCisOrg WHERE Nazev = N'" + std::string(1024 * 1024, 'x')),
      HasSubstr("Statement not known to the simulated host"));
}

TEST(SimRouterTest, BatchFormReportsTheFailingStatementsErrorAndLeavesNoTransactionOpen) {
  // RAISE(FAIL) and RAISE(ABORT) leave the transaction open, RAISE(ROLLBACK) ends it.
  for (const char* raise : {"FAIL", "ABORT", "ROLLBACK"}) {
    SCOPED_TRACE(raise);
    zsim::SimHost host = zsim::SimHost::Fresh();
    host.Db().Insert("TabCisOrg", {{"ID", 1}, {"CisloOrg", 1}, {"Nazev", "Odběratel"}});
    host.Db().Exec(std::string("CREATE TRIGGER refuse BEFORE UPDATE ON TabCisOrg BEGIN SELECT "
                               "RAISE(") +
                   raise + ", 'refused'); END");

    EXPECT_EQ(Failure(host, InTryCatch(RenameOrganisation("Nový"))), "Msg 50000: refused");
    EXPECT_EQ(host.Run(kOrganisationName).rows.at(0).at(0).ToStr(), "Odběratel");
    EXPECT_NE(sqlite3_get_autocommit(host.Db().Handle()), 0) << "a transaction was left open";

    // The next batch runs as if nothing had happened.
    host.Db().Exec("DROP TRIGGER refuse");
    host.Run(InTryCatch(RenameOrganisation("Nový")));
    EXPECT_EQ(host.Run(kOrganisationName).rows.at(0).at(0).ToStr(), "Nový");
  }
}

} // namespace

// The simulated server refuses what SQL Server refuses, with its error numbers, and accepts
// what it accepts: ALTER TABLE under dependent objects (ALTER TABLE, "Remarks" on ALTER
// COLUMN and DROP COLUMN), clustered indexes (CREATE INDEX: one clustered index per table, a
// primary key clustered by default), keys referenced by foreign keys, defaults of identity
// columns, identifier lengths (Database identifiers), names already taken, and CREATE
// PROCEDURE/FUNCTION/TRIGGER/VIEW first in their batch.
#include "hostapi/Zalmor.h"
#include "sim/SimCatalog.h"
#include "sim/SimHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace {

using testing::HasSubstr;

// The outcome of one statement: "ok" (or the one value it selects), or the server's number
// and text.
std::string Outcome(zsim::SimHost& host, const std::string& sql) {
  try {
    const zsim::SimResult r = host.Run(sql);
    if (r.rows.size() == 1 && r.rows[0].size() == 1) {
      return r.rows[0][0].ToStr();
    }
    return "ok";
  } catch (const zsim::SimError& e) {
    return std::to_string(e.Number()) + " " + e.what();
  }
}

class SimServerRules : public testing::Test {
protected:
  SimServerRules() {
    host.Run("CREATE TABLE dbo.Tabx_R(\r\nID INT IDENTITY NOT NULL,\r\nKod NVARCHAR(10) NULL,\r\n"
             "Nazev NVARCHAR(40) NULL,\r\n"
             "Stav SMALLINT NOT NULL CONSTRAINT DF__Tabx_R__Stav DEFAULT 0,\r\n"
             "Cena NUMERIC(19,6) NULL,\r\nMnozstvi NUMERIC(19,6) NULL,\r\n"
             "Poznamka NVARCHAR(20) NULL,\r\nCelkem AS Mnozstvi * 2,\r\n"
             "CONSTRAINT PK__Tabx_R__ID PRIMARY KEY(ID),\r\n"
             "CONSTRAINT UQ__Tabx_R__Kod UNIQUE(Kod),\r\n"
             "CONSTRAINT CK__Tabx_R__Cena CHECK (Cena BETWEEN 0 AND 1000))");
    host.Run("CREATE INDEX IX__Tabx_R__Nazev ON Tabx_R(Nazev)");
    host.Run("CREATE TABLE dbo.Tabx_R2(ID INT IDENTITY NOT NULL, IDR INT NULL,\r\n"
             "CONSTRAINT FK__Tabx_R2__IDR FOREIGN KEY (IDR) REFERENCES Tabx_R (ID))");
  }

  zsim::SimHost host = zsim::SimHost::Fresh();
};

TEST_F(SimServerRules, RefusesWhatTheServerRefusesWithItsNumbers) {
  const std::string dlouhy(129, 'N');
  const std::pair<std::string, std::string> pripady[] = {
      // ALTER COLUMN under a CHECK, a DEFAULT (type changed), an index (column shortened), a
      // UNIQUE and a PRIMARY KEY, a FOREIGN KEY either way, a computed column
      {"ALTER TABLE Tabx_R ALTER COLUMN Cena NUMERIC(19,2) NULL",
       "5074 The object 'CK__Tabx_R__Cena' is dependent on column 'Cena'.\n"
       "ALTER TABLE ALTER COLUMN Cena failed because one or more objects access this column."},
      {"ALTER TABLE Tabx_R ALTER COLUMN Stav INT NOT NULL",
       "5074 The object 'DF__Tabx_R__Stav' is dependent on column 'Stav'.\n"
       "ALTER TABLE ALTER COLUMN Stav failed because one or more objects access this column."},
      {"ALTER TABLE Tabx_R ALTER COLUMN Nazev NVARCHAR(20) NULL",
       "5074 The index 'IX__Tabx_R__Nazev' is dependent on column 'Nazev'.\n"
       "ALTER TABLE ALTER COLUMN Nazev failed because one or more objects access this column."},
      {"ALTER TABLE Tabx_R ALTER COLUMN Kod INT NULL",
       "5074 The object 'UQ__Tabx_R__Kod' is dependent on column 'Kod'.\n"
       "ALTER TABLE ALTER COLUMN Kod failed because one or more objects access this column."},
      {"ALTER TABLE Tabx_R ALTER COLUMN ID BIGINT NOT NULL",
       "5074 The object 'PK__Tabx_R__ID' is dependent on column 'ID'.\n"
       "The object 'FK__Tabx_R2__IDR' is dependent on column 'ID'.\n"
       "ALTER TABLE ALTER COLUMN ID failed because one or more objects access this column."},
      {"ALTER TABLE Tabx_R2 ALTER COLUMN IDR BIGINT NULL",
       "5074 The object 'FK__Tabx_R2__IDR' is dependent on column 'IDR'.\n"
       "ALTER TABLE ALTER COLUMN IDR failed because one or more objects access this column."},
      {"ALTER TABLE Tabx_R ALTER COLUMN Mnozstvi NUMERIC(19,2) NULL",
       "5074 The column 'Celkem' is dependent on column 'Mnozstvi'.\n"
       "ALTER TABLE ALTER COLUMN Mnozstvi failed because one or more objects access this "
       "column."},
      {"ALTER TABLE Tabx_R ALTER COLUMN ID INT IDENTITY(1,1) NOT NULL",
       "156 Incorrect syntax near the keyword 'IDENTITY'."},
      {"ALTER TABLE Tabx_R ALTER COLUMN Celkem INT NULL",
       "4928 Cannot alter column 'Celkem' because it is 'COMPUTED'."},
      {"ALTER TABLE Tabx_R DROP COLUMN Cena",
       "5074 The object 'CK__Tabx_R__Cena' is dependent on column 'Cena'.\n"
       "ALTER TABLE DROP COLUMN Cena failed because one or more objects access this column."},
      // the primary key is the clustered index
      {"CREATE CLUSTERED INDEX IX__Tabx_R__Stav ON Tabx_R(Stav)",
       "1902 Cannot create more than one clustered index on table 'dbo.Tabx_R'. Drop the "
       "existing clustered index 'PK__Tabx_R__ID' before creating another."},
      {"ALTER TABLE Tabx_R DROP CONSTRAINT PK__Tabx_R__ID",
       "3725 The constraint 'PK__Tabx_R__ID' is being referenced by table 'Tabx_R2', foreign key "
       "constraint 'FK__Tabx_R2__IDR'.\nCould not drop constraint. See previous errors."},
      {"ALTER TABLE Tabx_R ADD CONSTRAINT DF__Tabx_R__ID DEFAULT 0 FOR ID",
       "1754 Defaults cannot be created on columns with an IDENTITY attribute. Table 'Tabx_R', "
       "column 'ID'.\nCould not create constraint or index. See previous errors."},
      {"CREATE TABLE dbo.Tabx_" + dlouhy + "(ID INT NOT NULL)",
       "103 The identifier that starts with 'Tabx_" + dlouhy.substr(0, 123) +
           "' is too long. Maximum length is 128."},
      {"ALTER TABLE Tabx_R ADD CONSTRAINT CK__Tabx_R__Cena CHECK (Cena > 0)",
       "2714 There is already an object named 'CK__Tabx_R__Cena' in the database.\nCould not "
       "create constraint or index. See previous errors."},
      {"CREATE TABLE dbo.Tabx_R(ID INT NOT NULL)",
       "2714 There is already an object named 'Tabx_R' in the database."},
      {"SET NOCOUNT ON\r\nCREATE PROCEDURE dbo.ep_RX\r\nAS\r\nSELECT 1",
       "111 'CREATE/ALTER PROCEDURE' must be the first statement in a query batch."},
      {"IF 1 = 1 SELECT 1\r\nCREATE TRIGGER Tabx_R_U ON Tabx_R FOR UPDATE AS RETURN",
       "111 'CREATE TRIGGER' must be the first statement in a query batch."},
      // and accepts what the server accepts
      {"ALTER TABLE Tabx_R ALTER COLUMN Nazev NVARCHAR(80) NULL", "ok"},
      {"ALTER TABLE Tabx_R ALTER COLUMN Kod NVARCHAR(20) NULL", "ok"},
      {"ALTER TABLE Tabx_R ALTER COLUMN Stav SMALLINT NULL", "ok"},
      {"ALTER TABLE Tabx_R ALTER COLUMN Poznamka NVARCHAR(50) NOT NULL", "ok"},
      {"CREATE NONCLUSTERED INDEX IX__Tabx_R__Stav ON Tabx_R(Stav)", "ok"},
      {"CREATE PROCEDURE dbo.ep_RY\r\nAS\r\nSELECT 1", "ok"},
  };
  for (const auto& [sql, vysledek] : pripady) {
    EXPECT_EQ(Outcome(host, sql), vysledek) << sql;
  }
}

} // namespace

// The host's procedures live in the host database: after USE of another database a call
// fails as on the server (EXECUTE: "Could not find stored procedure"), while that
// database's own procedures and the system's are found.
TEST(SimServerHostProcedures, LiveInTheHostDatabaseOnly) {
  zsim::SimHost host = zsim::SimHost::Fresh();
  zsim::AddSimDatabase(host.Db(), "ZalmorArchiv");
  host.AddProcedure("dbo.ep_Presmeruj", "{00000000-0000-0000-0000-000000000001}", "Cil");
  const std::pair<std::string, std::string> pripady[] = {
      {"EXEC dbo.hp_ZapisDoZurnalu 1,2,N'v domovske'", "ok"},
      {"EXEC dbo.ep_Presmeruj", "ok"},
      {"IF OBJECT_ID(N'dbo.hp_ZapisDoZurnalu', N'P') IS NULL SELECT 0 ELSE SELECT 1", "1"},
      {"USE [ZalmorArchiv]", "ok"},
      {"EXEC dbo.hp_ZapisDoZurnalu 1,2,N'v archivu'",
       "2812 Could not find stored procedure 'dbo.hp_ZapisDoZurnalu'."},
      {"EXEC dbo.ep_Presmeruj", "2812 Could not find stored procedure 'dbo.ep_Presmeruj'."},
      {"IF OBJECT_ID(N'dbo.hp_ZapisDoZurnalu', N'P') IS NULL SELECT 0 ELSE SELECT 1", "0"},
      {"DECLARE @Cislo INT\r\nEXEC @Cislo = [dbo].[hp_NajdiPrvniVolny] N'T',N'C',1,9,'',1,1",
       "2812 Could not find stored procedure '[dbo].[hp_NajdiPrvniVolny]'."},
      {"CREATE PROCEDURE dbo.ep_Archivni\r\nAS\r\nEXEC dbo.hp_ZapisDoZurnalu 1,2,N'pozdeji'", "ok"},
      {"USE [ZalmorDemo]", "ok"},
      {"EXEC dbo.hp_ZapisDoZurnalu 1,2,N'zpet doma'", "ok"},
  };
  for (const auto& [sql, vysledek] : pripady) {
    EXPECT_EQ(Outcome(host, sql), vysledek) << sql;
  }
  EXPECT_EQ(host.Db().Query("SELECT COUNT(*) FROM TabZurnal").rows[0][0].AsInteger(), 2);
}

// A database with a case-sensitive collation compares the names of its objects to the letter;
// a server with one does so for variables, GOTO labels and cursors (Collation and Unicode
// support: "Identifiers"). Both are kept in the database file, so every connection sees them.
TEST(SimServerCollation, CaseSensitiveDatabaseAndServerCompareNamesToTheLetter) {
  zsim::SimHost host = zsim::SimHost::Fresh();
  zsim::SetCollations(host.Db(), true, true);
  zsim::SimHost druhy(host.Db().Database());
  const std::pair<std::string, std::string> pripady[] = {
      {"CREATE TABLE dbo.Tabx_C(ID INT NOT NULL, Kod NVARCHAR(10) NULL)", "ok"},
      {"ALTER TABLE TABX_C ADD Nazev NVARCHAR(10) NULL", "208 Invalid object name 'TABX_C'."},
      {"ALTER TABLE Tabx_C ADD CONSTRAINT CK__Tabx_C__Kod CHECK (KOD <> '')",
       "207 Invalid column name 'KOD'."},
      {"ALTER TABLE Tabx_C ADD CONSTRAINT CK__Tabx_C__Kod CHECK (Kod <> '')", "ok"},
      {"ALTER TABLE Tabx_C DROP CONSTRAINT ck__Tabx_C__Kod",
       "3728 'ck__Tabx_C__Kod' is not a constraint.\nCould not drop constraint. See previous "
       "errors."},
      {"SELECT name FROM sysobjects WHERE name IN(N'TABX_C') AND xtype='U'", "ok"},
      {"SELECT name FROM sysobjects WHERE name IN(N'Tabx_C') AND xtype='U'", "Tabx_C"},
      {"DECLARE @Pocet INT\rSET @pocet = 1", "137 Must declare the scalar variable \"@pocet\"."},
      {"IF @@ERROR<>0 GOTO CHYBA\rSELECT 1\rChyba:\rROLLBACK",
       "133 A GOTO statement references the label 'CHYBA' but the label has not been declared."},
      {"DECLARE Trig CURSOR LOCAL FOR SELECT 1\rOPEN TRIG",
       "16916 A cursor with the name 'TRIG' does not exist."},
      {"DECLARE Trig CURSOR LOCAL FOR SELECT 1\rOPEN Trig\rFETCH NEXT FROM trig",
       "16916 A cursor with the name 'trig' does not exist."},
      {"DECLARE Trig CURSOR LOCAL FOR SELECT 1\rOPEN Trig\rFETCH tRIG INTO @x",
       "16916 A cursor with the name 'tRIG' does not exist."},
  };
  for (const auto& [sql, vysledek] : pripady) {
    EXPECT_EQ(Outcome(druhy, sql), vysledek) << sql;
  }
  // The same names on a server and a database that ignore case.
  zsim::SimHost bezny = zsim::SimHost::Fresh();
  EXPECT_EQ(Outcome(bezny, "CREATE TABLE dbo.Tabx_C(ID INT NOT NULL, Kod NVARCHAR(10) NULL)"),
            "ok");
  EXPECT_EQ(Outcome(bezny, "ALTER TABLE TABX_C ADD CONSTRAINT CK__Tabx_C__Kod CHECK (KOD <> '')"),
            "ok");
  EXPECT_THAT(Outcome(bezny, "DECLARE Trig CURSOR LOCAL FOR SELECT 1\rOPEN TRIG"),
              HasSubstr("Statement not known"));
}

// --trace-sql: every statement the plugin sends, the database it ran in and its outcome, one
// JSON line each.
TEST(SimServerTrace, EveryStatementWithItsDatabaseAndOutcomeAsAJsonLine) {
  zsim::SimHost host = zsim::SimHost::Fresh();
  zsim::AddSimDatabase(host.Db(), "ZalmorArchiv");
  std::ostringstream stopa;
  host.traceSql = &stopa;
  plg::Zalmor zalmor(&host);
  zalmor.ExecSQL("USE [ZalmorArchiv]");
  zalmor.ExecSQL("CREATE TABLE dbo.Tabx_T(ID INT NOT NULL)");
  EXPECT_ANY_THROW(zalmor.ExecSQL("EXEC dbo.hp_ZapisDoZurnalu 1,2,N'č'"));
  zalmor.OpenSQL("SELECT name FROM sysobjects WHERE name IN(N'Tabx_T') AND xtype='U'");
  host.FailStatement(1);
  EXPECT_ANY_THROW(zalmor.ExecSQL("USE [ZalmorDemo]"));

  std::vector<nlohmann::ordered_json> radky;
  std::istringstream vstup(stopa.str());
  for (std::string radek; std::getline(vstup, radek);) {
    radky.push_back(nlohmann::ordered_json::parse(radek));
  }
  const auto ok = [](const char* call, const char* db, const char* sql) {
    return nlohmann::ordered_json{
        {"call", call}, {"database", db}, {"statement", sql}, {"outcome", "ok"}};
  };
  const auto chyba = [](const char* call, const char* db, const char* sql, int cislo,
                        const std::string& text) {
    return nlohmann::ordered_json{{"call", call},       {"database", db},  {"statement", sql},
                                  {"outcome", "error"}, {"number", cislo}, {"message", text}};
  };
  EXPECT_THAT(radky, testing::ElementsAre(
                         ok("ExecSQL", "ZalmorDemo", "USE [ZalmorArchiv]"),
                         ok("ExecSQL", "ZalmorArchiv", "CREATE TABLE dbo.Tabx_T(ID INT NOT NULL)"),
                         chyba("ExecSQL", "ZalmorArchiv", "EXEC dbo.hp_ZapisDoZurnalu 1,2,N'č'",
                               2812, "Could not find stored procedure 'dbo.hp_ZapisDoZurnalu'."),
                         ok("OpenSQL", "ZalmorArchiv",
                            "SELECT name FROM sysobjects WHERE name IN(N'Tabx_T') AND xtype='U'"),
                         chyba("ExecSQL", "ZalmorArchiv", "USE [ZalmorDemo]", 50000,
                               zsim::SimHost::InjectedErrorText(1))));
}

// The DDL the simulated server carries out on its catalogue: what it changes, and what it
// refuses with the server's text.
#include "sim/SimCatalog.h"
#include "sim/SimHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

TEST(SimCatalogDdl, StatementsTheServerRefusesFailWithItsText) {
  zsim::SimHost host = zsim::SimHost::Fresh();
  host.Run("CREATE TABLE dbo.Tabx_K(\r\nID INT IDENTITY NOT NULL,\r\nKod NVARCHAR(10) NULL,\r\n"
           "Pocet NUMERIC(19,6) NOT NULL CONSTRAINT DF__Tabx_K__Pocet DEFAULT 0,\r\n"
           "Dvakrat AS Pocet * 2,\r\nCONSTRAINT PK__Tabx_K__ID PRIMARY KEY(ID))");
  // The server's refusals and an unknown statement carry their texts.
  const std::pair<const char*, const char*> chyby[] = {
      {"CREATE TABLE dbo.Tabx_K(ID INT NOT NULL)", "There is already an object named 'Tabx_K'"},
      {"ALTER TABLE Tabx_K DROP COLUMN Pocet", "The object 'DF__Tabx_K__Pocet' is dependent on"},
      {"ALTER TABLE Tabx_K DROP CONSTRAINT CK__Nic", "'CK__Nic' is not a constraint."},
      {"ALTER TABLE Tabx_K ADD CONSTRAINT FK__Tabx_K__Kod FOREIGN KEY (Kod) REFERENCES Tabx_K "
       "(Kod)",
       "There are no primary or candidate keys in the referenced table 'Tabx_K'"},
      {"USE [Nikde]", "Database 'Nikde' does not exist."},
      {"DROP TABLE Tabx_K", "Statement not known to the simulated host: DROP TABLE Tabx_K"},
  };
  for (const auto& [sql, chyba] : chyby) {
    try {
      host.Run(sql);
      ADD_FAILURE() << "accepted: " << sql;
    } catch (const zsim::SimError& e) {
      EXPECT_THAT(e.what(), HasSubstr(chyba)) << sql;
    }
  }
}

// syscolumns.collation: a text column keeps the collation its definition names, else gets
// the database's default; ALTER COLUMN without COLLATE gives the default again, whatever the
// column had. Other columns have none.
TEST(SimCatalogDdl, TextColumnsKeepTheirCollationUntilAlterColumnNamesAnother) {
  zsim::SimHost host = zsim::SimHost::Fresh();
  host.Run("CREATE TABLE dbo.Tabx_K(\r\nID INT NOT NULL,\r\nKod NVARCHAR(10) NULL,\r\n"
           "Jmeno NVARCHAR(20) COLLATE Latin1_General_CS_AS NOT NULL,\r\nPoznamka VARCHAR(20) "
           "COLLATE Latin1_General_BIN NULL)");
  auto kolace = [&host] {
    std::vector<std::string> radky;
    for (const auto& row :
         host.Run("SELECT sysobjects.name, syscolumns.name, systypes.name, "
                  "COLUMNPROPERTY(sysobjects.id,syscolumns.name,'IsIdentity'), "
                  "syscolumns.isnullable, syscolumns.prec, syscolumns.xprec, syscolumns.scale, "
                  "syscolumns.collation FROM sysobjects JOIN syscolumns ON "
                  "sysobjects.id=syscolumns.id JOIN systypes ON "
                  "syscolumns.xusertype=systypes.xusertype WHERE syscolumns.iscomputed=0 and "
                  "sysobjects.xtype='U' AND sysobjects.name IN(N'Tabx_K') ORDER BY "
                  "sysobjects.name")
             .rows) {
      radky.push_back(row[1].ToStr() + ":" +
                      (row[8].IsNull() ? std::string("NULL") : row[8].ToStr()));
    }
    return radky;
  };
  EXPECT_THAT(kolace(), ElementsAre("ID:NULL", "Kod:Czech_CI_AS", "Jmeno:Latin1_General_CS_AS",
                                    "Poznamka:Latin1_General_BIN"));
  host.Run("ALTER TABLE Tabx_K ALTER COLUMN Jmeno NVARCHAR(30) NOT NULL");
  host.Run("ALTER TABLE Tabx_K ALTER COLUMN Kod NVARCHAR(10) COLLATE Latin1_General_CI_AI NULL");
  host.Run("ALTER TABLE Tabx_K ALTER COLUMN Poznamka VARCHAR(40) COLLATE Latin1_General_BIN NULL");
  EXPECT_THAT(kolace(), ElementsAre("ID:NULL", "Kod:Latin1_General_CI_AI", "Jmeno:Czech_CI_AS",
                                    "Poznamka:Latin1_General_BIN"));
  // A case-sensitive database has a case-sensitive default.
  zsim::SetCollations(host.Db(), true, false);
  host.Run("ALTER TABLE Tabx_K ADD Novy NCHAR(5) NULL");
  EXPECT_EQ(kolace().back(), "Novy:Czech_CS_AS");
}

} // namespace

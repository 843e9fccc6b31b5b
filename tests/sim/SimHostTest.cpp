// The simulated host answers every statement form of the host contract on a small fixture
// database, through the same COM interface the plugin uses.
#include "sim/HostStatements.h"

#include "hostapi/Zalmor.h"
#include "platform/exceptions.h"
#include "sim/SimHost.h"
#include "sim/SimRouter.h"
#include "sim/SimSchema.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace simtest;
using plg::Variant;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// Own organisation, one customer, a contract with two lines and call-offs, a delivery note with
// two contract lines and one loose line, loose pallets, a box pallet with two boxes.
void AddFixture(zsim::SimConnection& db) {
  // A host whose extension tables already carry the EDI columns.
  db.Exec("CREATE TABLE TabCisOrg_EXT(ID INT PRIMARY KEY, _EDIFV_NumMsg INT, "
          "_EDIIdentifikatorDodavatele NVARCHAR(35) COLLATE NOCASE, "
          "_TypExportuDodacihoListu NVARCHAR(35) COLLATE NOCASE, "
          "_EDIIdentifikatorOdberatele NVARCHAR(35) COLLATE NOCASE, "
          "_EDIFV_DirectoryMsg VARCHAR(100) COLLATE NOCASE, "
          "_EDIFV_PrefixSouboru VARCHAR(30) COLLATE NOCASE, "
          "_EDIFV_PriponaSouboru VARCHAR(10) COLLATE NOCASE)");
  // The extension row of document 1 exists here but has no _DatumExpEDI. The header therefore
  // reads it as NULL until the bookkeeping script sets the date.
  db.Exec("CREATE TABLE TabDokladyZbozi_EXT(ID INT PRIMARY KEY, "
          "_CarriersReference NVARCHAR(35) COLLATE NOCASE, _DatumExpEDI DATETIME, "
          "_HrubaHmotnost NUMERIC(19,6), _KodDopravy NVARCHAR(3) COLLATE NOCASE, "
          "_KodPrepravce NVARCHAR(17) COLLATE NOCASE, _Objem NUMERIC(19,6))");
  // The row with CisloOrg 0 is the organisation the header reports as JmenoVlastniOrg. The row
  // with CisloOrg 1 is the customer that both documents point to.
  db.Insert("TabCisOrg", {{"ID", 100}, {"CisloOrg", 0}, {"Nazev", "Kelbar s.r.o."}});
  db.Insert("TabCisOrg", {{"ID", 101}, {"CisloOrg", 1}, {"Nazev", "Odběratel a.s."}});
  // Only the customer has an extension row. Its identifiers, directory and counter 7 come back as
  // OdetteIDOdb, OdetteIDDod, Directory and NumMsg in the header. _TypExportuDodacihoListu is left
  // unset.
  db.Insert("TabCisOrg_EXT", {{"ID", 101},
                              {"_EDIIdentifikatorOdberatele", "ODB1"},
                              {"_EDIIdentifikatorDodavatele", "DOD1"},
                              {"_EDIFV_DirectoryMsg", "/tmp/edi/"},
                              {"_EDIFV_NumMsg", 7}});
  db.Insert("TabKmenZbozi", {{"ID", 300},
                             {"SkupZbo", "100"},
                             {"RegCis", "A1"},
                             {"CisloZbozi", "100A1"},
                             {"Nazev2", "Díl A"}});
  db.Insert("TabKmenZbozi", {{"ID", 301},
                             {"SkupZbo", "100"},
                             {"RegCis", "B1"},
                             {"CisloZbozi", "100B1"},
                             {"Nazev2", "Díl B"}});
  db.Insert("TabStavSkladu", {{"ID", 400}, {"IDKmenZbozi", 300}});
  db.Insert("TabStavSkladu", {{"ID", 401}, {"IDKmenZbozi", 301}});
  // Document 10 is the contract. Its TabParKontr row supplies the header's ExtMistoUrceni,
  // ExtCisloKontraktu and ExtCisloVlastOrg, and its extension row is where the carrier's reference
  // is taken from when document 1 has none.
  db.Insert("TabDokladyZbozi", {{"ID", 10}, {"DruhPohybuZbo", 11}, {"CisloOrg", 1}});
  db.Insert("TabParKontr", {{"ID", 1},
                            {"IDDoklad", 10},
                            {"ExtMistoUrceni", "MU1"},
                            {"ExtCisloKontraktu", "K-1"},
                            {"ExtCisloVlastOrg", "V-1"}});
  db.Insert("TabPohybyZbozi", {{"ID", 20}, {"IDDoklad", 10}, {"IDZboSklad", 400}});
  db.Insert("TabPohybyZbozi", {{"ID", 21}, {"IDDoklad", 10}, {"IDZboSklad", 401}});
  db.Insert("TabParPolKontr", {{"ID", 1}, {"IDPolozka", 20}, {"ExtCisloZbozi", "EXT-A"}});
  // The apostrophe in O'NEIL makes every statement that quotes this part number through N() double
  // it.
  db.Insert("TabParPolKontr", {{"ID", 2}, {"IDPolozka", 21}, {"ExtCisloZbozi", "O'NEIL"}});
  // Of the three call-offs, 51 has an empty unloading place and 52 is inactive.
  // UnloadingPlacesQuery(1) therefore lists only "Brána 1".
  db.Insert("TabOdvolavky", {{"ID", 50}, {"IDPolKontraktu", 20}, {"MistoVykladky", "Brána 1"}});
  db.Insert("TabOdvolavky", {{"ID", 51}, {"IDPolKontraktu", 21}, {"MistoVykladky", ""}});
  db.Insert("TabOdvolavky",
            {{"ID", 52}, {"IDPolKontraktu", 21}, {"MistoVykladky", "X"}, {"Aktivni", 0}});
  // Document 1 (kind 2) is the delivery note the header reports; its ParovaciZnak DL2500123 comes
  // back as ParovaciZnak8 DL500123. Document 2 (kind 1) is marked too but gives no header row.
  db.Insert("TabDokladyZbozi",
            {{"ID", 1}, {"DruhPohybuZbo", 2}, {"CisloOrg", 1}, {"ParovaciZnak", "DL2500123"}});
  db.Insert("TabDokladyZbozi_EXT", {{"ID", 1}, {"_HrubaHmotnost", 1234.5}});
  db.Insert("TabDokladyZbozi", {{"ID", 2}, {"DruhPohybuZbo", 1}, {"CisloOrg", 1}});
  // A nonzero source fills IDPrikaz and sets TypVyrobnihoDokladu to 7, tying the line to a
  // contract line. Zero leaves both NULL, which is a line with no contract behind it. RegCis
  // follows the stock row: 400 gives A1, anything else B1.
  auto line = [&](int id, int source, int stock, double qty, double weight, int order) {
    db.Insert("TabPohybyZbozi", {{"ID", id},
                                 {"IDDoklad", 1},
                                 {"IDPrikaz", source ? Variant(source) : Variant::Null()},
                                 {"TypVyrobnihoDokladu", source ? Variant(7) : Variant::Null()},
                                 {"IDZboSklad", stock},
                                 {"SkupZbo", "100"},
                                 {"RegCis", stock == 400 ? "A1" : "B1"},
                                 {"Mnozstvi", qty},
                                 {"hmotnost", weight},
                                 {"Poradi", order}});
  };
  line(30, 20, 400, 12.5, 10, 1);
  line(31, 21, 401, 200, 5, 2);
  line(32, 0, 400, 1, 100, 3);
  // Each pallet records its line, its description, the quantity it holds and its label number
  // (PoradoveCisloRok), which the label queries return.
  auto pallet = [&](int id, int lineId, const char* popis, double qty, int label) {
    db.Insert("Tabx_NorvPalety", {{"ID", id},
                                  {"IdPolozky", lineId},
                                  {"Popis", popis},
                                  {"Mnozstvo", qty},
                                  {"PoradoveCisloRok", label}});
  };
  pallet(60, 30, "EUR", 40, 1001);
  pallet(61, 30, "EUR", 40, 1002);
  pallet(62, 30, "EUR", 20, 1003);
  // Pallet 63 holds the boxes below, so it shows up in the box-pallet query and not among the
  // loose pallets.
  pallet(63, 31, "GLT", 200, 1004);
  // The box labels are computed as 2001 + box - 70: box 70 gets 2001 and box 71 gets 2002.
  for (int box : {70, 71}) {
    db.Insert("Tabx_NorvKrabice", {{"ID", box},
                                   {"IdPalety", 63},
                                   {"IdPolozky", 31},
                                   {"Popis", "KLT"},
                                   {"Mnozstvo", 100},
                                   {"PoradoveCisloRok", 2001 + box - 70}});
  }
}

class SimHostTest : public ::testing::Test {
protected:
  // The session clock is fixed before any statement runs. DatumAkt and every date the bookkeeping
  // writes are therefore the same known value.
  SimHostTest() : host(zsim::SimHost::Fresh()), zalmor(&host) {
    host.Session().now = plg::EncodeDateTime({2025, 2, 3, 9, 5, 0, 0});
    AddFixture(host.Db());
  }

  // The statement runs twice. OpenSQL gives the values as the plugin reads them, and host.Run is
  // used only to learn the column count, since the loop reads fields by position. Every value
  // becomes text through ToStr, so a NULL text column compares as "".
  Rows Texts(const std::string& sql) {
    Rows rows;
    plg::ZaQuery q = zalmor.OpenSQL(sql);
    const std::size_t columns = host.Run(sql).columns.size();
    for (; !q.Eof(); q.Next()) {
      std::vector<std::string> row;
      for (std::size_t c = 0; c < columns; ++c) {
        row.push_back(q.Field(static_cast<int>(c)).ToStr());
      }
      rows.push_back(row);
    }
    return rows;
  }

  // The temporary table is created (or emptied) first, then filled by a single batch with one
  // insert line per comma-separated id. For example, "1,2" makes two lines, "1" and "2". The last
  // id has no comma after it, so the end of the string stands in for one.
  void MarkDocuments(const std::string& ids) {
    zalmor.ExecSQL(TempTableStatement("#OznaceneDoklady"));
    std::string batch;
    for (std::size_t start = 0; start < ids.size();) {
      std::size_t comma = ids.find(',', start);
      if (comma == std::string::npos) {
        comma = ids.size();
      }
      batch += TempInsertLine("#OznaceneDoklady", ids.substr(start, comma - start));
      start = comma + 1;
    }
    zalmor.ExecSQL(batch);
  }

  zsim::SimHost host;
  plg::Zalmor zalmor;
};

TEST_F(SimHostTest, InstalledVersionComesFromPluginInfoOrTheNotInstalledDefault) {
  // Before anything is marked installed, the query still returns one row: version 000000000000 and
  // flag 0.
  EXPECT_EQ(Texts(PluginInfoQuery("PlugKelbar25DESADV")), (Rows{{"000000000000", "0"}}));
  host.MarkInstalled("PlugKelbar25DESADV", "020020261102", true);
  EXPECT_EQ(Texts(PluginInfoQuery("PlugKelbar25DESADV")), (Rows{{"020020261102", "1"}}));
  // The second column has no name, so the plugin can read it only by position.
  EXPECT_THAT(host.Run(PluginInfoQuery("PlugKelbar25DESADV")).columns,
              ElementsAre("VerzePluginu", ""));
}

TEST_F(SimHostTest, ExternalCommandGuidAndRedirectionProcedure) {
  // AddExtKom returns the new row's ID. The GUID query answers with the GUID stripped of its
  // braces.
  const int id = host.AddExtKom(18, "{4F49A575-BE02-4ED9-AF8C-61891B689296}", "Export EDI...");
  EXPECT_EQ(Texts(ExtKomGuidQuery(id)), (Rows{{"4F49A575-BE02-4ED9-AF8C-61891B689296"}}));

  // The procedure name is the plugin's prefix followed by the GUID's hex digits without braces or
  // dashes. It does not exist until AddProcedure creates it, whereas hp_ZapisDoZurnalu already
  // exists on a fresh host.
  const std::string proc = "dbo.epx_PlugKelbar25DESADV_4F49A575BE024ED9AF8C61891B689296";
  EXPECT_EQ(Texts(ProcedureExistsQuery(proc)), (Rows{{"0"}}));
  EXPECT_EQ(Texts(ProcedureExistsQuery("dbo.hp_ZapisDoZurnalu")), (Rows{{"1"}}));
  host.AddProcedure(proc, "{4F49A575-BE02-4ED9-AF8C-61891B689296}", "18");
  EXPECT_EQ(Texts(ProcedureExistsQuery(proc)), (Rows{{"1"}}));
  // Executing the procedure returns the two values it was registered with. A procedure that was
  // never added raises an error instead.
  EXPECT_EQ(Texts("EXEC " + proc), (Rows{{"{4F49A575-BE02-4ED9-AF8C-61891B689296}", "18"}}));
  EXPECT_THROW(zalmor.OpenSQL("EXEC dbo.epx_Missing"), plg::EOleException);
}

TEST_F(SimHostTest, UserSettingsLegislationAndDatabaseName) {
  // Only the row whose LoginName matches the session login counts. The second user's languages
  // never show up.
  host.Db().Insert("TabUziv", {{"LoginName", "zalmor"}, {"Jazyk", 1}, {"Jazyk2", 2}});
  host.Db().Insert("TabUziv", {{"LoginName", "jiny"}, {"Jazyk", 5}});
  host.Db().Insert("TabUserCfg", {{"LoginName", "zalmor"}, {"SadaIkonek", 3}});
  host.Db().Insert("TabHGlob", {{"Legislativa", 0}});
  EXPECT_EQ(Texts(kUserLanguages), (Rows{{"1", "2"}}));
  EXPECT_EQ(Texts(IconSetQuery("ZalmorKonfig")), (Rows{{"3"}}));
  // The database name is accepted with or without brackets. Any other database name is an error
  // rather than an empty result.
  EXPECT_EQ(Texts(IconSetQuery("[ZalmorKonfig]")), (Rows{{"3"}}));
  EXPECT_THROW(zalmor.OpenSQL(IconSetQuery("Jina")), plg::EOleException);
  EXPECT_EQ(Texts(kLegislation), (Rows{{"0"}}));
  EXPECT_EQ(Texts(kDatabaseName), (Rows{{"ZalmorDemo"}}));
  // With a login that has no TabUziv row, the language query returns no row rather than failing.
  host.Session().login = "nikdo";
  EXPECT_TRUE(Texts(kUserLanguages).empty());
}

TEST_F(SimHostTest, JournalKeepsAtMost255Characters) {
  // The text is over 300 characters long and contains an apostrophe. The stored Popis is cut to
  // exactly 255 characters with the apostrophe kept, and LoginName comes from the session.
  zalmor.ExecSQL(JournalStatement(1, 2, "PlugKelbar25DESADV - O'Neil " + std::string(300, 'x')));
  const auto rows = host.Db().Query("SELECT Kod1, Kod2, Popis, LoginName FROM TabZurnal").rows;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].AsInteger(), 1);
  EXPECT_EQ(rows[0][1].AsInteger(), 2);
  EXPECT_EQ(rows[0][2].ToStr().size(), 255u);
  EXPECT_TRUE(rows[0][2].ToStr().starts_with("PlugKelbar25DESADV - O'Neil x"));
  EXPECT_EQ(rows[0][3].ToStr(), "zalmor");
}

TEST_F(SimHostTest, ColumnPropertyAndUserBrowseName) {
  EXPECT_EQ(Texts(ColumnExistsQuery("TabUzivAtr", "KonverzeAtr")), (Rows{{"1"}}));
  // The table may carry a schema prefix, and the column name matches regardless of case.
  EXPECT_EQ(Texts(ColumnExistsQuery("dbo.TabCisOrg_EXT", "_edifv_nummsg")), (Rows{{"1"}}));
  EXPECT_EQ(Texts(ColumnExistsQuery("TabUzivAtr", "GenerujVazbu")), (Rows{{"1"}}));
  // An older host without the column.
  zsim::WithoutHostColumn(host.Db(), "TabUzivAtr", "GenerujVazbu");
  // Once the column is removed the answer is 0, and an unknown table gives 0 as well rather than
  // an error.
  EXPECT_EQ(Texts(ColumnExistsQuery("TabUzivAtr", "GenerujVazbu")), (Rows{{"0"}}));
  EXPECT_EQ(Texts(ColumnExistsQuery("TabNeni", "ID")), (Rows{{"0"}}));
  host.Db().Insert("TabObecnyPrehled", {{"Cislo", 5}, {"NazevSys", "hvw_Test"}});
  // Cislo 5 finds its NazevSys. A number with no row gives an empty result.
  EXPECT_EQ(Texts(UserBrowseQuery(5)), (Rows{{"hvw_Test"}}));
  EXPECT_TRUE(Texts(UserBrowseQuery(6)).empty());
}

TEST_F(SimHostTest, TemporaryIdTableIsCreatedFilledEmptiedAndPerConnection) {
  std::string ids;
  for (int i = 1; i <= 60; ++i) {
    ids += (i > 1 ? "," : "") + std::to_string(i);
  }
  // All 60 ids go in one batch. Issuing the create statement again empties the existing table
  // instead of failing.
  MarkDocuments(ids);
  auto count = [&] {
    return host.Db().Query("SELECT COUNT(*) FROM \"#OznaceneDoklady\"").rows[0][0].AsInteger();
  };
  EXPECT_EQ(count(), 60);
  zalmor.ExecSQL(TempTableStatement("#OznaceneDoklady"));
  EXPECT_EQ(count(), 0);

  // Another host instance has its own connection and does not see the table.
  zsim::SimHost other(host.Db().Database());
  plg::Zalmor otherZalmor(&other);
  EXPECT_THROW(otherZalmor.ExecSQL(TempInsertLine("#OznaceneDoklady", "1")), plg::EOleException);
}

TEST_F(SimHostTest, MalformedIdInTheBatchIsRefused) {
  zalmor.ExecSQL(TempTableStatement("#OznaceneDoklady"));
  // An id that is not a plain number makes the whole batch fail, and the text after it is never
  // run, so TabCisOrg survives.
  EXPECT_THROW(zalmor.ExecSQL(TempInsertLine("#OznaceneDoklady", "1);DROP TABLE TabCisOrg;--")),
               plg::EOleException);
  EXPECT_TRUE(host.Db().TableExists("TabCisOrg"));
}

TEST_F(SimHostTest, HeaderQueryGivesOneRowPerChosenDocumentOfKind2Or4) {
  // Both documents are marked, but only document 1 gives a row. The column names and their order
  // are checked exactly.
  MarkDocuments("1,2");
  const zsim::SimResult r = host.Run(kHeaderQuery);
  EXPECT_THAT(r.columns,
              ElementsAre("OdetteIDOdb", "OdetteIDDod", "OdbId", "ParovaciZnak", "ParovaciZnak8",
                          "_DatumExpEDI", "Directory", "DatumAkt", "PrefixSouboru",
                          "PriponaSouboru", "NumMsg", "DatumRealizace", "DatumDodani",
                          "HmotnostNetto", "_HrubaHmotnost", "_Objem", "ExtMistoUrceni",
                          "ExtCisloKontraktu", "ExtCisloVlastOrg", "TestJedenKontraktNaDokladu",
                          "IDDoklad", "JmenoVlastniOrg", "_KodDopravy", "_KodPrepravce",
                          "_TypExportuDodacihoListu", "_CarriersReference"));

  plg::ZaQuery q = zalmor.OpenSQL(kHeaderQuery);
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.Field("OdetteIDOdb").ToStr(), "ODB1");
  EXPECT_EQ(q.Field("OdetteIDDod").ToStr(), "DOD1");
  // The field kinds matter as well as the text: OdbId is Integer, the dates are Date and
  // HmotnostNetto is Decimal.
  EXPECT_EQ(q.Field("OdbId").GetKind(), Variant::Kind::Integer);
  EXPECT_EQ(q.Field("OdbId").AsInteger(), 101);
  EXPECT_EQ(q.Field("ParovaciZnak8").ToStr(), "DL500123");
  EXPECT_TRUE(q.Field("_DatumExpEDI").IsNull());
  EXPECT_EQ(q.Field("Directory").ToStr(), "/tmp/edi/");
  EXPECT_EQ(q.Field("DatumAkt").GetKind(), Variant::Kind::Date);
  EXPECT_EQ(q.Field("DatumAkt").ToStr(), "03.02.2025 09:05:00");
  EXPECT_EQ(q.Field("DatumRealizace").GetKind(), Variant::Kind::Date);
  EXPECT_EQ(q.Field("NumMsg").AsInteger(), 7);
  EXPECT_EQ(q.Field("HmotnostNetto").GetKind(), Variant::Kind::Decimal);
  EXPECT_EQ(q.Field("HmotnostNetto").ToStr(), "15");
  EXPECT_EQ(q.Field("_HrubaHmotnost").ToStr(), "1234.5");
  // _Objem and _TypExportuDodacihoListu were never set for this document and customer, yet they
  // read 0. _CarriersReference reads "" because neither document has one.
  EXPECT_EQ(q.Field("_Objem").ToStr(), "0");
  EXPECT_EQ(q.Field("ExtMistoUrceni").ToStr(), "MU1");
  EXPECT_EQ(q.Field("ExtCisloKontraktu").ToStr(), "K-1");
  EXPECT_EQ(q.Field("ExtCisloVlastOrg").ToStr(), "V-1");
  EXPECT_EQ(q.Field("TestJedenKontraktNaDokladu").AsInteger(), 1);
  EXPECT_EQ(q.Field("IDDoklad").AsInteger(), 1);
  EXPECT_EQ(q.Field("JmenoVlastniOrg").ToStr(), "Kelbar s.r.o.");
  EXPECT_EQ(q.Field("_TypExportuDodacihoListu").ToStr(), "0");
  EXPECT_EQ(q.Field("_CarriersReference").ToStr(), "");
  q.Next();
  EXPECT_TRUE(q.Eof());
}

TEST_F(SimHostTest, HeaderQueryTakesCarriersReferenceFromTheSourceDocumentWhenEmpty) {
  // Document 1 has no reference of its own, so the header takes CR-K from the contract document
  // 10. Once document 1 gets CR-D, its own value wins.
  host.Db().Insert("TabDokladyZbozi_EXT", {{"ID", 10}, {"_CarriersReference", "CR-K"}});
  MarkDocuments("1");
  EXPECT_EQ(zalmor.OpenSQL(kHeaderQuery).Field("_CarriersReference").ToStr(), "CR-K");
  host.Db().Exec("UPDATE TabDokladyZbozi_EXT SET _CarriersReference='CR-D' WHERE ID=1");
  EXPECT_EQ(zalmor.OpenSQL(kHeaderQuery).Field("_CarriersReference").ToStr(), "CR-D");
}

TEST_F(SimHostTest, BlankOnlyTextIsNoValueInTheHeaderAndUnloadingPlaces) {
  // The server pads the shorter text with blanks before comparing: "  " is neither > '' nor
  // <> ''.
  host.Db().Exec("UPDATE TabOdvolavky SET MistoVykladky='  ' WHERE ID=51");
  // With trailing blanks ignored, call-off 51's "  " still counts as empty. Likewise, document 1's
  // blank reference falls back to the contract's CR-K.
  EXPECT_EQ(Texts(UnloadingPlacesQuery(1)), (Rows{{"Brána 1"}}));
  host.Db().Insert("TabDokladyZbozi_EXT", {{"ID", 10}, {"_CarriersReference", "CR-K"}});
  host.Db().Exec("UPDATE TabDokladyZbozi_EXT SET _CarriersReference='  ' WHERE ID=1");
  MarkDocuments("1");
  EXPECT_EQ(zalmor.OpenSQL(kHeaderQuery).Field("_CarriersReference").ToStr(), "CR-K");
}

TEST_F(SimHostTest, DetailQueriesOfTheD97Variants) {
  EXPECT_EQ(Texts(UnloadingPlacesQuery(1)), (Rows{{"Brána 1"}}));
  // Only the two lines tied to contract lines appear. The variant with true adds a fifth column, 1
  // and 2 here.
  EXPECT_EQ(Texts(LinesQuery(false, 1)),
            (Rows{{"30", "EXT-A", "100A1", "12.5"}, {"31", "O'NEIL", "100B1", "200"}}));
  EXPECT_EQ(Texts(LinesQuery(true, 1)),
            (Rows{{"30", "EXT-A", "100A1", "12.5", "1"}, {"31", "O'NEIL", "100B1", "200", "2"}}));
  EXPECT_EQ(zalmor.OpenSQL(LinesQuery(false, 1)).Field("ID").AsInteger(), 30);
  EXPECT_EQ(Texts(LinePalletsQuery(30)),
            (Rows{{"1", "EUR", "20", "20"}, {"2", "EUR", "80", "40"}}));
}

TEST_F(SimHostTest, LoosePalletQueries) {
  const std::string doc = "1";
  const std::string articles =
      Packaging("select ppk.ExtCisloZbozi,CisloZbozi=MAX(kz.CisloZbozi),Mnozstvi=MAX(pz.Mnozstvi),"
                "RegCis=MAX(kz.RegCis)",
                false, kLoose + doc + "\rGROUP BY ppk.ExtCisloZbozi");
  EXPECT_EQ(Texts(articles), (Rows{{"EXT-A", "100A1", "12.5", "A1"}}));
  const std::string articles3 =
      Packaging("select ppk.ExtCisloZbozi,CisloZbozi=MAX(kz.CisloZbozi),Mnozstvi=MAX(pz.Mnozstvi),"
                "RegCis=MAX(kz.Nazev2)",
                false, kLoose + doc + "\rGROUP BY ppk.ExtCisloZbozi");
  EXPECT_EQ(Texts(articles3), (Rows{{"EXT-A", "100A1", "12.5", "Díl A"}}));

  // The part number is written in lower case and still matches EXT-A.
  const std::string groupRest =
      kLoose + doc + PartNumber(N("ext-a")) + " \rGROUP BY p.Popis, p.Mnozstvo";
  EXPECT_EQ(Texts(Packaging("select p.Popis, p.Mnozstvo, pocet=Count(*)", false, groupRest)),
            (Rows{{"EUR", "20", "1"}, {"EUR", "40", "2"}}));
  EXPECT_EQ(Texts(Packaging("select p.Popis , p.Mnozstvo, pocet=Count(*), nazev2=max(kz.Nazev2)",
                            false, groupRest)),
            (Rows{{"EUR", "20", "1", "Díl A"}, {"EUR", "40", "2", "Díl A"}}));
  // Field("Pocet") finds the column named pocet, so field lookup ignores case.
  EXPECT_EQ(
      zalmor.OpenSQL(Packaging("select p.Popis, p.Mnozstvo, pocet=Count(*)", false, groupRest))
          .Field("Pocet")
          .AsInteger(),
      1);

  const std::string labels =
      Packaging("select p.PoradoveCisloRok", false,
                kLoose + doc + PartNumber(N("EXT-A")) + " AND p.Mnozstvo=40 AND " +
                    NullSafe("p.Popis", N("EUR")));
  // Only the two 40-unit EUR pallets of EXT-A match, giving labels 1001 and 1002.
  EXPECT_EQ(Texts(labels), (Rows{{"1001"}, {"1002"}}));

  // NULL matches NULL in the part number and the description; a quantity matches only with
  // all its digits.
  host.Db().Exec("UPDATE Tabx_NorvPalety SET Popis=NULL, Mnozstvo=1234567890.123456 WHERE ID=62");
  host.Db().Exec("UPDATE TabParPolKontr SET ExtCisloZbozi=NULL WHERE ID=1");
  EXPECT_EQ(Texts(Packaging("select p.Popis, p.Mnozstvo, pocet=Count(*)", false,
                            kLoose + doc + PartNumber("NULL") + " \rGROUP BY p.Popis, p.Mnozstvo")),
            (Rows{{"", "1234567890.123456", "1"}, {"EUR", "40", "2"}}));
  // After the part number became NULL, the query for ext-a finds nothing.
  EXPECT_TRUE(
      Texts(Packaging("select p.Popis, p.Mnozstvo, pocet=Count(*)", false, groupRest)).empty());
  auto nullLabels = [&](const std::string& qty) {
    return Texts(Packaging("select p.PoradoveCisloRok", false,
                           kLoose + doc + PartNumber("NULL") + " AND p.Mnozstvo=" + qty + " AND " +
                               NullSafe("p.Popis", "NULL")));
  };
  // The full value 1234567890.123456 finds pallet 62. The same number rounded to five decimals
  // does not.
  EXPECT_EQ(nullLabels("1234567890.123456"), (Rows{{"1003"}}));
  EXPECT_TRUE(nullLabels("1234567890.12346").empty());
}

TEST_F(SimHostTest, BoxPalletAndBoxQueries) {
  const std::string doc = "1";
  // The statement texts must match the contract exactly, including the trailing blanks added
  // below. Mixed is 1 only when a pallet's boxes hold more than one article; all boxes here hold
  // article 301, so it is 0.
  const std::string palletSelect = "select p.ID, p.Popis, p.PoradoveCisloRok, p.Mnozstvo, "
                                   "Mixed=CASE WHEN MIN(kz.ID)<>MAX(kz.ID) THEN 1 ELSE 0 END";
  const std::string palletRest =
      kBoxPallet + doc + " \rGROUP BY p.ID, P.Popis, p.PoradoveCisloRok, p.Mnozstvo";
  EXPECT_EQ(Texts(Packaging(palletSelect + "  ", false, palletRest)),
            (Rows{{"63", "GLT", "1004", "200", "0"}}));
  EXPECT_EQ(Texts(Packaging(palletSelect + ", nazev2=max(kz.Nazev2)  ", false, palletRest)),
            (Rows{{"63", "GLT", "1004", "200", "0", "Díl B"}}));

  const std::string articleRest =
      kBox + doc + "\r      AND p.IDPalety=63\rGROUP BY ppk.ExtCisloZbozi";
  EXPECT_EQ(Texts(Packaging("select ppk.ExtCisloZbozi,CisloZbozi=MAX(kz.CisloZbozi),"
                            "Mnozstvi=SUM(p.Mnozstvo), RegCis=MAX(kz.RegCis), Nazev2 = "
                            "MAX(kz.Nazev2)",
                            true, articleRest)),
            (Rows{{"O'NEIL", "100B1", "200", "B1", "Díl B"}}));
  EXPECT_EQ(Texts(Packaging("select ppk.ExtCisloZbozi,CisloZbozi=MAX(kz.CisloZbozi),"
                            "Mnozstvi=SUM(p.Mnozstvo), RegCis=MAX(kz.Nazev2)",
                            true, articleRest)),
            (Rows{{"O'NEIL", "100B1", "200", "Díl B"}}));

  const std::string groupRest = kBox + doc + PartNumber(N("O'NEIL")) +
                                " \r      AND p.IDPalety=63\rGROUP BY p.Popis, p.Mnozstvo";
  // Both boxes are KLT with 100 each, so they form one group with count 2.
  EXPECT_EQ(Texts(Packaging("select p.Popis, p.Mnozstvo, pocet=Count(*)", true, groupRest)),
            (Rows{{"KLT", "100", "2"}}));
  EXPECT_EQ(Texts(Packaging("select p.Popis, p.Mnozstvo, pocet=Count(*), nazev2=max(kz.Nazev2)",
                            true, groupRest)),
            (Rows{{"KLT", "100", "2", "Díl B"}}));

  const std::string labels =
      Packaging("select p.PoradoveCisloRok", true,
                kBox + doc + PartNumber(N("O'NEIL")) + " AND p.Mnozstvo=100 AND " +
                    NullSafe("p.Popis", N("KLT")) + "\r      AND p.IDPalety=63\r");
  // The labels are those of the two boxes, 2001 and 2002.
  EXPECT_EQ(Texts(labels), (Rows{{"2001"}, {"2002"}}));
}

TEST_F(SimHostTest, BookkeepingInsertsThenUpdatesExtensionRows) {
  // Organisation 102 has no extension row, so the script inserts one with counter 1; 101's row is
  // updated from 7 to 8. In the same way, document 1's row is updated and document 5 gets a new
  // row.
  zalmor.ExecSQL(BookkeepingScript(102, 1, 5));
  zalmor.ExecSQL(BookkeepingScript(101, 8, 1));
  const auto orgs = host.Db().Query("SELECT ID, _EDIFV_NumMsg FROM TabCisOrg_EXT ORDER BY ID").rows;
  ASSERT_EQ(orgs.size(), 2u);
  EXPECT_EQ(orgs[0][1].AsInteger(), 8);
  EXPECT_EQ(orgs[1][1].AsInteger(), 1);
  const auto docs = host.Db()
                        .Query("SELECT ID, _DatumExpEDI, _HrubaHmotnost FROM "
                               "TabDokladyZbozi_EXT ORDER BY ID",
                               {}, "IDN")
                        .rows;
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_EQ(docs[0][1].ToStr(), "03.02.2025 09:05:00");
  EXPECT_EQ(docs[0][2].ToStr(), "1234.5"); // the existing row keeps its other columns
  EXPECT_EQ(docs[1][0].AsInteger(), 5);
  EXPECT_EQ(docs[1][1].ToStr(), "03.02.2025 09:05:00");
}

TEST_F(SimHostTest, UnknownStatementFailsQuotingItsFirstLine) {
  try {
    // Only the first line, up to the \r, is quoted in the message.
    zalmor.OpenSQL("SELECT * FROM TabCisOrg\rWHERE ID=1");
    FAIL() << "no error";
  } catch (const plg::EOleException& e) {
    EXPECT_EQ(std::string(e.what()),
              "Statement not known to the simulated host: SELECT * FROM TabCisOrg");
  }
  // A changed contract text (a missing line break between two joins) is unknown as well.
  std::string drifted = kHeaderQuery;
  // Adding 8 (the length of "coOdb.ID") to the found position points at the \r that follows, and
  // erasing it joins the two joins on one line.
  drifted.erase(drifted.find("coOdb.ID\rLEFT") + 8, 1);
  EXPECT_THROW(zalmor.OpenSQL(drifted), plg::EOleException);
}

TEST_F(SimHostTest, SqlErrorsCarryTheServersMessage) {
  try {
    zalmor.OpenSQL(kHeaderQuery); // the temporary table was never created
    FAIL() << "no error";
  } catch (const plg::EOleException& e) {
    EXPECT_EQ(std::string(e.what()), "Invalid object name '#OznaceneDoklady'.");
  }
  try {
    // The literal does not fit in an int. The query fails with the server's overflow text rather
    // than returning no row.
    zalmor.OpenSQL("SELECT NazevSys FROM TabObecnyPrehled WHERE Cislo=99999999999");
    FAIL() << "no error";
  } catch (const plg::EOleException& e) {
    EXPECT_EQ(std::string(e.what()),
              "Arithmetic overflow error converting expression to data type int.");
  }
}

TEST_F(SimHostTest, QueryReadsLikeAHostDataset) {
  // An empty result still knows its columns: a known field reads NULL, while an unknown name
  // throws.
  plg::ZaQuery empty = zalmor.OpenSQL(UserBrowseQuery(42));
  EXPECT_TRUE(empty.Eof());
  EXPECT_EQ(empty.RecordCount(), 0);
  EXPECT_TRUE(empty.Field("NazevSys").IsNull());
  EXPECT_THROW(empty.Field("Neni"), plg::EOleException);
}

TEST_F(SimHostTest, HostDialogsAnswerFromTheScript) {
  // Queued answers are used in order. After the queue runs out, defaultYesNo answers the third
  // question, not the caller's default.
  host.AnswerYesNo({false, true});
  host.defaultYesNo = false;
  EXPECT_FALSE(zalmor.AskYesNo("A?", true));
  EXPECT_TRUE(zalmor.AskYesNo("B?", true));
  EXPECT_FALSE(zalmor.AskYesNo("C?", true));
  host.yesNoCancelAnswers = {7};
  // The queued 7 is used first. With the queue empty, the caller's default 6 comes back.
  EXPECT_EQ(zalmor.AskYesNoCancel("D?", 6), 7);
  EXPECT_EQ(zalmor.AskYesNoCancel("E?", 6), 6);
  zalmor.ShowInfo("Hotovo");
  zalmor.ShowError("Chyba");
  // Every question is recorded in the order asked, including the ones answered by default.
  EXPECT_THAT(host.questions, ElementsAre("A?", "B?", "C?", "D?", "E?"));
  EXPECT_THAT(host.infos, ElementsAre("Hotovo"));
  EXPECT_THAT(host.errors, ElementsAre("Chyba"));
}

TEST_F(SimHostTest, ColumnAndTableNamesComeFromTheSchema) {
  host.Db().Insert("TabUzivAtr",
                   {{"NazevTabulkySys", "TabCisOrg"},
                    {"NazevAtrSys", "_TypExportuDodacihoListu"},
                    {"NazevAtrVer", "Typ exportu dodacího listu"},
                    {"KonverzeAtr", "NULL=DESADV D97(Lear) v1.0\r1=DESADV D96(Johnson)"}});
  // The caption and the conversion text come from the TabUzivAtr row filed under TabCisOrg, even
  // though the name given is the _EXT table's column.
  EXPECT_EQ(zalmor.GetColumnName("TabCisOrg_EXT._TypExportuDodacihoListu"),
            "Typ exportu dodacího listu");
  EXPECT_EQ(zalmor.GetColumnConversion("TabCisOrg_EXT._TypExportuDodacihoListu"),
            "NULL=DESADV D97(Lear) v1.0\r1=DESADV D96(Johnson)");
  // A column with no TabUzivAtr row returns its own name and an empty conversion. An unknown
  // column throws.
  EXPECT_EQ(zalmor.GetColumnName("TabCisOrg.Nazev"), "Nazev");
  EXPECT_EQ(zalmor.GetColumnConversion("TabCisOrg.Nazev"), "");
  EXPECT_THROW(zalmor.GetColumnName("TabCisOrg.Neni"), plg::EOleException);
  EXPECT_EQ(zalmor.GetTableName("TabDokladyZbozi"), "Doklady zboží");
  EXPECT_THROW(zalmor.GetTableName("TabNeni"), plg::EOleException);
}

TEST(SimDatabaseTest, OpeningAMissingOrForeignFileFailsClearly) {
  EXPECT_THROW(zsim::SimDatabase::Open("/nonexistent/host.db"), zsim::SimError);
  const auto path = std::filesystem::temp_directory_path() / "zalmor-sim-foreign.txt";
  { std::ofstream(path) << "not a database"; }
  try {
    zsim::SimDatabase::Open(path);
    FAIL() << "no error";
  } catch (const zsim::SimError& e) {
    EXPECT_THAT(std::string(e.what()), HasSubstr("is not a zalmor-sim host database"));
  }
  std::filesystem::remove(path);
}

TEST(SimRouterTest, GuidBytesFollowTheServersByteOrder) {
  // The first three groups are stored with their bytes reversed. 4F49A575 starts with byte 0x75,
  // and BE02 puts 0x02 at byte 4.
  const auto bytes = zsim::GuidTextToBytes("{4F49A575-BE02-4ED9-AF8C-61891B689296}");
  ASSERT_EQ(bytes.size(), 16u);
  EXPECT_EQ(bytes[0], 0x75);
  EXPECT_EQ(bytes[4], 0x02);
  // Converting back gives the upper-case text without braces. Text that is not a GUID gives no
  // bytes at all.
  EXPECT_EQ(zsim::GuidBytesToText(bytes), "4F49A575-BE02-4ED9-AF8C-61891B689296");
  EXPECT_TRUE(zsim::GuidTextToBytes("not a guid").empty());
}

} // namespace

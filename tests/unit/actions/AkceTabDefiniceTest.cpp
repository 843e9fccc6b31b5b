/*
 * Tests how a host table's definition is read from the catalogue rows that the recording host
 * returns. Each row becomes an attribute with a type, length and nullability. The result is
 * cached, so a lookup that differs only in letter case sends no further query. The second test
 * checks that the definition standing in for tZadna during an action is put back even when the
 * action throws. The fixture clears cached definitions before and after each test, so no test sees
 * another's cache.
 */
#include "actions/plgAkceTab.h"

#include "support/RecordingZalmor.h"

#include <gtest/gtest.h>

namespace {

using namespace plg;
using plgtest::FakeResult;
using plgtest::RecordingZalmor;

class DefiniceHostitelskeTabulky : public ::testing::Test {
protected:
  void SetUp() override { plgZapomenDefiniceTabulek(); }
  void TearDown() override { plgZapomenDefiniceTabulek(); }
  RecordingZalmor host;
};

FakeResult Katalog() {
  const Variant n = Variant::Null();
  return {
      {},
      {
          {Variant("ID"), Variant("int"), Variant(1), Variant(0), Variant(10), Variant(0), n},
          {Variant("Nazev"), Variant("nvarchar"), Variant(0), Variant(0), Variant(40), Variant(0),
           Variant("(N'')")},
          {Variant("Poznamka"), Variant("nvarchar"), Variant(0), Variant(1), Variant(-1), n, n},
          {Variant("Cena"), Variant("numeric"), Variant(0), Variant(1), Variant(19), Variant(6), n},
          {Variant("Mnozstvi"), Variant("numeric"), Variant(0), Variant(1), Variant(11), Variant(3),
           n},
          {Variant("Data"), Variant("sql_variant"), Variant(0), Variant(1), n, n, n},
      }};
}

TEST_F(DefiniceHostitelskeTabulky, ColumnsMappedFromTheCatalogueAndCached) {
  host.results.push_back(Katalog());
  // The only queued result answers the catalogue query, and the requested name appears as an N''
  // literal in its WHERE clause.
  TplgZalmorTabulkaItem* item = NactiDefiniciTabulky(Zalmor(&host), "TabKmenZbozi");
  ASSERT_NE(item, nullptr);
  EXPECT_NE(host.sql[0].find("AND o1.name = N'TabKmenZbozi'"), std::string::npos);
  const auto& a = item->FTabDef.Atributy;
  ASSERT_EQ(a.size(), 6u);
  // Expected mapping per catalogue row: an nvarchar of length -1 becomes taNText, numeric(11,3) is
  // widened to taNumeric_20_6, and sql_variant becomes taBlbe. Only the nvarchar(40) keeps a
  // length, and only the rows whose fourth value is 0 are NOT NULL.
  struct Case {
    TplgTypAtributu typ;
    int delka;
    TplgNULL n;
  } cases[] = {{taIdentity, 0, nNOTNULL},  {taNVarChar, 40, nNOTNULL}, {taNText, 0, nNULL},
               {taNumeric_19_6, 0, nNULL}, {taNumeric_20_6, 0, nNULL}, {taBlbe, 0, nNULL}};
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].Typ, cases[i].typ) << a[i].JmenoSys;
    EXPECT_EQ(a[i].Delka, cases[i].delka) << a[i].JmenoSys;
    EXPECT_EQ(a[i].NULL_, cases[i].n) << a[i].JmenoSys;
  }
  EXPECT_EQ(a[1].ServerDEFAULT, "(N'')");
  EXPECT_EQ(a[1].ZalmorAttr, "TabKmenZbozi.Nazev");

  // Counting statements before the lowercase lookup proves that it is answered from the cache.
  const auto dotazu = host.sql.size();
  EXPECT_EQ(NactiDefiniciTabulky(Zalmor(&host), "tabkmenzbozi"), item);
  EXPECT_EQ(host.sql.size(), dotazu);
  // A table with no catalogue rows yields nullptr, not an empty definition.
  EXPECT_EQ(NactiDefiniciTabulky(Zalmor(&host), "TabNeni"), nullptr);
}

TEST_F(DefiniceHostitelskeTabulky, TheDefinitionStandsInForTheEmptyTableOnlyWhileTheActionRuns) {
  // Records what tZadna resolves to before the action, so the last check can prove that it was
  // restored.
  TplgTabulkaDef* pred = plgTabulkaDef(tZadna);
  host.results.push_back(Katalog());
  host.browseTable = "TabKmenZbozi";
  host.currentID = Variant(5);
  // Only the record read, a statement starting with "SELECT ID,", gets an error text; every other
  // statement gets an empty string.
  host.failSql = [](const std::string& s) {
    return s.rfind("SELECT ID,", 0) == 0 ? std::string("spadlo") : std::string();
  };
  TplgAkceZalmorPrehledu akce{Zalmor(&host)};
  TplgExtAkceDef def;
  def.BrowseID = 18;
  // The editor is never made: reading the record fails first.
  static const TplgTridaEditoru editor{"TfrmKmen",
                                       [](TplgAkcePrehledu&) -> TfrmPlgEditor* { return nullptr; }};
  def.EditorClass = &editor;
  akce.CreateTab(def);
  EXPECT_ANY_THROW(akce.ActionEdit());
  // Even though the exception escaped, tZadna resolves to the same definition as before.
  EXPECT_EQ(plgTabulkaDef(tZadna), pred);
}

} // namespace

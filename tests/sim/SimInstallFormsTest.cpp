// Installation forms of the simulated host on their own: a change script finds the stored
// version under its lock, a script's own transaction takes back what it did when a statement
// inside fails, and a statement the host does not know fails with its text even behind a
// comment.
#include "sim/HostStatements.h"

#include "hostapi/Zalmor.h"
#include "platform/exceptions.h"
#include "sim/SimHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace simtest;
using ::testing::HasSubstr;

namespace {

std::string ChangeScript(const std::string& version, const std::string& body) {
  return "/* skript: " + version +
         " */\rBEGIN TRANSACTION\rIF(SELECT VerzePluginu FROM TabPluginInfo WITH(TABLOCKX) "
         "WHERE NazevSys=N'PlugX')>=N'" +
         version + "'\rBEGIN\rROLLBACK\rRAISERROR(N'Uz provedeno', 16, 1)\rRETURN\rEND\r" + body +
         "\rCOMMIT";
}

std::string Failure(const std::function<void()>& f) {
  try {
    f();
  } catch (const plg::EOleException& e) {
    return e.what();
  }
  return "";
}

TEST(SimInstallForms, ChangeScriptRunsOnlyBelowTheStoredVersionAndAsOneTransaction) {
  zsim::SimHost host = zsim::SimHost::Fresh();
  plg::Zalmor zalmor(&host);
  host.MarkInstalled("PlugX", "010000000000", false);
  auto journal = [&] {
    return host.Db().Query("SELECT COUNT(*) FROM TabZurnal").rows[0][0].AsInteger();
  };

  zalmor.ExecSQL(ChangeScript("010000000001", "EXEC dbo.hp_ZapisDoZurnalu 1,1,N'a'"));
  EXPECT_EQ(journal(), 1);
  EXPECT_EQ(Failure([&] {
              zalmor.ExecSQL(ChangeScript("010000000000", "EXEC dbo.hp_ZapisDoZurnalu 1,1,N'b'"));
            }),
            "Uz provedeno");
  EXPECT_EQ(journal(), 1);
  // A failing statement inside takes the script's journal entry back with it.
  EXPECT_THAT(Failure([&] {
                zalmor.ExecSQL(ChangeScript("010000000002", "EXEC dbo.hp_ZapisDoZurnalu 1,1,N'c'\r"
                                                            "ENABLE TRIGGER trNeni ON TabCisOrg"));
              }),
              HasSubstr("trNeni"));
  EXPECT_EQ(journal(), 1);
}

TEST(SimInstallForms, UnknownStatementsFailWithTheirTextEvenBehindAComment) {
  zsim::SimHost host = zsim::SimHost::Fresh();
  plg::Zalmor zalmor(&host);
  EXPECT_NO_THROW(zalmor.ExecSQL("/* Kontrola tabulek */"));
  EXPECT_EQ(Failure([&] { zalmor.ExecSQL("/* Vlastni instalace */\rDROP DATABASE Hostitel"); }),
            "Statement not known to the simulated host: DROP DATABASE Hostitel");
  EXPECT_THAT(Failure([&] { zalmor.ExecSQL("USE [Jina]"); }), HasSubstr("'Jina' does not exist"));
}

TEST(SimInstallForms, GroupIsInsertedOnce) {
  zsim::SimHost host = zsim::SimHost::Fresh();
  plg::Zalmor zalmor(&host);
  const std::string group =
      "IF NOT EXISTS(SELECT*FROM TabSkupinaExt WHERE Skupina = " + N("Skupina") +
      ")\rINSERT TabSkupinaExt(Skupina)VALUES(" + N("Skupina") + ")";
  zalmor.ExecSQL(group);
  zalmor.ExecSQL(group);
  EXPECT_EQ(host.Db().Query("SELECT COUNT(*) FROM TabSkupinaExt").rows[0][0].AsInteger(), 1);
}

} // namespace

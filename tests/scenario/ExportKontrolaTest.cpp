// The check of every exported message against its directory, as the user sees it: the demo
// documents export clean, and a document whose data breaks the directory is exported all the
// same, with a warning row that names every finding.
#include "scenario/ExportScenario.h"

#include "edi/plgEdiKontrola.h"
#include "platform/codepage.h"

namespace {

class ExportKontrola : public scenario::ExportScenario {
protected:
  // The findings of an exported file, one line each.
  std::string Nalezy(const std::string& soubor) {
    std::string text;
    for (const plg::TEdiNalez& n :
         plg::plgZkontrolujDesadv(plg::CodePageToUtf8(Obsah(soubor), 1250))) {
      text += n.Umisteni() + ": " + n.text + "\n";
    }
    return text;
  }
};

TEST_F(ExportKontrola, TheDemoDocumentsExportCleanInEveryProfile) {
  const std::string window = Exportuj("7,8,9,10,11,12", {true});

  EXPECT_EQ(window.find("warning |"), std::string::npos) << window;
  const std::vector<std::string> soubory = Soubory();
  ASSERT_EQ(soubory.size(), 6u) << window;
  for (const std::string& soubor : soubory) {
    EXPECT_EQ(Nalezy(soubor), "") << soubor;
  }
}

TEST_F(ExportKontrola, ALongCustomerPartNumberGivesAWarningRowAndItsFile) {
  // Both lines of the D.97A version 1.0 document get a part number of 40 characters.
  const std::string dlouhe = "7L0881045A-" + std::string(29, 'X');
  host_.Db().Exec("UPDATE TabParPolKontr SET ExtCisloZbozi='" + dlouhe +
                  "' WHERE IDPolozka IN "
                  "(SELECT IDPrikaz FROM TabPohybyZbozi WHERE IDDoklad=7)");

  const std::string window = Exportuj("7", {true});

  // One warning row: the first finding after the usual text, the second on the next line.
  EXPECT_NE(window.find("| warning | DL25100007 | Exportováno, ale: Kód zboží zákazníka je delší "
                        "než 35 znaků (pozice 1)"),
            std::string::npos)
      << window;
  EXPECT_NE(window.find("Kód zboží zákazníka je delší než 35 znaků (pozice 2)"), std::string::npos)
      << window;
  EXPECT_NE(window.find("status [0:0] [1:1] [2:0]"), std::string::npos) << window;

  // The file is written as always, with the values as they are, and the export is booked.
  ASSERT_EQ(Soubory(), std::vector<std::string>{"demo/PRELOUC/DESADV_00001_DL25100007.DESADV"});
  const std::string obsah = Obsah("demo/PRELOUC/DESADV_00001_DL25100007.DESADV");
  EXPECT_NE(obsah.find("LIN+++" + dlouhe), std::string::npos) << obsah;
  EXPECT_FALSE(Hodnota("SELECT _DatumExpEDI FROM TabDokladyZbozi_EXT WHERE ID=7").IsNull());
  EXPECT_EQ(Nalezy("demo/PRELOUC/DESADV_00001_DL25100007.DESADV"),
            "segment 17 LIN, element 3:1 C212/7140: Kód zboží zákazníka je delší než 35 znaků "
            "(pozice 1)\n"
            "segment 24 LIN, element 3:1 C212/7140: Kód zboží zákazníka je delší než 35 znaků "
            "(pozice 2)\n");
}

} // namespace

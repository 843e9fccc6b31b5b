// "Export EDI" on the goods-document browse, run as the host runs it: a request with the
// action's command on the demo database of the simulated host; the files in the export
// folders and the booked rows are looked at afterwards.
#include "scenario/ExportScenario.h"

namespace {

using plg::Variant;

constexpr int kPrelouc = 7;     // export type not set (D.97A v1.0)
constexpr int kNosovice = 8;    // type 1, counter 41
constexpr int kVratka = 9;      // type 1, kind 4
constexpr int kClipa = 10;      // type 2, counter 99999
constexpr int kObrien = 11;     // type 3, counter 7
constexpr int kZatec = 12;      // type 4
constexpr int kExportovan = 13; // exported before
constexpr int kBezAdresare = 14;
constexpr int kPrijemka = 15; // kind 1

class ExportEdi : public scenario::ExportScenario {};

TEST_F(ExportEdi, EveryChosenDeliveryNoteGetsItsFileAndItsBooking) {
  const std::string window =
      Exportuj("7,8,9,10,11,12,13,14,15", {true /* export? */, false /* again? */});

  EXPECT_EQ(Soubory(), (std::vector<std::string>{
                           "demo/CLIPA/_00001_DL25100010.DESADV",
                           "demo/NOSOVICE/DSV_00042_DL25100008.EDI",
                           "demo/NOSOVICE/DSV_00042_VR25100009.EDI",
                           "demo/OBRIEN/DESADV_00008_DL25100011.DESADV",
                           "demo/PRELOUC/DESADV_00001_DL25100007.DESADV",
                           "demo/ZATEC/DESADV_00001_DL25100012.DESADV",
                       }));
  // One row per document of kind 2 or 4, the type 4 one under its shortened reference.
  EXPECT_NE(window.find("DL100012"), std::string::npos);
  EXPECT_NE(window.find("Doklad byl již exportován."), std::string::npos);
  EXPECT_NE(window.find("Organizace nemá nastaven adresář pro export (Edi FV DirectoryMsg)."),
            std::string::npos);
  EXPECT_EQ(window.find("PR25100015"), std::string::npos);

  // Counters: both documents of one customer share the number; 99999 wraps to 1.
  EXPECT_EQ(Hodnota("SELECT _EDIFV_NumMsg FROM TabCisOrg_EXT WHERE ID=(SELECT ID FROM TabCisOrg "
                    "WHERE CisloOrg=102)")
                .AsInteger(),
            42);
  EXPECT_EQ(Hodnota("SELECT _EDIFV_NumMsg FROM TabCisOrg_EXT WHERE ID=(SELECT ID FROM TabCisOrg "
                    "WHERE CisloOrg=103)")
                .AsInteger(),
            1);
  for (int id : {kPrelouc, kNosovice, kVratka, kClipa, kObrien, kZatec}) {
    EXPECT_FALSE(
        Hodnota("SELECT _DatumExpEDI FROM TabDokladyZbozi_EXT WHERE ID=" + std::to_string(id))
            .IsNull())
        << id;
  }
  EXPECT_TRUE(Hodnota("SELECT _DatumExpEDI FROM TabDokladyZbozi_EXT WHERE ID=" +
                      std::to_string(kBezAdresare))
                  .IsNull());
  EXPECT_TRUE(
      Hodnota("SELECT _DatumExpEDI FROM TabDokladyZbozi_EXT WHERE ID=" + std::to_string(kPrijemka))
          .IsNull());

  // Envelope of the type 4 file: shortened reference everywhere inside, full mark in the name.
  const std::string zatec = Obsah("demo/ZATEC/DESADV_00001_DL25100012.DESADV");
  EXPECT_EQ(zatec.rfind("UNB+UNOA:3+KELBAR105+O004505CZ+", 0), 0u);
  EXPECT_NE(zatec.find("UNH+DL100012+DESADV:D:96A:UN'\r\n"), std::string::npos);
  EXPECT_NE(zatec.find("\r\nUNZ+1+DL100012'\r\n"), std::string::npos);
}

TEST_F(ExportEdi, NoCurrentRecordEndsWithoutQuestionOrWindow) {
  host_.currentID = Variant();
  EXPECT_TRUE(Spust().empty());
  EXPECT_TRUE(host_.questions.empty());
  EXPECT_TRUE(Soubory().empty());
}

TEST_F(ExportEdi, HostErrorEndsOnlyItsDocument) {
  // The D.97A variants read the call-offs; without that table their documents fail with the
  // server's message, and the D.96A documents after them still export.
  host_.Db().Exec("DROP TABLE TabOdvolavky");
  const std::string window = Exportuj("7,8", {true});
  EXPECT_NE(window.find("Invalid object name 'TabOdvolavky'."), std::string::npos);
  EXPECT_EQ(Soubory(), (std::vector<std::string>{"demo/NOSOVICE/DSV_00042_DL25100008.EDI"}));
  EXPECT_TRUE(Hodnota("SELECT _DatumExpEDI FROM TabDokladyZbozi_EXT WHERE ID=7").IsNull());
  EXPECT_EQ(Hodnota("SELECT _EDIFV_NumMsg FROM TabCisOrg_EXT WHERE ID=(SELECT ID FROM TabCisOrg "
                    "WHERE CisloOrg=101)")
                .ToStr(),
            "");
}

TEST_F(ExportEdi, FailedBookingLeavesNoFileAndNoBooking) {
  // The export date of document 8 cannot be stored: its counter must not move either, and
  // its file must not stay.
  host_.Db().Exec("CREATE TRIGGER RefuseBooking BEFORE UPDATE ON TabDokladyZbozi_EXT "
                  "WHEN NEW.ID=8 BEGIN SELECT RAISE(ABORT, 'Booking refused'); END");
  host_.Db().Exec("CREATE TRIGGER RefuseBookingInsert BEFORE INSERT ON TabDokladyZbozi_EXT "
                  "WHEN NEW.ID=8 BEGIN SELECT RAISE(ABORT, 'Booking refused'); END");
  const std::string window = Exportuj("8,9", {true});
  EXPECT_NE(window.find("Booking refused"), std::string::npos);
  EXPECT_EQ(Soubory(), (std::vector<std::string>{"demo/NOSOVICE/DSV_00042_VR25100009.EDI"}));
  EXPECT_TRUE(Hodnota("SELECT _DatumExpEDI FROM TabDokladyZbozi_EXT WHERE ID=8").IsNull());
  // Document 9 booked the counter; document 8's rolled-back booking changed nothing.
  EXPECT_EQ(Hodnota("SELECT _EDIFV_NumMsg FROM TabCisOrg_EXT WHERE ID=(SELECT ID FROM TabCisOrg "
                    "WHERE CisloOrg=102)")
                .AsInteger(),
            42);
}

TEST_F(ExportEdi, FileNameFromOutsideCannotLeaveTheExportFolder) {
  host_.Db().Exec("UPDATE TabCisOrg_EXT SET _EDIFV_PrefixSouboru='..\\..\\x' WHERE ID=(SELECT ID "
                  "FROM TabCisOrg WHERE CisloOrg=102)");
  const std::string window = Exportuj("8", {true});
  EXPECT_NE(window.find("| error | DL25100008 | Předpona souboru (Edi FV PrefixSouboru) "
                        "\"..\\..\\x\" obsahuje znak, který nelze použít v názvu souboru "
                        "(\\ / : * ? \" < > |). |"),
            std::string::npos)
      << window;
  EXPECT_TRUE(Soubory().empty());
  EXPECT_TRUE(Hodnota("SELECT _DatumExpEDI FROM TabDokladyZbozi_EXT WHERE ID=8").IsNull());
}

TEST_F(ExportEdi, ExportTypeOutsideTheListFailsTheDocument) {
  host_.Db().Exec("UPDATE TabCisOrg_EXT SET _TypExportuDodacihoListu='7' WHERE ID=(SELECT ID FROM "
                  "TabCisOrg WHERE CisloOrg=102)");
  const std::string window = Exportuj("8", {true});
  EXPECT_NE(window.find("| error | DL25100008 | Neznámý typ exportu dodacího listu 7 "
                        "(_TypExportuDodacihoListu); platné jsou 0 až 4. |"),
            std::string::npos)
      << window;
  EXPECT_TRUE(Soubory().empty());
}

TEST_F(ExportEdi, ReExportAfterYesWritesTheNextNumber) {
  Exportuj("10", {true});
  Exportuj("10", {true, true});
  EXPECT_EQ(Soubory(), (std::vector<std::string>{"demo/CLIPA/_00001_DL25100010.DESADV",
                                                 "demo/CLIPA/_00002_DL25100010.DESADV"}));
  EXPECT_EQ(Hodnota("SELECT _EDIFV_NumMsg FROM TabCisOrg_EXT WHERE ID=(SELECT ID FROM TabCisOrg "
                    "WHERE CisloOrg=103)")
                .AsInteger(),
            2);
}

} // namespace

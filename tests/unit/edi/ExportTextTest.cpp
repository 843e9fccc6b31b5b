// The texts the export sends are the host contract: each is compared whole.
#include "edi/pdmTabDokladyZboziExport.h"
#include "platform/datetime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plg::Variant;

// Joins the lines with a lone carriage return between them and none after the last, so {"a", "b"}
// gives "a\rb" and an empty vector gives an empty string.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += (i == 0 ? "" : "\r") + lines[i];
  }
  return text;
}

// The query is compared character for character, so its tabs, doubled spaces and trailing spaces
// are part of the expected text. The size check runs first: a line dropped from the literal fails
// there before the longer text comparison.
TEST(ExportTexts, HeaderQueryIsTheHostsTextLineByLine) {
  // clang-format off
  const std::vector<std::string> lines = {
      "SELECT ",
      "     OdetteIDOdb=ISNULL(coOdbE._EDIIdentifikatorOdberatele,'')",
      "\t    ,OdetteIDDod=ISNULL(coOdbE._EDIIdentifikatorDodavatele,'')",
      "\t    ,OdbId=ISNULL(coOdb.ID,0)",
      "\t    ,dz.ParovaciZnak",
      "\t    ,ParovaciZnak8 = LEFT(dz.ParovaciZnak,2) + RIGHT(dz.ParovaciZnak,6)",
      "     ,dzEXT._DatumExpEDI",
      "     ,Directory=isnull(coOdbE._EDIFV_DirectoryMsg,'')",
      "\t    ,DatumAkt=GetDate()",
      "     ,PrefixSouboru=ISNULL(coOdbE._EdiFV_PrefixSouboru,''), PriponaSouboru=ISNULL(coOdbE._EdiFV_PriponaSouboru,''), NumMsg=isnull(coOdbE._EdiFV_NumMsg,0) ",
      "\t    ,DatumRealizace=ISNULL(dz.DatRealizace,GetDate())",
      "\t    ,DatumDodani=ISNULL( dz.Splatnost, ISNULL(dz.DatRealizace,GetDate()))",
      "\t    ,HmotnostNetto=ISNULL( netto.hmotnost, 0.0)",
      "\t    ,_HrubaHmotnost=ISNULL( dzEXT._HrubaHmotnost, 0.0)",
      "\t    ,_Objem=ISNULL( dzEXT._Objem, 0.0)",
      "\t    ,ExtMistoUrceni=ISNULL( kontraktHlavicka.ExtMistoUrceni, '')",
      "\t    ,ExtCisloKontraktu=ISNULL( kontraktHlavicka.ExtCisloKontraktu, '')",
      "\t    ,ExtCisloVlastOrg=ISNULL( kontraktHlavicka.ExtCisloVlastOrg, '')",
      "\t    ,TestJedenKontraktNaDokladu=ISNULL( kontraktHlavicka.JedenKontrakt, 0)",
      "\t    ,IDDoklad=dz.ID",
      "\t    , JmenoVlastniOrg=coDod.Nazev",
      "\t    ,_KodDopravy=ISNULL( dzEXT._KodDopravy, '')",
      "\t    ,_KodPrepravce=ISNULL( dzEXT._KodPrepravce, '')",
      "\t    ,_TypExportuDodacihoListu=ISNULL( coOdbE._TypExportuDodacihoListu, 0)",
      "\t    ,_CarriersReference=CASE WHEN ISNULL( dzEXT._CarriersReference, '' ) > '' THEN ISNULL( dzEXT._CarriersReference, '' ) ELSE ISNULL( kontraktHlavicka._CarriersReference, '' ) END ",
      "FROM TabDokladyZbozi dz ",
      "LEFT JOIN TabDokladyZbozi_EXT dzEXT on dzEXT.id=dz.ID ",
      "LEFT JOIN TabCisOrg coOdb on coOdb.CisloOrg=dz.CisloOrg ",
      "LEFT JOIN TabCisOrg_ext coOdbE on coOdbE.ID=coOdb.ID",
      "LEFT JOIN TabCisOrg coDod on coDod.CisloOrg=0",
      "LEFT JOIN TabCisOrg_ext coDodE on coDodE.ID=coDod.ID",
      "OUTER APPLY (",
      " SELECT hmotnost=sum(pz.hmotnost) ",
      " FROM TabPohybyZbozi pz ",
      " INNER JOIN TabPohybyZbozi pzK on pzK.ID=pz.IDPrikaz and pz.TypVyrobnihoDokladu=7 ",
      " WHERE pz.IDDoklad=dz.ID ",
      ") netto ",
      "OUTER APPLY (",
      " SELECT JedenKontrakt=CASE WHEN Max(dzK.ID)<>Min(dzK.ID) THEN 0 ELSE 1 END ,ExtMistoUrceni=MAX(ParK.ExtMistoUrceni) ,ExtCisloKontraktu=MAX(ParK.ExtCisloKontraktu),ExtCisloVlastOrg=MAX(ParK.ExtCisloVlastOrg) ",
      " ,_CarriersReference = MAX( dzKe._CarriersReference )",
      " FROM TabPohybyZbozi pz ",
      " INNER JOIN TabPohybyZbozi pzK on pzK.ID=pz.IDPrikaz and pz.TypVyrobnihoDokladu=7 ",
      " INNER JOIN TabDokladyZbozi dzK on dzK.ID=pzk.IDDoklad ",
      " LEFT JOIN TabDokladyZbozi_EXT dzKe on dzKe.ID=pzk.IDDoklad ",
      " INNER JOIN TabParKontr parK on parK.IDDoklad=CASE WHEN dzK.DruhPohybuZbo=11 THEN dzK.ID ELSE (SELECT CASE WHEN MIN(ISNULL(PK.IDDoklad,-1))=MAX(ISNULL(PK.IDDoklad,-2)) THEN MAX(PK.IDDoklad) END FROM TabPohybyZbozi PZ LEFT OUTER JOIN TabPohybyZbozi PK ON (PK.ID=PZ.IDPrikaz AND PZ.TypVyrobnihoDokladu IN (7,8)) WHERE PZ.IDDoklad=dzK.ID AND PZ.JeObal=0) END ",
      " WHERE pz.IDDoklad=dz.ID ",
      ") kontraktHlavicka ",
      "WHERE dz.DruhPohybuZbo in (2,4) AND dz.ID in (select id from #OznaceneDoklady)",
  };
  // clang-format on
  ASSERT_EQ(lines.size(), 48u);
  // The query returned has no carriage return after its final WHERE line, matching what joined
  // builds.
  EXPECT_EQ(plg::plgDotazHlavickyDokladu(), joined(lines));
}

// The expected script has no SET statement for a session option. Its only SET statements assign
// the local variable @Zauctovano.
TEST(ExportTexts, BookkeepingScriptRunsTheStatementsInOneTransactionAndSetsNoOption) {
  // The CATCH block rolls back whenever a transaction is still open, whether or not it can be
  // committed. It then raises the error again, prefixed "Msg <number>: ". Severity is capped at
  // 18, so 20 becomes 18, since SQL Server accepts higher severities only WITH LOG. A state below
  // 1 becomes 1.
  const std::string konec =
      "COMMIT TRANSACTION\r"
      "END TRY\r"
      "BEGIN CATCH\r"
      "IF XACT_STATE() <> 0 ROLLBACK TRANSACTION\r"
      "DECLARE @ChybaText nvarchar(2048), @ChybaZavaznost int, @ChybaStav int\r"
      "SELECT @ChybaText=N'Msg '+CAST(ERROR_NUMBER() AS nvarchar(10))+N': '+ERROR_MESSAGE(), "
      "@ChybaZavaznost=CASE WHEN ERROR_SEVERITY()>18 THEN 18 ELSE ERROR_SEVERITY() END, "
      "@ChybaStav=CASE WHEN ERROR_STATE()<1 THEN 1 ELSE ERROR_STATE() END\r"
      "RAISERROR(N'%s', @ChybaZavaznost, @ChybaStav, @ChybaText)\r"
      "END CATCH\r";
  // Builds the expected script for org 12, message number 8 and doklad 345. precteno is the SQL
  // literal of the export date read earlier. The UPDATE matches only while the stored date still
  // equals that value, or both are NULL. If another user exported in between, the stored date is a
  // newer GETDATE(), nothing matches, and the row exists so nothing is inserted. @Zauctovano stays
  // 0 and the severity-16 error sends control to the CATCH rollback. The UPDLOCK/HOLDLOCK hint
  // holds the key range from the existence check to the insert.
  auto skript = [&](const std::string& precteno) {
    return "BEGIN TRY\r"
           "BEGIN TRANSACTION\r"
           "DECLARE @IDOrg int, @NumMsg int, @IDDoklad int \r"
           "SELECT @IDOrg=12, @NumMsg=8, @IDDoklad=345 \r"
           "UPDATE TabCisOrg_Ext SET _EdiFV_NumMsg=@NumMsg WHERE ID=@IDOrg \r"
           "IF @@rowcount=0 INSERT INTO TabCisOrg_Ext(ID, _EdiFV_NumMsg) VALUES(@IDOrg, @NumMsg) \r"
           "DECLARE @DatumExpEDI datetime, @Zauctovano int\r"
           "SELECT @DatumExpEDI=CONVERT(datetime, " +
           precteno +
           ", 126)\r"
           "UPDATE TabDokladyZbozi_Ext SET _DatumExpEDI=GETDATE() WHERE ID=@IDDoklad AND "
           "(_DatumExpEDI=@DatumExpEDI OR (_DatumExpEDI IS NULL AND @DatumExpEDI IS NULL))\r"
           "SET @Zauctovano=@@ROWCOUNT\r"
           "INSERT INTO TabDokladyZbozi_Ext(ID, _DatumExpEDI) SELECT @IDDoklad, GETDATE() "
           "WHERE @Zauctovano=0 AND @DatumExpEDI IS NULL AND NOT EXISTS(SELECT * FROM "
           "TabDokladyZbozi_Ext WITH (UPDLOCK, HOLDLOCK) WHERE ID=@IDDoklad)\r"
           "SET @Zauctovano=@Zauctovano+@@ROWCOUNT\r"
           "IF @Zauctovano=0 RAISERROR(N'Doklad mezitím exportoval jiný uživatel.', 16, 1)\r" +
           konec;
  };
  // The export date the run read: none, or its value to the millisecond (a datetime of the
  // server moves in 1/300 s, so 16:02:00.003 and .007 stay apart).
  EXPECT_EQ(plg::plgSkriptZauctovaniExportu(12, 8, 345, Variant::Null()), skript("NULL"));
  // The date becomes a style-126 ISO literal with a 'T' and milliseconds padded to three digits,
  // so 7 ms gives ".007".
  EXPECT_EQ(plg::plgSkriptZauctovaniExportu(
                12, 8, 345, Variant::Date(plg::EncodeDateTime({2025, 1, 28, 16, 2, 0, 7}))),
            skript("N'2025-01-28T16:02:00.007'"));
  // Here .997 is the last value before the next second, so the literal must read .997 and not
  // carry over into 2000-01-01.
  EXPECT_EQ(plg::plgSkriptZauctovaniExportu(
                12, 8, 345, Variant::Date(plg::EncodeDateTime({1999, 12, 31, 23, 59, 59, 997}))),
            skript("N'1999-12-31T23:59:59.997'"));
}

} // namespace

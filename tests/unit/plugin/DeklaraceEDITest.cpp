/*
 * Checks the plugin's declaration as the framework reads it. Each kind of object list holds only
 * its reserved entry, one export action is attached to browse 18, and thirteen external attributes
 * on two tables are declared with their types, lengths and edit flags. The export-type attribute
 * carries a conversion string that maps stored values to the names of message variants, and
 * plgKonverzeText reads it.
 */
#include "definition/plgType.h"
#include "edi/pdmTabDokladyZbozi.h"
#include "plugin/plgDefinice.h"

#include <gtest/gtest.h>

using namespace plg;

namespace {

TEST(DeklaraceEDI, OnlyTheReservedIndexInEveryEmptyKind) {
  const TplgDefinice& d = plgDefinicePluginu();
  // A size of 1 means only the reserved entry at index 0 is present, so the plugin declares no
  // tables, browses or procedures of its own.
  EXPECT_EQ(d.Tabulky.size(), 1u);
  EXPECT_EQ(d.Soudky.size(), 1u);
  EXPECT_EQ(d.Browsy.size(), 1u);
  EXPECT_EQ(d.Vztahy.size(), 1u);
  EXPECT_EQ(d.ExtTriggery.size(), 1u);
  EXPECT_EQ(d.ZmenoveSkripty.size(), 1u);
  EXPECT_EQ(d.UlozeneProcedury.size(), 1u);
  EXPECT_EQ(d.UzivatelskeFunkce.size(), 1u);
  EXPECT_EQ(d.Controllery.size(), 1u);
  // Lookups by name therefore find nothing and return the tZadna and bZadny markers.
  EXPECT_EQ(plgNajdiTabulku("TabDokladyZbozi"), tZadna);
  EXPECT_EQ(plgNajdiBrowsePodleView("hvw_KB"), bZadny);
}

TEST(DeklaraceEDI, ExportActionOnGoodsDocumentBrowse) {
  // Actions are numbered from 1: index 0 is an empty placeholder with BrowseID 0, and index 2 is
  // past the end, which gives null.
  ASSERT_NE(plgExtAkceDef(1), nullptr);
  EXPECT_EQ(plgExtAkceDef(0)->BrowseID, 0);
  const TplgExtAkceDef& a = *plgExtAkceDef(1);
  EXPECT_EQ(a.BrowseID, 18);
  // The action names its data-module class both by pointer and by that class's Nazev, and it has
  // no editor, no GUIDs and an empty Legislativa.
  EXPECT_EQ(a.DMAkceClass, &TdmPlgEATabDokladyZboziVydClass);
  EXPECT_EQ(a.DMAkceClass->Nazev, "TdmPlgEATabDokladyZboziVyd");
  EXPECT_EQ(a.EditorClass, nullptr);
  EXPECT_TRUE(a.GUID_ActionNew.empty() && a.GUID_ActionEdit.empty());
  EXPECT_TRUE(a.Legislativa.Prazdna());
  EXPECT_EQ(plgExtAkceDef(2), nullptr);
}

// One expected row of the attribute declarations, in declaration order.
struct Ocekavany {
  const char* tabulka;
  const char* jmeno;
  const char* verejne;
  TplgTypAtributu typ;
  int delka;
  TplgBool editovatelny;
};

TEST(DeklaraceEDI, ThirteenExternalAttributes) {
  const Ocekavany o[] = {
      {"TabDokladyZbozi", "_CarriersReference", "Carriers Reference", taNVarChar, 35, vTrue},
      {"TabCisOrg", "_EDIFV_NumMsg", "Edi FV NumMsg", taInt, 0, vTrue},
      {"TabCisOrg", "_EDIIdentifikatorDodavatele", "Identifikátor dodavatele", taNVarChar, 35,
       vTrue},
      {"TabCisOrg", "_TypExportuDodacihoListu", "Typ exportu dodacího listu", taNVarChar, 35,
       vTrue},
      {"TabCisOrg", "_EDIIdentifikatorOdberatele", "Identifikátor odběratele", taNVarChar, 35,
       vTrue},
      {"TabDokladyZbozi", "_DatumExpEDI", "Datum exportu EDI", taDateTime, 0, vFalse},
      {"TabDokladyZbozi", "_HrubaHmotnost", "Hrubá hmotnost (kg)", taNumeric_19_6, 0, vTrue},
      {"TabDokladyZbozi", "_KodDopravy", "Kód dopravy", taNVarChar, 3, vTrue},
      {"TabDokladyZbozi", "_KodPrepravce", "Kód přepravce", taNVarChar, 17, vTrue},
      {"TabDokladyZbozi", "_Objem", "Objem (m3)", taNumeric_19_6, 0, vTrue},
      {"TabCisOrg", "_EDIFV_DirectoryMsg", "Edi FV DirectoryMsg", taVarChar, 100, vTrue},
      {"TabCisOrg", "_EDIFV_PrefixSouboru", "Edi FV PrefixSouboru", taVarChar, 30, vTrue},
      {"TabCisOrg", "_EDIFV_PriponaSouboru", "Edi FV PriponaSouboru", taVarChar, 10, vTrue},
  };
  // Index 0 is the reserved empty entry, so the thirteen run from 1, o[i - 1] matches index i, and
  // 14 is past the end.
  EXPECT_TRUE(plgExterniAtribut(0)->JmenoTabulky.empty());
  for (int i = 1; i <= 13; ++i) {
    const TplgExterniAtribut* a = plgExterniAtribut(i);
    ASSERT_NE(a, nullptr);
    const Ocekavany& e = o[i - 1];
    EXPECT_EQ(a->JmenoTabulky, e.tabulka) << i;
    EXPECT_EQ(a->JmenoSys, e.jmeno) << i;
    EXPECT_EQ(a->JmenoVerejne, e.verejne) << i;
    EXPECT_EQ(a->Typ, e.typ) << i;
    EXPECT_EQ(a->Delka, e.delka) << i;
    EXPECT_EQ(a->Editovatelny, e.editovatelny) << i;
    EXPECT_EQ(a->TypExtAtr, eaNormal) << i;
    EXPECT_TRUE(a->Verejny) << i;
    EXPECT_EQ(a->ExtEd_Zalozka, "EDI") << i;
    EXPECT_TRUE(a->JmenoVerejneZkr.empty() && a->ExtEd_Atr.empty() && !a->GenerujVazbu) << i;
    // Only the export-type attribute has a conversion string, which is checked separately below.
    if (i != eaiTypExportuDodacihoListu) {
      EXPECT_TRUE(a->Konverze.empty()) << i;
    }
  }
  EXPECT_EQ(plgExterniAtribut(14), nullptr);
}

TEST(DeklaraceEDI, ExportTypeConversionNamesTheMessageVariants) {
  const std::string& k = plgExterniAtribut(eaiTypExportuDodacihoListu)->Konverze;
  // Entries are separated by \r, and each maps a stored value to its text, with NULL as the key
  // for a missing value.
  EXPECT_EQ(k, "NULL=DESADV D97(Lear) v1.0\r1=DESADV D96(Johnson)\r2=DESADV D97(Lear) v1.1 "
               "(2010)\r3=DESADV D96(John. upraven)\r4=DESADV D96(Joh. upr. pro Adient)");
  // A true flag selects the NULL entry whatever the value is; with false, the value itself is
  // looked up, so 4 gives the last entry.
  EXPECT_EQ(plgKonverzeText(k, true, ""), "DESADV D97(Lear) v1.0");
  EXPECT_EQ(plgKonverzeText(k, false, "4"), "DESADV D96(Joh. upr. pro Adient)");
}

} // namespace

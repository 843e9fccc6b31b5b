/*
 * Builds this plugin's definitions once, on first request. It starts from plgPrazdneDefinice(),
 * adds one external action for the goods-document browse, and adds the EDI attribute list. The
 * list is indexed by the TplgExtAtributEDI values, so its order must match the enum.
 */
#include "plugin/plgDefinice.h"

#include "edi/pdmTabDokladyZbozi.h"

namespace plg {

// Entries are "value=label" pairs separated by CR, and the first one covers the NULL value.
const char* const plgKonverzeTypExportu = "NULL=DESADV D97(Lear) v1.0\r"
                                          "1=DESADV D96(Johnson)\r"
                                          "2=DESADV D97(Lear) v1.1 (2010)\r"
                                          "3=DESADV D96(John. upraven)\r"
                                          "4=DESADV D96(Joh. upr. pro Adient)";

namespace {

// An EDI attribute: plain editor on the "EDI" tab, visible, every other field empty.
TplgExterniAtribut AtributEDI(const char* tabulka, const char* jmenoSys, const char* jmenoVerejne,
                              TplgTypAtributu typ, int delka, TplgBool editovatelny) {
  // Fields not set here keep the defaults of TplgExterniAtribut.
  TplgExterniAtribut a;
  a.JmenoTabulky = tabulka;
  a.JmenoSys = jmenoSys;
  a.JmenoVerejne = jmenoVerejne;
  a.Typ = typ;
  a.Delka = delka;
  a.Verejny = true;
  a.Editovatelny = editovatelny;
  a.TypExtAtr = eaNormal;
  a.ExtEd_Zalozka = "EDI";
  return a;
}

TplgDefinice VytvorDefinice() {
  TplgDefinice d = plgPrazdneDefinice();
  TplgExtAkceDef export18;
  export18.BrowseID = plgBrowseDokladyZbozi;
  export18.DMAkceClass = &TdmPlgEATabDokladyZboziVydClass;
  d.ExtAkce.push_back(export18);

  const char* org = "TabCisOrg";
  const char* dokl = "TabDokladyZbozi";
  // Entry 0 is a default-constructed placeholder, so the enum values, which start at 1, index the
  // list directly. For example, eaiKodDopravy is 8, the eighth AtributEDI entry, which holds a
  // value of up to three characters.
  d.ExtAtributy = {
      TplgExterniAtribut{},
      AtributEDI(dokl, "_CarriersReference", "Carriers Reference", taNVarChar, 35, vTrue),
      AtributEDI(org, "_EDIFV_NumMsg", "Edi FV NumMsg", taInt, 0, vTrue),
      AtributEDI(org, "_EDIIdentifikatorDodavatele", "Identifikátor dodavatele", taNVarChar, 35,
                 vTrue),
      AtributEDI(org, "_TypExportuDodacihoListu", "Typ exportu dodacího listu", taNVarChar, 35,
                 vTrue),
      AtributEDI(org, "_EDIIdentifikatorOdberatele", "Identifikátor odběratele", taNVarChar, 35,
                 vTrue),
      AtributEDI(dokl, "_DatumExpEDI", "Datum exportu EDI", taDateTime, 0, vFalse),
      AtributEDI(dokl, "_HrubaHmotnost", "Hrubá hmotnost (kg)", taNumeric_19_6, 0, vTrue),
      AtributEDI(dokl, "_KodDopravy", "Kód dopravy", taNVarChar, 3, vTrue),
      AtributEDI(dokl, "_KodPrepravce", "Kód přepravce", taNVarChar, 17, vTrue),
      AtributEDI(dokl, "_Objem", "Objem (m3)", taNumeric_19_6, 0, vTrue),
      AtributEDI(org, "_EDIFV_DirectoryMsg", "Edi FV DirectoryMsg", taVarChar, 100, vTrue),
      AtributEDI(org, "_EDIFV_PrefixSouboru", "Edi FV PrefixSouboru", taVarChar, 30, vTrue),
      AtributEDI(org, "_EDIFV_PriponaSouboru", "Edi FV PriponaSouboru", taVarChar, 10, vTrue),
  };
  // Index 4 is the fourth AtributEDI entry, _TypExportuDodacihoListu, whose stored value selects
  // an entry of the conversion list.
  d.ExtAtributy[eaiTypExportuDodacihoListu].Konverze = plgKonverzeTypExportu;
  return d;
}

} // namespace

TplgDefinice& plgDefinicePluginu() {
  // Every call returns the same object, so changes a caller makes to it are seen by later callers.
  static TplgDefinice definice = VytvorDefinice();
  return definice;
}

} // namespace plg

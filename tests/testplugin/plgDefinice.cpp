/*
 * Builds the test plugin's declarations once and hands out that single instance. Helper functions
 * each fill one piece (the items table, its browse, a relation to TabCisOrg and an external
 * attribute on TabCisOrg). VytvorDefinice starts from plgPrazdneDefinice, adds those pieces and
 * the editors from PridejEditory, then appends four change scripts in ascending version order.
 * Tables, casks and browses are stored as pointers, so they point at function-local statics that
 * outlive the returned set. Relations and external attributes are pushed by value.
 */
#include "testplugin/plgDefinice.h"

#include "testplugin/plgEditoryTP.h"

namespace plgtest {

namespace {

plg::TplgTabulkaDef Polozky() {
  plg::TplgTabulkaDef t;
  t.SelfIdent = tTestPolozky;
  t.JmenoSys = "Tabx_TPPolozky";
  t.Jmeno = "Položky testovacího pluginu";
  plg::TplgAtributTabulky id;
  id.JmenoSys = "ID";
  // ID gets only the system-number user type; the framework test shows that completion turns it
  // into an identity primary key.
  id.UTyp = plg::plg_utaSystemoveCislo;
  plg::TplgAtributTabulky nazev;
  nazev.JmenoSys = "Nazev";
  nazev.JmenoVerejne = "Název";
  nazev.Typ = plg::taNVarChar;
  nazev.Delka = 40;
  t.Atributy = {id, nazev};
  return t;
}

plg::TplgVychoziNastaveniBrowse PrehledPolozek() {
  plg::TplgVychoziNastaveniBrowse b;
  b.SelfIdent = bTestPolozky;
  b.Jmeno = "Položky testovacího pluginu";
  b.HlavniTabulka = tTestPolozky;
  b.JmenoView = "hvw_TPPolozky";
  b.DefiniceView = "SELECT ID, Nazev FROM Tabx_TPPolozky";
  // The browse's columns are separated by \r.
  b.SELECT = "ID\rNazev";
  b.ORDERBY = "Nazev DESC";
  b.Soudek = sdTestSoudek;
  return b;
}

plg::TplgVztahDef VazbaNaOrganizaci() {
  plg::TplgVztahDef v;
  v.GUIDVazby = "{8D3C2B1A-4E5F-4A6B-9C7D-0E1F2A3B4C5D}";
  v.TabLStr = "Tabx_TPPolozky";
  v.NazevLP = "Organizace";
  v.NazevLPSys = "Organizace";
  v.TypLP = plg::tv11;
  v.TabPStr = "TabCisOrg";
  v.NazevPL = "Položky";
  v.NazevPLSys = "Polozky";
  v.TypPL = plg::tv1N;
  v.Join = "TabCisOrg.ID = Tabx_TPPolozky.ID";
  return v;
}

plg::TplgExterniAtribut PolozkaOrganizace() {
  plg::TplgExterniAtribut a;
  a.JmenoTabulky = "TabCisOrg";
  a.JmenoSys = "_TPPolozka";
  a.JmenoVerejne = "Položka";
  a.Typ = plg::taInt;
  a.Verejny = true;
  // The attribute is edited through the browse declared above, referenced by its view name
  // hvw_TPPolozky.
  a.TypExtAtr = plg::eaBrowse;
  a.ExtEd_BrowseDPSN = "hvw_TPPolozky";
  a.ExtEd_Atr = "hvw_TPPolozky.ID";
  return a;
}

plg::TplgDefinice VytvorDefinice() {
  // Static, because the set keeps only the address; a local would dangle once this function
  // returns.
  static plg::TplgTabulkaDef polozky = Polozky();
  static plg::TplgSoudekDef soudek{sdTestSoudek, "Testovací soudek"};
  static plg::TplgVychoziNastaveniBrowse prehled = PrehledPolozek();
  plg::TplgDefinice d = plg::plgPrazdneDefinice();
  d.Tabulky.push_back(&polozky);
  d.Soudky.push_back(&soudek);
  d.Browsy.push_back(&prehled);
  d.Vztahy.push_back(VazbaNaOrganizaci());
  d.ExtAtributy.push_back(PolozkaOrganizace());
  PridejEditory(d);
  // Upgrades: two scripts, the conversion of the tables to Unicode, one script after it.
  d.ZmenoveSkripty.push_back({kVerzeSkriptu1, "EXEC dbo.hp_ZapisDoZurnalu 1,1,N'skript 1'"});
  // The installation test starts with this trigger disabled and expects it to be disabled again
  // after the upgrade.
  d.ZmenoveSkripty.push_back({kVerzeSkriptu2, "ENABLE TRIGGER trTPPolozky ON Tabx_TPPolozky"});
  // The text "Unicode" marks the Unicode conversion and is not SQL to run; the installation tests
  // show the change windows split around it.
  d.ZmenoveSkripty.push_back({kVerzeUnicode, "Unicode"});
  d.ZmenoveSkripty.push_back({kVerzeSkriptu4, "EXEC dbo.hp_ZapisDoZurnalu 1,4,N'skript 4'"});
  return d;
}

} // namespace

} // namespace plgtest

namespace plg {

// Built on the first call; every later call returns the same object, so edits made through the
// reference persist. Tests copy it and install the copy with plgPouzijDefinice.
TplgDefinice& plgDefinicePluginu() {
  static TplgDefinice definice = plgtest::VytvorDefinice();
  return definice;
}

} // namespace plg

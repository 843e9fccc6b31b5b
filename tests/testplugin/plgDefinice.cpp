#include "testplugin/plgDefinice.h"

namespace plgtest {

namespace {

plg::TplgTabulkaDef Polozky() {
  plg::TplgTabulkaDef t;
  t.SelfIdent = tTestPolozky;
  t.JmenoSys = "Tabx_TPPolozky";
  t.Jmeno = "Položky testovacího pluginu";
  plg::TplgAtributTabulky id;
  id.JmenoSys = "ID";
  id.UTyp = plg::plg_utaSystemoveCislo;
  plg::TplgAtributTabulky nazev;
  nazev.JmenoSys = "Nazev";
  nazev.JmenoVerejne = "Název";
  nazev.Typ = plg::taNVarChar;
  nazev.Delka = 40;
  t.Atributy = {id, nazev};
  return t;
}

plg::TplgDefinice VytvorDefinice() {
  static plg::TplgTabulkaDef polozky = Polozky();
  plg::TplgDefinice d = plg::plgPrazdneDefinice();
  d.Tabulky.push_back(&polozky);
  // Upgrades: two scripts, the conversion of the tables to Unicode, one script after it.
  d.ZmenoveSkripty.push_back({kVerzeSkriptu1, "EXEC dbo.hp_ZapisDoZurnalu 1,1,N'skript 1'"});
  d.ZmenoveSkripty.push_back({kVerzeSkriptu2, "ENABLE TRIGGER trTPPolozky ON Tabx_TPPolozky"});
  d.ZmenoveSkripty.push_back({kVerzeUnicode, "Unicode"});
  d.ZmenoveSkripty.push_back({kVerzeSkriptu4, "EXEC dbo.hp_ZapisDoZurnalu 1,4,N'skript 4'"});
  return d;
}

} // namespace

} // namespace plgtest

namespace plg {

TplgDefinice& plgDefinicePluginu() {
  static TplgDefinice definice = plgtest::VytvorDefinice();
  return definice;
}

} // namespace plg

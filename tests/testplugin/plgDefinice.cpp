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

/*
 * Builds a second declaration set for schema tests, built once and returned by SchemaDefinice.
 * Five tables between them cover many column and table options: defaults, checks, a unique key, a
 * foreign key, computed columns, a filtered index with an included column, a trigger, raw SQL
 * after CREATE TABLE, another database, a table that is not installed and a BIGINT identity.
 * Beside the tables it declares an external trigger on TabCisOrg, a stored procedure and a user
 * function. The function is the one called by a computed column of the stock table. Every table is
 * a function-local static because the set stores only pointers to them.
 */
#include "testplugin/plgDefiniceSchema.h"

namespace plgtest {

namespace {

// Uses the system name as the public name too. Delka is narrowed to int16. If no length or
// nullness is passed, Delka is 0 and nullness is nNic.
plg::TplgAtributTabulky Sloupec(const char* jmeno, plg::TplgTypAtributu typ, int delka = 0,
                                plg::TplgNULL null = plg::nNic) {
  plg::TplgAtributTabulky a;
  a.JmenoSys = jmeno;
  a.JmenoVerejne = jmeno;
  a.Typ = typ;
  a.Delka = static_cast<std::int16_t>(delka);
  a.NULL_ = null;
  return a;
}

// Only the user type is set here; completion decides the real column type.
plg::TplgAtributTabulky SystemoveCislo() {
  plg::TplgAtributTabulky id;
  id.JmenoSys = "ID";
  id.UTyp = plg::plg_utaSystemoveCislo;
  return id;
}

plg::TplgTabulkaDef Sklad() {
  plg::TplgTabulkaDef t;
  t.SelfIdent = tsSklad;
  t.JmenoSys = "Tabx_TPSklad";
  t.Jmeno = "Sklad testovacího pluginu";
  plg::TplgAtributTabulky mnozstvi = Sloupec("Mnozstvi", plg::taNumeric_19_6);
  mnozstvi.ServerDEFAULT = "0";
  mnozstvi.CHECK = ">= 0";
  plg::TplgAtributTabulky stav = Sloupec("Stav", plg::taSmallInt);
  stav.ServerDEFAULT = "0";
  stav.CHECK = "IN (0,1,2)";
  // A nullable NVARCHAR(10) that is also declared unique.
  plg::TplgAtributTabulky kod = Sloupec("Kod", plg::taNVarChar, 10, plg::nNULL);
  kod.PK_UQ = plg::puUnique;
  plg::TplgAtributTabulky doklad = Sloupec("IDDokladu", plg::taInt, 0, plg::nNULL);
  // The foreign key points at Tabx_TPDoklady, which this same set declares.
  doklad.ForeignKey = "Tabx_TPDoklady(ID)";
  plg::TplgAtributTabulky celkem = Sloupec("Celkem", plg::taNumeric_19_6, 0, plg::nNULL);
  // Computed from Mnozstvi in the same table.
  celkem.Pocitany = "Mnozstvi * 2";
  plg::TplgAtributTabulky porizeno;
  porizeno.UTyp = plg::plg_utaDatPorizeni;
  // The server keeps these conditions, this default and this expression in forms of its own.
  plg::TplgAtributTabulky sleva = Sloupec("Sleva", plg::taNumeric_5_2, 0, plg::nNULL);
  sleva.CHECK = "BETWEEN 0 AND 100";
  plg::TplgAtributTabulky druh = Sloupec("Druh", plg::taSmallInt, 0, plg::nNULL);
  druh.CHECK = "NOT IN (3,4)";
  plg::TplgAtributTabulky cena = Sloupec("Cena", plg::taNumeric_19_6);
  cena.ServerDEFAULT = "CAST(0 AS NUMERIC(19,6))";
  plg::TplgAtributTabulky dvojnasobek = Sloupec("Dvojnasobek", plg::taInt, 0, plg::nNULL);
  // This computed column calls the user function declared in Vytvor below. That function has no
  // schema in its own text.
  dvojnasobek.Pocitany = "dbo.ef_TPDvojnasobek(Druh)";
  // A column another object keeps in this table.
  plg::TplgAtributTabulky cizi = Sloupec("_Cizi", plg::taNVarChar, 20, plg::nNULL);
  cizi.DalsiVlastnosti = plg::daCiziObjekt;
  t.Atributy = {SystemoveCislo(),
                Sloupec("Nazev", plg::taNVarChar, 40, plg::nNULL),
                mnozstvi,
                stav,
                kod,
                doklad,
                celkem,
                porizeno,
                sleva,
                druh,
                cena,
                dvojnasobek,
                cizi};
  // One index carries all three options at once: a two-column key, an included column and a
  // filter.
  plg::TplgConstraintTabulky index;
  index.Typ = plg::coIndex;
  index.Atributy = "Stav,IDDokladu";
  index.Included = "Mnozstvi";
  index.Where = "Stav > 0";
  t.Constraints = {index};
  // Its lines end with \r\n, like the external trigger, procedure and function texts below.
  t.DefiniceTriggeru = "CREATE TRIGGER dbo.Tabx_TPSklad_U ON dbo.Tabx_TPSklad FOR UPDATE\r\n"
                       "AS\r\n"
                       "SET NOCOUNT ON";
  return t;
}

plg::TplgTabulkaDef Doklady() {
  plg::TplgTabulkaDef t;
  t.SelfIdent = tsDoklady;
  t.JmenoSys = "Tabx_TPDoklady";
  t.Jmeno = "Doklady testovacího pluginu";
  t.DalsiVlastnosti = plg::dtBezUnicode;
  t.Atributy = {SystemoveCislo(), Sloupec("Cislo", plg::taInt), Sloupec("Poradi", plg::taInt),
                Sloupec("Vytvoreno", plg::taDateTime)};
  // The unique index on Cislo is made by raw SQL run after the table is created, not declared as a
  // constraint.
  t.AfterCreateTable =
      "CREATE UNIQUE NONCLUSTERED INDEX UX_TPDoklady_Cislo ON Tabx_TPDoklady(Cislo)";
  return t;
}

plg::TplgTabulkaDef Archiv() {
  plg::TplgTabulkaDef t;
  t.SelfIdent = tsArchiv;
  t.JmenoSys = "Tabx_TPArchiv";
  t.Jmeno = "Archiv testovacího pluginu";
  // Lives in the database named by kDruhaDatabaze rather than the current one. Its Zalozeno column
  // has a function as its server default.
  t.Databaze = kDruhaDatabaze;
  plg::TplgAtributTabulky zalozeno = Sloupec("Zalozeno", plg::taDateTime);
  zalozeno.ServerDEFAULT = "GETDATE()";
  t.Atributy = {SystemoveCislo(), Sloupec("Text", plg::taNVarChar, 100, plg::nNULL), zalozeno};
  return t;
}

// A counter whose identity is a BIGINT.
plg::TplgTabulkaDef Citac() {
  plg::TplgTabulkaDef t;
  t.SelfIdent = tsCitac;
  t.JmenoSys = "Tabx_TPCitac";
  t.Jmeno = "Čítač testovacího pluginu";
  plg::TplgAtributTabulky id;
  id.JmenoSys = "ID";
  id.UTyp = plg::plg_utaSystemoveCislo64;
  t.Atributy = {id, Sloupec("Hodnota", plg::taInt, 0, plg::nNULL)};
  return t;
}

plg::TplgTabulkaDef Pomocna() {
  plg::TplgTabulkaDef t;
  t.SelfIdent = tsNeinstalovana;
  t.JmenoSys = "Tabx_TPPomocna";
  t.Jmeno = "Pomocná tabulka";
  // Flagged dtNeinstalovat, so it is declared but marked as not to be installed.
  t.DalsiVlastnosti = plg::dtNeinstalovat;
  t.Atributy = {SystemoveCislo(), Sloupec("Poznamka", plg::taNVarChar, 20, plg::nNULL)};
  return t;
}

plg::TplgDefinice Vytvor() {
  static plg::TplgTabulkaDef sklad = Sklad();
  static plg::TplgTabulkaDef doklady = Doklady();
  static plg::TplgTabulkaDef archiv = Archiv();
  static plg::TplgTabulkaDef pomocna = Pomocna();
  static plg::TplgTabulkaDef citac = Citac();
  plg::TplgDefinice d = plg::plgPrazdneDefinice();
  // Assigned whole rather than appended, so whatever plgPrazdneDefinice put in Tabulky is
  // replaced. The first slot is nullptr and the tables follow in this order.
  d.Tabulky = {nullptr, &sklad, &doklady, &archiv, &pomocna, &citac};
  // The second field is left empty; only the table name and the trigger text are given.
  d.ExtTriggery.push_back({"TabCisOrg",
                           {},
                           "CREATE TRIGGER et_TabCisOrg_TPKontrola ON TabCisOrg FOR INSERT\r\n"
                           "AS\r\n"
                           "SET NOCOUNT ON"});
  // Both leading fields are empty; only the CREATE PROCEDURE text is given.
  d.UlozeneProcedury.push_back({{},
                                "",
                                "CREATE PROCEDURE dbo.ep_TPPrepocet\r\n"
                                "AS\r\n"
                                "SELECT COUNT(*) FROM Tabx_TPSklad"});
  // Written without its schema: the installation gives it dbo.
  d.UzivatelskeFunkce.push_back({{},
                                 "",
                                 "CREATE FUNCTION ef_TPDvojnasobek(@a INT)\r\n"
                                 "RETURNS INT\r\n"
                                 "AS\r\n"
                                 "BEGIN\r\n"
                                 "RETURN @a * 2\r\n"
                                 "END"});
  return d;
}

} // namespace

// Built on the first call; later calls return the same object, so changes made through the
// reference persist.
plg::TplgDefinice& SchemaDefinice() {
  static plg::TplgDefinice definice = Vytvor();
  return definice;
}

} // namespace plgtest

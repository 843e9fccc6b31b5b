// The schema comparison: what the definitions declare against what the database under
// comparison holds (tables, columns, keys, DEFAULT and CHECK constraints, foreign keys,
// triggers, indexes, stored procedures and user functions). Every difference is recorded in a
// change tree with the statement that removes it; the statements are collected in the order
// they must run and shown in one alteration window at the end of a comparison block.
#pragma once

#include "definition/plgType.h"
#include "hostapi/Zalmor.h"
#include "install/plgAlter.h"

#include <string>
#include <utility>
#include <vector>

namespace plg {

// A DEFAULT or CHECK constraint found in the database.
class TPomConstraintObject {
public:
  TPomConstraintObject(std::string AVyraz, int ABlokovano, std::string AVlastniTabulka)
      : FVyraz(std::move(AVyraz)), FBlokovano(ABlokovano),
        FVlastniTabulka(std::move(AVlastniTabulka)) {}
  const std::string& GetVyraz() const { return FVyraz; }
  int GetBlokovano() const { return FBlokovano; }
  const std::string& GetVlastniTabulka() const { return FVlastniTabulka; }

private:
  std::string FVyraz;
  int FBlokovano;
  std::string FVlastniTabulka;
};

// A foreign key found in the database: the referenced table and its columns (given
// separated by spaces, kept as a comma list).
class TPomConstraintFKObject {
public:
  TPomConstraintFKObject(std::string ATabulka, const std::string& AAtributy, int ABlokovano,
                         std::string AVlastniTabulka);
  const std::string& GetTabulka() const { return FTabulka; }
  const std::string& GetAtributy() const { return FAtributy; }
  int GetBlokovano() const { return FBlokovano; }
  const std::string& GetVlastniTabulka() const { return FVlastniTabulka; }

private:
  std::string FTabulka;
  std::string FAtributy;
  int FBlokovano;
  std::string FVlastniTabulka;
};

// An index, found in the database or declared.
struct TIndexKontrola {
  std::string Jmeno;
  std::string Atributy; // key columns, comma list
  std::string Included; // included columns, comma list
  std::string Where;    // filter
  bool Clustered = false;
  bool Unique = false;
};

// Expressions of computed columns, defaults and checks compared as the server keeps them:
// newer servers' IS [NOT] DISTINCT FROM NULL read back as IS [NOT] NULL, ",0)" dropped,
// blanks, parentheses and brackets ignored, letter case ignored.
bool plgStejneVyrazy(const std::string& vyrazDB, const std::string& vyrazDef, int verzeServeru);
// A CHECK of column `sloupec` compared with the server's stored form of it (IN lists as OR'ed
// comparisons, BETWEEN as two comparisons).
bool plgStejnyCheck(const std::string& vyrazDef, const std::string& vyrazDB,
                    const std::string& sloupec, int verzeServeru);

// The tables of a database: every installed table definition of the legislation whose
// database (the current one when empty) is `testDB`, with its definition number.
std::vector<std::pair<std::string, int>>
plgTabulkyDatabaze(int legislativa, const std::string& aktDB, const std::string& testDB);
// Their names as a comma list of Unicode literals.
std::string plgTabWhere(const std::vector<std::pair<std::string, int>>& tabulky);

// Step 3: the tables of the database that do not exist yet, created in one alteration
// window (CREATE TABLE, then the after-create scripts). True when nothing is missing or the
// window ran.
bool plgKrokChybejiciTabulky(const Zalmor& zalmor, int legislativa, const std::string& aktDB,
                             const std::string& testDB, bool ticha);

// External attributes whose column the host's extension table (table + "_EXT") already holds
// with another type than declared: one text per column naming it, the type found and the type
// declared. Such columns are reported, never altered.
std::vector<std::string> plgJineTypyExtAtributu(const Zalmor& zalmor, int legislativa);

// The change collector of one comparison block.
class Tx {
public:
  explicit Tx(const Zalmor& zalmor) : FZalmor(zalmor) {}

  bool FPrepinat = false;
  std::string FAktDB;
  std::string FTestDB;
  int FLegislativa = 0;
  TplgStromTabulek FSL_Tab;
  TplgStromProcedur FSL_UProc;
  std::vector<std::string> PridavaneDefaultySL;
  int IndexZacatek = 0;
  int IndexKonec = 0;
  std::vector<std::string> XSL;

  // One change of a table object; an empty statement only lists the change. Pridat: 0 before
  // the tail, 1 after the head, 2 appended to the tail, 3 at the very beginning.
  void PridejDoSL_Tab(const std::string& ATab, const std::string& AAtr, const std::string& AText,
                      const std::string& ASQL, int Pridat);
  // One change of a procedure or function, appended.
  void PridejDoSL_UProc(const std::string& AUProc, const std::string& AText,
                        const std::string& ASQL);

  // Column comparison of one table at a time.
  void SetTabulka(TplgTabulka ATabulka);
  void Kontrola(const std::string& COLUMN_NAME, const std::string& DATA_TYPE, bool AutoIncrement,
                bool IS_NULLABLE, int CHARACTER_OCTET_LENGTH, int NUMERIC_PRECISION,
                int NUMERIC_SCALE, const std::string& COMPUTED);

  // Steps 4 to 9, 11 and 12 for the database under comparison; they only collect.
  bool KrokAtributy();
  bool KrokUnikatniKlice();
  bool KrokIntegritniOmezeni();
  bool KrokCiziKlice();
  bool KrokTriggery();
  bool KrokIndexy();
  bool KrokProcedury();
  bool KrokFunkce();

  // Shows the collected changes and runs them on confirmation; true when nothing was
  // collected.
  bool Konec(bool ticha);

private:
  std::string Zabal(const std::string& sql) const;
  void Vloz(const std::string& sql, int pridat);
  std::string SkriptPridaniSloupce(const TplgTabulkaDef& t, const TplgAtributTabulky& a);
  void PridejSloupec(const TplgTabulkaDef& t, const TplgAtributTabulky& a);
  void ZrusOmezeni(const std::string& jmeno, const std::string& tabulka);
  void ZrusZavisleOmezeni(const std::string& jmeno, const std::string& tabulka);
  // The declared functions an expression about to be added calls and the database lacks are
  // created at the very beginning, so that the expression never comes before them.
  void FunkcePredem(const std::string& vyraz);
  bool KrokProceduryFunkce(bool funkce);
  int VerzeServeru() const { return FZalmor.GetSQLServerVersion(); }

  Zalmor FZalmor;
  TplgTabulka FTabulka = tZadna;
  std::vector<bool> FPole;
  std::vector<std::string> FFunkcePredem; // database + "." + function already put first
  // Columns whose type changes or that are dropped: what depends on them is dropped first.
  struct MenenySloupec {
    std::string Databaze, Tabulka, Sloupec;
  };
  std::vector<MenenySloupec> FMeneneSloupce;
  // A constraint or index of the compared database on `tabulka` over the comma list `sloupce`
  // (or mentioning one of its columns in `text`) that depends on such a column.
  bool ZavisiNaMenenemSloupci(const std::string& tabulka, const std::string& sloupce,
                              const std::string& text = {}) const;
};

} // namespace plg

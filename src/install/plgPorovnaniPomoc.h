// What the files of the schema comparison share: reading query fields, the text helpers for
// names, modules and column lists, the walk over two sorted lists, the declared constraints
// and modules of the compared database, and the tokens of an expression.
#pragma once

#include "definition/plgType.h"
#include "hostapi/Zalmor.h"
#include "install/plgTabulky.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace plg::porovnani {

constexpr std::string_view kDotazFunkce = "SELECT sys.objects.name,\r"
                                          "sys.sql_modules.definition\r"
                                          "FROM sys.objects\r"
                                          "JOIN sys.sql_modules ON sys.objects.object_id = "
                                          "sys.sql_modules.object_id\r"
                                          "WHERE sys.objects.type IN('FN','IF','TF')\r"
                                          "AND sys.objects.name IN(%s)";

// Lets the user interface breathe during a long comparison.
void Zpravy();

// Field i of the current row: a NULL or empty value as "" or 0.
std::string Text(const ZaQuery& q, int i);
int Cislo(const ZaQuery& q, int i);

// Names compared ignoring letter case.
bool Mensi(const std::string& a, const std::string& b);
std::string BezZnaku(std::string text, std::string_view znaky);
// A module or trigger text for comparing: lines without trailing blanks, no trailing lines.
std::string TextKPorovnani(const std::string& text);
// The definition from its CREATE onwards.
std::string OdCreate(const std::string& text);
// The word after `klic` (case ignored), up to a blank, "(" or the end; `kde` gets where it
// starts.
std::string SlovoZa(const std::string& text, const std::string& klic, std::size_t* kde = nullptr);
// A name without brackets and without the schema dbo.
std::string BezSchematu(std::string jmeno);
// A comma list split into its items (blanks removed), and joined again.
std::vector<std::string> RozdelSeznam(const std::string& text);
std::string SpojSeznam(const std::vector<std::string>& casti);

// The walk over two sorted lists: matches, missing declared and redundant database items.
struct TplgPruchod {
  bool databazeNejdriv = false;
  bool prebyvajiciIgnorovat = false;
  std::function<bool(std::size_t d, std::size_t b)> shoda;
  std::function<void(std::size_t d, std::size_t b)> naShodu;
  std::function<void(std::size_t d)> chybi;
  std::function<void(std::size_t b)> prebyva;

  void Projdi(std::size_t pocetD, std::size_t pocetB) const;
};

// Sorts by name ignoring letter case, keeping the order of equal names.
template <class T>
void Setrid(std::vector<T>& seznam) {
  std::stable_sort(seznam.begin(), seznam.end(),
                   [](const T& a, const T& b) { return Mensi(a.Jmeno, b.Jmeno); });
}

// A constraint declared for a table of the compared database.
struct TplgDeklOmezeni {
  std::string Jmeno;
  std::string Tabulka;
  const TplgConstraintTabulky* Def = nullptr;
};

// Declared constraints of the given kinds of the tables of a database.
std::vector<TplgDeklOmezeni> DeklarovanaOmezeni(int legislativa, const std::string& aktDB,
                                                const std::string& testDB,
                                                std::initializer_list<TplgConstraint> druhy);

// A procedure or function the definitions declare for a database.
struct Modul {
  std::string Jmeno; // key: "DBO." + name
  std::string Nazev; // name without schema
  std::string Text;
};

// The declared procedures (functions) of the compared database, their names parsed from the
// source and given the schema dbo where they lack one.
std::vector<Modul> DeklarovaneModuly(bool funkce, int legislativa, const std::string& aktDB,
                                     const std::string& testDB);
// The declared functions of the compared database that one of the expressions calls and the
// database does not hold yet, in declaration order.
std::vector<Modul> ChybejiciVolaneFunkce(const Zalmor& zalmor, int legislativa,
                                         const std::string& aktDB, const std::string& testDB,
                                         const std::vector<std::string>& vyrazy);
// The expressions of a table definition: computed columns, checks and defaults.
std::vector<std::string> VyrazyTabulky(const TplgTabulkaDef& t);
// A declared constraint's prefix, table and columns: the columns as declared (a cut name
// no longer holds them all), from the name only where the declaration does not give them.
TplgRozlozeneOmezeni Rozloz(const TplgDeklOmezeni& o);
// Whether a declaration has the constraint's name; the columns of a constraint found in the
// database: as declared when a declaration has its name, otherwise from its generated name.
bool Deklarovane(const std::vector<TplgDeklOmezeni>& dekl, const std::string& jmeno);
std::string SloupceOmezeni(const std::vector<TplgDeklOmezeni>& dekl, const std::string& jmeno);

// An expression as the tokens the canonical form compares.
using Tokeny = std::vector<std::string>;
Tokeny Tokenizuj(const std::string& text);

} // namespace plg::porovnani

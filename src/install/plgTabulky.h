// Table scripts built from the table definitions: the completion of each definition's
// constraint list with generated names, the column type text both sides of the schema
// comparison are written in, the CREATE TABLE statement of a missing table, and the split of
// a generated constraint name back into its parts.
#pragma once

#include "definition/plgType.h"

#include <string>

namespace plg {

// A generated constraint name: prefix, "__", table and "__" + column for each column of the
// comma list (FK__T__C), kept within the server's 128 characters (plgZkracenyNazev).
std::string plgJmenoOmezeni(TplgConstraint typ, const std::string& tabulka,
                            const std::string& sloupce);
// A generated name longer than the server's 128 characters is cut and ends in "_" and eight
// hexadecimal digits of a hash of the whole name, so that two long names stay apart; shorter
// names are returned as they are.
std::string plgZkracenyNazev(const std::string& jmeno);

// A name read from the server's catalogue as it goes into a statement: in square brackets,
// a "]" inside doubled, so that no name can end the identifier early.
std::string plgJmenoDDL(const std::string& jmeno);

// Completes the constraint lists of the definitions in use (once per definition): the
// declared constraints, then those the columns ask for, every one named.
void InitConstraints();
void InitConstraints(TplgTabulkaDef& tabulka);

// The column type text: type name with its length or precision and scale, IDENTITY(1,1)
// for an identity, then NULL or NOT NULL. The same routine describes a definition's column
// and a column found in the database, so equal columns give equal texts.
std::string plgTypSloupceText(const std::string& typ, bool identita, int delka, int presnost,
                              int meritko, bool nullable);
std::string plgTypSloupceText(const TplgAtributTabulky& atribut);

// CREATE TABLE of a table definition (computed columns last, then the keys and checks).
std::string plgCreateTable(TplgTabulka tabulka);

// A generated constraint name split back: prefix (upper case), table and the comma list of
// its columns.
struct TplgRozlozeneOmezeni {
  std::string Prefix;
  std::string Tabulka;
  std::string Atributy;
};
TplgRozlozeneOmezeni RozlozNazevOmezeni(const std::string& jmeno);

} // namespace plg

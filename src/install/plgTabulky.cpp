/*
 * Builds table scripts from the table definitions. InitConstraints completes each definition's
 * constraint list: it adds the primary key, unique, check, foreign key and default constraints its
 * columns ask for, and gives every unnamed constraint a name from plgJmenoOmezeni, which
 * plgZkracenyNazev keeps within 128 characters. plgCreateTable writes the columns and then the
 * keys and checks of that list, so it should run after InitConstraints. RozlozNazevOmezeni splits
 * a generated name back into its parts.
 */
#include "install/plgTabulky.h"

#include "data/PomFunk.h"
#include "data/plgFormat.h"
#include "definition/plgKontrola.h"
#include "platform/messagebox.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace plg {

namespace {

// Splits at commas, trims each part and drops empty parts. For example, "A, ,B" gives {"A","B"},
// and an empty text gives an empty list.
std::vector<std::string> RozdelCarkami(const std::string& text) {
  std::vector<std::string> casti;
  std::size_t od = 0;
  for (;;) {
    const std::size_t carka = text.find(',', od);
    const std::string cast =
        Trim(text.substr(od, carka == std::string::npos ? std::string::npos : carka - od));
    if (!cast.empty()) {
      casti.push_back(cast);
    }
    if (carka == std::string::npos) {
      return casti;
    }
    od = carka + 1;
  }
}

// A CHECK written as a bare condition applies to its column.
std::string VyrazCheck(const TplgAtributTabulky& a) {
  const std::string text = Trim(a.CHECK);
  // Texts of at most one unit, as DelkaTextu counts them, are returned unchanged.
  if (DelkaTextu(text) <= 1) {
    return text;
  }
  const std::string velke = UpperCase(text);
  const char prvni = text.front();
  // A condition that begins with an operator gets the column name in front. For example, "BETWEEN
  // 1 AND 9" on column Cena becomes "Cena BETWEEN 1 AND 9".
  if (prvni == '<' || prvni == '=' || prvni == '>' || velke.starts_with("IN") ||
      velke.starts_with("BETWEEN") || velke.starts_with("LIKE") || velke.starts_with("NOT")) {
    return a.JmenoSys + " " + text;
  }
  return text;
}

} // namespace

std::string plgJmenoDDL(const std::string& jmeno) {
  // For example, "a]b" becomes "[a]]b]".
  return "[" + StringReplace(jmeno, "]", "]]") + "]";
}

std::string plgZkracenyNazev(const std::string& jmeno) {
  constexpr std::size_t kMaxDelka = 128;
  constexpr std::size_t kDelkaHashe = 9; // "_" and eight digits
  if (jmeno.size() <= kMaxDelka) {
    return jmeno;
  }
  // FNV-1a over the whole name.
  std::uint32_t hash = 2166136261u;
  for (const char c : jmeno) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  // Keeps 128 - 9 = 119 bytes before the suffix, so the result is at most 128 bytes long.
  std::size_t delka = kMaxDelka - kDelkaHashe;
  // Never in the middle of a UTF-8 character.
  while (delka > 0 && (static_cast<unsigned char>(jmeno[delka]) & 0xC0) == 0x80) {
    --delka;
  }
  char konec[kDelkaHashe + 1];
  // The buffer holds "_" and eight hex digits plus the terminating NUL.
  std::snprintf(konec, sizeof konec, "_%08X", static_cast<unsigned>(hash));
  return jmeno.substr(0, delka) + konec;
}

std::string plgJmenoOmezeni(TplgConstraint typ, const std::string& tabulka,
                            const std::string& sloupce) {
  // Tabulka "T" with sloupce "A, B" gives prefix + "__T__A__B".
  std::string jmeno = std::string(plgPrefixConstraintu(typ)) + "__" + tabulka;
  for (const std::string& s : RozdelCarkami(sloupce)) {
    jmeno += "__" + s;
  }
  return plgZkracenyNazev(jmeno);
}

void InitConstraints(TplgTabulkaDef& t) {
  // The flag makes repeated calls leave the already completed list as it is.
  if (t.BylInitConstraints) {
    return;
  }
  plgKontrolaConstraintu(t);
  for (const TplgConstraintTabulky& c : t.Constraints) {
    plgKontrolaPojmenovanehoConstraintu(t.JmenoSys, c);
  }
  // Works on a copy, so the declared constraints stay first and the column constraints follow
  // them.
  std::vector<TplgConstraintTabulky> seznam = t.Constraints;
  for (const TplgAtributTabulky& a : t.Atributy) {
    if (a.PK_UQ == puPrimaryKey || a.PK_UQ == puUnique) {
      TplgConstraintTabulky c;
      // Column keys get no name here; the naming loop below generates one.
      c.Typ = a.PK_UQ == puPrimaryKey ? coPrimaryKey : coUnique;
      c.Atributy = a.JmenoSys;
      seznam.push_back(c);
    }
    if (!Trim(a.CHECK).empty()) {
      TplgConstraintTabulky c;
      c.Typ = coCheck;
      c.JmenoSys = plgJmenoOmezeni(coCheck, t.JmenoSys, a.JmenoSys);
      c.Atributy = a.JmenoSys;
      c.Vyraz = VyrazCheck(a);
      seznam.push_back(c);
    }
    if (!Trim(a.ForeignKey).empty()) {
      TplgConstraintTabulky c;
      c.Typ = coForeignKey;
      c.VlastniAtributy = a.JmenoSys;
      // "Osoby(Id)" gives CiziTabulka "Osoby" and CiziAtributy "Id". Without "(", the whole text
      // becomes the table name and CiziAtributy is left as it was.
      const std::size_t z = a.ForeignKey.find('(');
      const std::size_t k = a.ForeignKey.find(')');
      c.CiziTabulka = Trim(a.ForeignKey.substr(0, z));
      if (z != std::string::npos) {
        c.CiziAtributy = Trim(a.ForeignKey.substr(z + 1, k == std::string::npos ? k : k - z - 1));
      }
      seznam.push_back(c);
    }
    if (!Trim(a.ServerDEFAULT).empty()) {
      TplgConstraintTabulky c;
      c.Typ = coDefault;
      c.JmenoSys = plgJmenoOmezeni(coDefault, t.JmenoSys, a.JmenoSys);
      c.Atributy = a.JmenoSys;
      c.Vyraz = a.ServerDEFAULT;
      seznam.push_back(c);
    }
  }
  plgKontrolaDoplnenychConstraintu(t.JmenoSys, seznam);
  // Names that are given are trimmed and checked; empty ones are generated. Foreign keys are named
  // after their own columns.
  for (TplgConstraintTabulky& c : seznam) {
    c.JmenoSys = Trim(c.JmenoSys);
    if (!c.JmenoSys.empty()) {
      plgKontrolaJmenaConstraintu(t.JmenoSys, c.JmenoSys);
      continue;
    }
    c.JmenoSys =
        plgJmenoOmezeni(c.Typ, t.JmenoSys, c.Typ == coForeignKey ? c.VlastniAtributy : c.Atributy);
  }
  t.Constraints = std::move(seznam);
  t.BylInitConstraints = true;
}

void InitConstraints() {
  // Starts at index 1 and skips numbers that have no definition.
  for (int i = 1; i < plgPocetTabulek(); ++i) {
    if (TplgTabulkaDef* t = plgTabulkaDef(i)) {
      InitConstraints(*t);
    }
  }
}

std::string plgTypSloupceText(const std::string& typ, bool identita, int delka, int presnost,
                              int meritko, bool nullable) {
  std::string text = UpperCase(typ);
  if (text.find("CHAR") != std::string::npos || text.find("BINARY") != std::string::npos) {
    // For example, NVARCHAR with length 50 gives "NVARCHAR(50)", and length -1 gives
    // "NVARCHAR(MAX)". Character and binary types never get IDENTITY.
    text = Format("%s(%s)", {text, delka == -1 ? std::string("MAX") : std::to_string(delka)});
  } else {
    if (text == "NUMERIC") {
      // For example, precision 18 and scale 2 give "NUMERIC(18,2)".
      text = Format("%s(%s,%s)", {text, std::to_string(presnost), std::to_string(meritko)});
    }
    if (identita) {
      text += " IDENTITY(1,1)";
    }
  }
  return Format(nullable ? "%s NULL" : "%s NOT NULL", {text});
}

std::string plgTypSloupceText(const TplgAtributTabulky& a) {
  const TplgDefTypu& typ = plgDefTypu(a.Typ);
  // Any column subtype other than none or identity shows a message and ends the process.
  if (typ.X != ptaZadny && typ.X != ptaIdentity) {
    ZobrazSystemovouZpravu("Nepokrytý podtyp atributu (unita plgInstalace) !", "Ladit");
    std::exit(1);
  }
  return plgTypSloupceText(std::string(typ.T), typ.X == ptaIdentity, a.Delka, typ.P, typ.S,
                           a.NULL_ == nNULL);
}

std::string plgCreateTable(TplgTabulka cislo) {
  const TplgTabulkaDef* t = plgTabulkaDef(cislo);
  if (t == nullptr) {
    return Format("/* TABULKA č.%d NENI DEFINOVANA */", {cislo});
  }
  std::string sql = "CREATE TABLE dbo." + t->JmenoSys + "(\r\n";
  // Computed columns are collected here and added after all plain columns. prvni decides whether a
  // separating comma is needed.
  std::string pocitane;
  bool prvni = true;
  for (const TplgAtributTabulky& a : t->Atributy) {
    if (a.Typ == taBlbe || (a.DalsiVlastnosti & daCiziObjekt) != 0) {
      continue;
    }
    if (!Trim(a.Pocitany).empty()) {
      // Each entry carries its own leading separator, so the whole block can be appended after the
      // last plain column.
      pocitane += ",\r\n" + a.JmenoSys + " AS " + a.Pocitany;
      continue;
    }
    if (!prvni) {
      sql += ",\r\n";
    }
    prvni = false;
    const TplgDefTypu& typ = plgDefTypu(a.Typ);
    sql += a.JmenoSys + " " + std::string(typ.T);
    if (typ.X == ptaIdentity) {
      sql += " IDENTITY";
    }
    // When the type has a precision, it takes priority over the column's length.
    if (typ.P > 0) {
      sql = Format("%s(%d,%d)", {sql, typ.P, typ.S});
    } else if (plgTypMaDelku(a.Typ) && a.Delka > 0) {
      sql = Format("%s(%d)", {sql, a.Delka});
    } else if (plgTypMaDelku(a.Typ) && a.Delka == -1) {
      sql = Format("%s(%s)", {sql, "MAX"});
    }
    sql += " " + std::string(plgNULLText(a.NULL_));
    if (!Trim(a.ServerDEFAULT).empty()) {
      // The default is written inline under the same name InitConstraints generates for it. The
      // coDefault entry in the list is therefore not written again below.
      sql = Format("%s CONSTRAINT %s DEFAULT %s",
                   {sql, plgJmenoOmezeni(coDefault, t->JmenoSys, a.JmenoSys), a.ServerDEFAULT});
    }
  }
  sql += pocitane;
  for (const TplgConstraintTabulky& c : t->Constraints) {
    switch (c.Typ) {
    case coPrimaryKey:
      sql = Format("%sPRIMARY KEY(%s)",
                   {Format("%s,\r\nCONSTRAINT %s ", {sql, c.JmenoSys}), c.Atributy});
      break;
    case coUnique:
      sql =
          Format("%sUNIQUE(%s)", {Format("%s,\r\nCONSTRAINT %s ", {sql, c.JmenoSys}), c.Atributy});
      break;
    case coCheck:
      sql = Format("%sCHECK(%s)", {Format("%s,\r\nCONSTRAINT %s ", {sql, c.JmenoSys}), c.Vyraz});
      break;
    // Foreign keys and defaults are left out of the constraint clauses.
    default:
      break;
    }
  }
  return sql + ")";
}

TplgRozlozeneOmezeni RozlozNazevOmezeni(const std::string& jmeno) {
  TplgRozlozeneOmezeni r;
  // Expects a name of the form "XX__table__col...", so the table part starts at index 4. For
  // example, "FK__T__A__B" gives Prefix "FK", Tabulka "T" and Atributy "A,B". Without a second
  // "__", Atributy stays empty.
  r.Prefix = UpperCase(jmeno.substr(0, 2));
  const std::string zbytek = jmeno.size() > 4 ? jmeno.substr(4) : std::string();
  const std::size_t oddel = zbytek.find("__");
  r.Tabulka = zbytek.substr(0, oddel);
  if (oddel != std::string::npos) {
    r.Atributy = StringReplace(zbytek.substr(oddel + 2), "__", ",");
  }
  return r;
}

} // namespace plg

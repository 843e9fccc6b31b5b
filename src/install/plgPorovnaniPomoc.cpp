/*
 * Provides the helpers shared by the schema comparison. Query readers turn a NULL or empty field
 * into "" or 0. Text helpers normalise module text, take the name after a keyword, strip brackets
 * and the dbo schema, and split or join comma lists. TplgPruchod::Projdi walks a declared list and
 * a database list that were sorted the same way (Setrid), and reports matches, missing items and
 * redundant items through callbacks. The declared constraints and modules of the compared database
 * are collected from the definitions and filtered by legislation and database name, and the
 * functions that expressions call are checked against the server with kDotazFunkce.
 */
#include "install/plgPorovnaniPomoc.h"

#include "data/PomFunk.h"
#include "data/plgFormat.h"
#include "definition/plgKonfigBase.h"
#include "definition/plgKontrola.h"
#include "install/plgSkriptyInstalace.h"
#include "install/plgTabulky.h"
#include "ui/uiToolkit.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace plg::porovnani {

void Zpravy() {
  ui::AktualniToolkit().ProcessMessages();
}

std::string Text(const ZaQuery& q, int i) {
  const Variant v = q.Field(i);
  return v.IsNullOrEmpty() ? std::string() : v.ToStr();
}
int Cislo(const ZaQuery& q, int i) {
  const Variant v = q.Field(i);
  return v.IsNullOrEmpty() ? 0 : v.AsInteger();
}

// Compares upper-cased copies, so "abc" and "ABC" are equivalent, neither being less than the
// other; Setrid relies on this as its ordering.
bool Mensi(const std::string& a, const std::string& b) {
  return UpperCase(a) < UpperCase(b);
}

std::string BezZnaku(std::string text, std::string_view znaky) {
  return plgOdstranZnaky(text, znaky);
}

// A module or trigger text for comparing: lines without trailing blanks, no trailing lines.
std::string TextKPorovnani(const std::string& text) {
  std::string vysledek;
  std::size_t od = 0;
  // Looping while od <= size gives a text that ends in a line break one last empty line, and gives
  // an empty text a lone "\n"; the trim at the end removes both.
  while (od <= text.size()) {
    std::size_t konec = text.find_first_of("\r\n", od);
    if (konec == std::string::npos) {
      konec = text.size();
    }
    vysledek += TrimRight(text.substr(od, konec - od)) + "\n";
    // CR, LF and CRLF each end a line, with CRLF consumed as one break, so "a  \r\nb" becomes
    // "a\nb\n" and not "a\n\nb\n".
    if (konec < text.size() && text[konec] == '\r' && konec + 1 < text.size() &&
        text[konec + 1] == '\n') {
      ++konec;
    }
    od = konec + 1;
  }
  // Line breaks and spaces are stripped together, so trailing blank lines vanish: "x\n\n  \n" ends
  // as "x".
  while (!vysledek.empty() && (vysledek.back() == '\n' || vysledek.back() == ' ')) {
    vysledek.pop_back();
  }
  return vysledek;
}

// The definition from its CREATE onwards.
std::string OdCreate(const std::string& text) {
  // The match needs the following space, so "CREATE\tPROC" is not found; without a match the whole
  // text comes back unchanged.
  const std::size_t pos = UpperCase(text).find("CREATE ");
  return pos == std::string::npos ? text : text.substr(pos);
}

// The word after `klic` (case ignored), up to a blank, "(" or the end.
std::string SlovoZa(const std::string& text, const std::string& klic, std::size_t* kde) {
  // The keyword is searched in the upper-cased copy, so klic must be given in upper case. The
  // found position is then used on the original text, e.g. "create proc [dbo].[X](@a int)" with
  // "PROC" gives "[dbo].[X]".
  const std::string velky = UpperCase(text);
  std::size_t pos = velky.find(klic);
  if (pos == std::string::npos) {
    // When the keyword is absent the result is empty and *kde is left untouched.
    return {};
  }
  pos += klic.size();
  while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])) != 0) {
    ++pos;
  }
  std::size_t konec = pos;
  while (konec < text.size() && std::isspace(static_cast<unsigned char>(text[konec])) == 0 &&
         text[konec] != '(') {
    ++konec;
  }
  if (kde != nullptr) {
    *kde = pos;
  }
  return text.substr(pos, konec - pos);
}

std::string BezSchematu(std::string jmeno) {
  // Brackets are removed first so that "[dbo].[X]" becomes "dbo.X" and then "X"; any schema other
  // than dbo stays in the name.
  jmeno = BezZnaku(jmeno, "[]");
  if (StartsText("DBO.", jmeno)) {
    jmeno = jmeno.substr(4);
  }
  return jmeno;
}

std::vector<std::string> RozdelSeznam(const std::string& text) {
  std::vector<std::string> casti;
  std::size_t od = 0;
  for (;;) {
    const std::size_t carka = text.find(',', od);
    // All spaces are removed from each piece, not only the outer ones. An empty text gives one
    // empty item, and "a,,b" gives three items with an empty middle one.
    casti.push_back(BezZnaku(
        text.substr(od, carka == std::string::npos ? std::string::npos : carka - od), " "));
    if (carka == std::string::npos) {
      return casti;
    }
    od = carka + 1;
  }
}

std::string SpojSeznam(const std::vector<std::string>& casti) {
  std::string text;
  for (const std::string& c : casti) {
    // The comma depends on text already being non-empty, so leading empty items add nothing: {"",
    // "a"} joins to "a".
    text += (text.empty() ? "" : ",") + c;
  }
  return text;
}

// k indexes the declared list and j the database list. Equal items advance both. Otherwise one
// list is searched ahead for an item matching the other list's current one, the skipped items are
// reported, and both move past the match. Example: declared A,B,C against database A,C: A matches,
// B and C differ, the look-ahead in the declarations finds C, B is reported missing and C matches.
// shoda, naShodu and chybi must be set; prebyva must be set unless redundant items are ignored.
void TplgPruchod::Projdi(std::size_t pocetD, std::size_t pocetB) const {
  std::size_t k = 0;
  std::size_t j = 0;
  // Redundant database items are reported only when prebyvajiciIgnorovat is false.
  auto zbytecne = [this](std::size_t b) {
    if (!prebyvajiciIgnorovat) {
      prebyva(b);
    }
  };
  // The look-aheads capture k and j by reference and move both past the match; shoda may run for
  // many pairs before one is found.
  auto hledejVDeklaraci = [&]() {
    for (std::size_t l = k + 1; l < pocetD; ++l) {
      if (shoda(l, j)) {
        for (std::size_t m = k; m < l; ++m) {
          chybi(m);
        }
        naShodu(l, j);
        k = l + 1;
        ++j;
        return true;
      }
    }
    return false;
  };
  auto hledejVDatabazi = [&]() {
    for (std::size_t l = j + 1; l < pocetB; ++l) {
      if (shoda(k, l)) {
        for (std::size_t m = j; m < l; ++m) {
          zbytecne(m);
        }
        naShodu(k, l);
        j = l + 1;
        ++k;
        return true;
      }
    }
    return false;
  };
  while (k < pocetD && j < pocetB) {
    if (shoda(k, j)) {
      naShodu(k, j);
      ++k;
      ++j;
      continue;
    }
    // The order decides which side's items are reported first when both look-aheads could find a
    // match.
    const bool nalezeno = databazeNejdriv ? (hledejVDatabazi() || hledejVDeklaraci())
                                          : (hledejVDeklaraci() || hledejVDatabazi());
    // When neither look-ahead finds a partner, the current pair is reported as one missing and one
    // redundant item, and both are skipped.
    if (!nalezeno) {
      chybi(k);
      zbytecne(j);
      ++k;
      ++j;
    }
  }
  // After one list ends, everything left in the other list is reported.
  for (; k < pocetD; ++k) {
    chybi(k);
  }
  for (; j < pocetB; ++j) {
    zbytecne(j);
  }
}

// Declared constraints of the given kinds of the tables of a database.
std::vector<TplgDeklOmezeni> DeklarovanaOmezeni(int legislativa, const std::string& aktDB,
                                                const std::string& testDB,
                                                std::initializer_list<TplgConstraint> druhy) {
  std::vector<TplgDeklOmezeni> seznam;
  // Tables are taken by index from 1 up to, but not including, plgPocetTabulek().
  for (int i = 1; i < plgPocetTabulek(); ++i) {
    const TplgTabulkaDef* t = plgTabulkaDef(i);
    if (!TabulkaVDatabazi(t, legislativa, aktDB, testDB, false)) {
      continue;
    }
    for (const TplgConstraintTabulky& c : t->Constraints) {
      if (std::find(druhy.begin(), druhy.end(), c.Typ) != druhy.end()) {
        // Def points into the table definition, so it stays valid only while that definition and
        // its Constraints are unchanged.
        seznam.push_back({c.JmenoSys, t->JmenoSys, &c});
      }
    }
  }
  // Sorted by constraint name so the result can be walked with Projdi against the database list.
  Setrid(seznam);
  return seznam;
}

// The declared procedures (functions) of the compared database, their names parsed from the
// source and given the schema dbo where they lack one.
std::vector<Modul> DeklarovaneModuly(bool funkce, int legislativa, const std::string& aktDB,
                                     const std::string& testDB) {
  std::vector<Modul> dekl;
  auto zpracuj = [&](const TplgMnozinaLegislativa& platnost, const std::string& databaze,
                     const std::string& text) {
    // A module without a database of its own belongs to aktDB. It is kept only when that database
    // equals testDB (case ignored) and its legislation set admits legislativa.
    if (!PlatiProLegislativu(platnost, legislativa) ||
        !SameText(databaze.empty() ? aktDB : databaze, testDB)) {
      return;
    }
    std::string zdroj = Trim(text);
    std::size_t pozice = 0;
    std::string jmeno;
    if (funkce) {
      jmeno = SlovoZa(zdroj, "FUNCTION", &pozice);
    } else {
      // PROCEDURE is tried before PROC, because searching "PROC" in "CREATE PROCEDURE X" would
      // match inside the keyword and yield "EDURE".
      jmeno = UpperCase(zdroj).find("PROCEDURE") != std::string::npos
                  ? SlovoZa(zdroj, "PROCEDURE", &pozice)
                  : SlovoZa(zdroj, "PROC", &pozice);
    }
    jmeno = UpperCase(BezZnaku(jmeno, "[]"));
    if (!jmeno.starts_with("DBO.")) {
      // The source gets "dbo." at the name's start, so that text and key agree: "CREATE PROC X"
      // becomes "CREATE PROC dbo.X" with Jmeno "DBO.X" and Nazev "X". If no keyword was found,
      // pozice stays 0 and the prefix goes to the start of the text.
      zdroj.insert(pozice, "dbo.");
      jmeno = "DBO." + jmeno;
    }
    const std::string identifikator = plgKonfigurace().PluginIdentifikator();
    if (funkce) {
      plgKontrolaJmenaFunkce(jmeno, identifikator);
    } else {
      plgKontrolaJmenaProcedury(jmeno, identifikator);
    }
    dekl.push_back({jmeno, jmeno.substr(4), zdroj});
  };
  if (funkce) {
    // Indexes start at 1, and the loop ends at the first null pointer the accessor returns.
    for (int i = 1; const TplgUzivatelskaFunkce* f = plgUzivatelskaFunkce(i); ++i) {
      zpracuj(f->Legislativa, f->Databaze, f->Text);
    }
  } else {
    for (int i = 1; const TplgUlozenaProcedura* p = plgUlozenaProcedura(i); ++i) {
      zpracuj(p->Legislativa, p->Databaze, p->Text);
    }
  }
  return dekl;
}

// The declared functions of the compared database that one of the expressions calls and the
// database does not hold yet, in declaration order.
std::vector<Modul> ChybejiciVolaneFunkce(const Zalmor& zalmor, int legislativa,
                                         const std::string& aktDB, const std::string& testDB,
                                         const std::vector<std::string>& vyrazy) {
  std::vector<Modul> volane;
  for (const Modul& m : DeklarovaneModuly(true, legislativa, aktDB, testDB)) {
    // A function counts as called only when its bare upper-case name is a whole token. A longer
    // name or a string literal such as 'F' (which keeps its quotes as a token) does not count.
    if (std::any_of(vyrazy.begin(), vyrazy.end(), [&](const std::string& v) {
          const Tokeny t = Tokenizuj(v);
          return std::find(t.begin(), t.end(), UpperCase(m.Nazev)) != t.end();
        })) {
      volane.push_back(m);
    }
  }
  // No query is sent when no expression calls a declared function.
  if (volane.empty()) {
    return volane;
  }
  std::string where;
  for (const Modul& m : volane) {
    where += (where.empty() ? "" : ",") + plgQuotedStrN(m.Nazev);
  }
  // The quoted names form the IN list of kDotazFunkce, which looks only at objects of types FN, IF
  // and TF.
  for (ZaQuery q = zalmor.OpenSQL(Format(kDotazFunkce, {where})); !q.Eof(); q.Next()) {
    const std::string nazev = Text(q, 0);
    // Every function the server already holds is dropped; what remains is missing there, and
    // declaration order is kept.
    std::erase_if(volane, [&](const Modul& m) { return SameText(m.Nazev, nazev); });
  }
  return volane;
}

// The expressions of a table definition: computed columns, checks and defaults.
std::vector<std::string> VyrazyTabulky(const TplgTabulkaDef& t) {
  std::vector<std::string> vyrazy;
  for (const TplgAtributTabulky& a : t.Atributy) {
    // Only blank-only texts are skipped; the texts that are kept stay as written, untrimmed.
    // Column expressions come first, then constraint expressions.
    for (const std::string* v : {&a.Pocitany, &a.CHECK, &a.ServerDEFAULT}) {
      if (!Trim(*v).empty()) {
        vyrazy.push_back(*v);
      }
    }
  }
  for (const TplgConstraintTabulky& c : t.Constraints) {
    if (!Trim(c.Vyraz).empty()) {
      vyrazy.push_back(c.Vyraz);
    }
  }
  return vyrazy;
}

// A declared constraint's prefix, table and columns: the columns as declared (a cut name
// no longer holds them all), from the name only where the declaration does not give them.
TplgRozlozeneOmezeni Rozloz(const TplgDeklOmezeni& o) {
  // Parsing the name supplies the prefix and the fallback columns; the table always comes from the
  // declaration.
  TplgRozlozeneOmezeni r = RozlozNazevOmezeni(o.Jmeno);
  r.Tabulka = o.Tabulka;
  // A foreign key's own columns are in VlastniAtributy, while other kinds use Atributy; spaces are
  // removed, so "A, B" becomes "A,B".
  const std::string& sloupce =
      o.Def->Typ == coForeignKey ? o.Def->VlastniAtributy : o.Def->Atributy;
  if (!Trim(sloupce).empty()) {
    r.Atributy = BezZnaku(sloupce, " ");
  }
  return r;
}

// The columns of a constraint found in the database: as declared when a declaration has its
// name, otherwise from its generated name.
bool Deklarovane(const std::vector<TplgDeklOmezeni>& dekl, const std::string& jmeno) {
  return std::any_of(dekl.begin(), dekl.end(),
                     [&](const TplgDeklOmezeni& d) { return SameText(d.Jmeno, jmeno); });
}

std::string SloupceOmezeni(const std::vector<TplgDeklOmezeni>& dekl, const std::string& jmeno) {
  // The first declaration with the same name (case ignored) decides the columns.
  for (const TplgDeklOmezeni& d : dekl) {
    if (SameText(d.Jmeno, jmeno)) {
      return Rozloz(d).Atributy;
    }
  }
  return RozlozNazevOmezeni(jmeno).Atributy;
}

} // namespace plg::porovnani

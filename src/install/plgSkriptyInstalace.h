// Installation scripts built from the definitions: the filters that decide which definitions
// apply to a database, the SQL types of external attributes, the external attribute scripts
// of installation step 2 and the registration scripts of step 10 (browses, attributes edited
// with a plugin browse, external actions, relations, cask order, messages, group, custom
// script). Builders only: nothing here runs a statement but the catalogue look-ups.
#pragma once

#include "definition/plgType.h"
#include "hostapi/Zalmor.h"
#include "install/plgAlter.h"

#include <string>
#include <vector>

namespace plg {

// An external attribute edited with a browse the plugin defines: its number is known only
// after step 10 registered the browse.
struct TplgDPSNExtAttr {
  std::string Tabulka;
  std::string Atribut;
  std::string DPSN;
};

// The two parallel lists an alteration window for installation scripts takes.
struct TplgSkriptyInstalace {
  std::vector<TplgPolozkaSkriptu> Polozky;
  std::vector<std::string> Prikazy;

  // A section header: "/* title */" and "*** title ***$INFO$".
  void Sekce(const std::string& titulek);
  // An item: "/* title */\r" + script and title + tag.
  void Polozka(const std::string& titulek, const std::string& skript, std::string_view tag);
  bool Prazdne() const { return Prikazy.empty(); }
};

// ---- Filters ----
// True when the set is empty or holds the database's legislation.
bool PlatiProLegislativu(const TplgMnozinaLegislativa& legislativa, int legislativaDB);
// A table that is installed in the named database (both names given), not temporary, not
// marked "not installed" (nor "left out of the Unicode conversion" when `proUnicode`).
bool TabulkaVDatabazi(const TplgTabulkaDef* tabulka, int legislativaDB, const std::string& aktDB,
                      const std::string& databaze, bool proUnicode);

// ---- Texts shared by the scripts ----
// The author expression: system name + " (" + login + ")".
std::string plgAutorSQL();
// The plugin's public name, first 30 characters.
std::string plgSkupinaPluginu();
// A display text with its message: the message's GUID without braces when it has one,
// otherwise the text.
std::string plgTextSGUID(const std::string& text, TplgTxt txt);

// SQL types of an external attribute: the full type the column gets and the short type kept
// in TabUzivAtr.
struct TplgTypExtAtributu {
  std::string Plny;
  std::string Kratky;
};
TplgTypExtAtributu plgTypExtAtributu(const TplgExterniAtribut& atribut);

// Optional columns of the host's TabUzivAtr.
struct TplgSloupceUzivAtr {
  bool HromadneZmenyAtr = false;
  bool JeKonverzeSQLSkript = false;
  bool GenerujVazbu = false;
};
// Probes the three columns with COLUMNPROPERTY.
TplgSloupceUzivAtr plgZjistiSloupceUzivAtr(const Zalmor& zalmor);

// The script of one external attribute; an attribute edited with a plugin browse is appended
// to `fronta`.
std::string plgSkriptExtAtributu(const TplgExterniAtribut& atribut,
                                 const TplgSloupceUzivAtr& sloupce,
                                 std::vector<TplgDPSNExtAttr>& fronta);

// Step 2: the section and one item per external attribute of the legislation; empty lists
// when the plugin declares no external attribute.
TplgSkriptyInstalace plgSkriptyExtAtributu(const Zalmor& zalmor, int legislativaDB,
                                           std::vector<TplgDPSNExtAttr>& fronta);

// Step 10: every registration section, in order.
TplgSkriptyInstalace plgSkriptyRegistrace(const Zalmor& zalmor, int legislativaDB,
                                          const std::vector<TplgDPSNExtAttr>& fronta);

// The message section alone (MERGE batches of 30 rows across the host languages).
void plgSkriptyHlasek(const Zalmor& zalmor, TplgSkriptyInstalace& skripty);

} // namespace plg

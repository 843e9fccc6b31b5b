/*
 * Enforces naming and shape rules on the plugin's declarations and on the objects an installation
 * generates. Each check stops the plugin through Chyba or plgUkonciSChybou at the first broken
 * rule, so later checks in the same function can rely on the earlier ones having passed. The
 * completion checks look at single columns, tables, browse names and relation names. The
 * installation checks cover constraint lists, constraint, trigger, procedure and function names,
 * and action GUIDs. Repeated GUIDs are tracked in one process-wide list that exists only between
 * plgZacniKontroluGUIDInstalace and plgUkonciKontroluGUIDInstalace.
 */
#include "definition/plgKontrola.h"

#include "data/PomFunk.h"
#include "data/plgFormat.h"
#include "definition/plgKontrolaPomoc.h"
#include "platform/guid.h"

#include <optional>

namespace plg {

namespace {

using kontrola::Chyba;
using kontrola::TSeznamJmen;

// Compared ignoring letter case in plgKontrolaGUIDAkce, so any spelling of it is refused.
constexpr std::string_view kGUIDSeznamuAkci = "{224BFCE4-62A1-4990-B723-FCF5BD14F45D}";

// The action GUIDs of the installation run; exists during one run only.
std::optional<TSeznamJmen>& GUIDInstalace() {
  // A function-local static, so the empty optional exists from first use; an engaged value marks a
  // running installation.
  static std::optional<TSeznamJmen> seznam;
  return seznam;
}

// Prefix up to and including the first "_" of an upper-cased object name.
void KontrolaJmenaObjektu(std::string_view jmeno, std::string_view identifikator,
                          std::string_view chybiPrefix, std::string_view vlastnik,
                          std::string_view zakazanyPrefix, std::string_view hlaskaZakazany,
                          std::initializer_list<std::string_view> vyjimky,
                          std::string_view chybiIdentifikator) {
  // Worked case for a procedure named "dbo.xx_ABCfoo" with identifier "ABC": it is upper-cased to
  // "DBO.XX_ABCFOO", the first "_" is at index 6 and the prefix is "DBO.XX_". The owner check
  // passes, the prefix is no exception, and the rest "ABCFOO" must begin with "ABC".
  const std::string nazev = UpperCase(jmeno);
  const std::size_t podtrzitko = nazev.find('_');
  if (podtrzitko == std::string::npos) {
    // Stops before substr, which needs a found underscore.
    plgUkonciSChybou(nazev + std::string(chybiPrefix));
  }
  const std::string prefix = nazev.substr(0, podtrzitko + 1);
  // Only a prefix reaching past "dbo." passes. "MY_DBO.X" has prefix "MY_" and is refused.
  if (!prefix.starts_with("DBO.")) {
    plgUkonciSChybou(nazev + std::string(vlastnik));
  }
  // An empty forbidden prefix, as procedures pass, skips this rule.
  if (!zakazanyPrefix.empty() && SameText(prefix, zakazanyPrefix)) {
    plgUkonciSChybou(nazev + std::string(hlaskaZakazany));
  }
  // With no identifier configured, the owner and prefix rules are all that apply.
  if (identifikator.empty()) {
    return;
  }
  // Names whose prefix matches an exception, ignoring case, need not carry the identifier.
  for (std::string_view vyjimka : vyjimky) {
    if (SameText(prefix, vyjimka)) {
      return;
    }
  }
  if (!StartsText(identifikator, nazev.substr(prefix.size()))) {
    plgUkonciSChybou(nazev + Format(chybiIdentifikator, {identifikator}));
  }
}

} // namespace

// ---- Completion checks ----

void plgKontrolaAtributu(const TplgTabulkaDef& tabulka, const TplgAtributTabulky& a, int poradi) {
  const std::string& t = tabulka.JmenoSys;
  const std::string& j = a.JmenoSys;
  if (j.empty()) {
    // The empty-name stop must come first, because the next test reads j[0].
    Chyba("Atribut č. %d musí mít jméno (tabulka:%s) !", {poradi, t});
  }
  // A leading '_' is allowed only on columns flagged daCiziObjekt.
  if (j[0] == '_' && (a.DalsiVlastnosti & daCiziObjekt) == 0) {
    Chyba("Atribut %s.%s nesmí začínat na znak '_' !", {t, j});
  }
  if (j.find("__") != std::string::npos) {
    Chyba("Atribut %s.%s nesmí obsahovat kombinaci znaků __ !", {t, j});
  }
  if (DelkaTextu(j) > 127) {
    Chyba("%s.%s - delka systemoveho nazvu atributu nesmi presahovat %d !", {t, j, 127});
  }
  if (!plgJeValidniIdentifikator(j)) {
    Chyba("%s.%s - systemovy nazev atributu zrejme obsahuje cesky znak nebo mezeru !", {t, j});
  }
  if (a.Typ == taBlbe) {
    Chyba("Atribut %s.%s nema definovan typ !", {t, j});
  }
  if (a.Sumovat && !plgLzeSumovat(a.Typ)) {
    Chyba("SUMOVAT nemůže být u tohoto typu nastaveno !\r\r%s.%s", {t, j});
  }
  // Only stored boolean columns are bound; a computed one (non-empty Pocitany) may stay nullable.
  if (a.Typ == taBoolean && a.Pocitany.empty() && a.NULL_ == nNULL) {
    Chyba("Atribut %s.%s s typem taBoolean musi byt nNOTNULL - sloupec typu BIT s hodnotou NULL "
          "nelze spolehlive filtrovat ani tridit !",
          {t, j});
  }
  // Types with a length need one from 1 to 255; every other type must leave Delka at 0.
  if (plgTypMaDelku(a.Typ)) {
    if (a.Delka == 0) {
      Chyba("Atribut %s.%s nema definovanou delku !", {t, j});
    }
    if (a.Delka > 255) {
      Chyba("Atribut %s typu [N][VAR]CHAR/[VAR]BINARY nemůže být delší než %d znaků!", {j, 255});
    }
  } else if (a.Delka != 0) {
    Chyba("Atribut %s.%s ma definovanou delku, ale ta se nevyuzije - neni v definici typu "
          "vyuzivana. !",
          {t, j});
  }
}

void plgKontrolaTabulky(const TplgTabulkaDef& tabulka, int index) {
  // Tables flagged dtBezID are exempt. Any other table passes as soon as one column is named ID in
  // any letter case.
  if ((tabulka.DalsiVlastnosti & dtBezID) != 0) {
    return;
  }
  for (const auto& a : tabulka.Atributy) {
    if (SameText(a.JmenoSys, "ID")) {
      return;
    }
  }
  Chyba("Tabulka %s nemá atribut ID - unita plgTable (%d)!", {tabulka.JmenoSys, index});
}

void plgKontrolaJmenaBrowse(const TplgVychoziNastaveniBrowse& browse) {
  // The limit is measured on the already translated public name, so it holds for each language.
  if (DelkaTextu(browse.Jmeno) > 50) {
    Chyba("Verejne jmeno prehledu nesmi byt delsi jak %d znaku - unita plgBrowse (%s)!",
          {50, browse.JmenoView});
  }
}

void plgKontrolaNazvuVazby(const TplgVztahDef& vztah) {
  // Each direction is checked only if it has a type; its name must then be non-empty and at most
  // 100 characters.
  if (vztah.TypLP != tvZadny) {
    if (vztah.NazevLP.empty()) {
      Chyba("Neni zadan nazev NazevLP - vazba %s", {vztah.GUIDVazby});
    }
    if (DelkaTextu(vztah.NazevLP) > 100) {
      Chyba("NazevLP nesmi byt delsi jak %d znaku - vazba %s", {100, vztah.GUIDVazby});
    }
  }
  if (vztah.TypPL != tvZadny) {
    if (vztah.NazevPL.empty()) {
      Chyba("Neni zadan nazev NazevPL - vazba %s", {vztah.GUIDVazby});
    }
    if (DelkaTextu(vztah.NazevPL) > 100) {
      Chyba("NazevPL nesmi byt delsi jak %d znaku - vazba %s", {100, vztah.GUIDVazby});
    }
  }
}

// ---- Installation checks ----

void plgZacniKontroluGUIDInstalace() {
  // emplace on an engaged optional replaces the old list, so each run starts empty.
  GUIDInstalace().emplace();
}

void plgUkonciKontroluGUIDInstalace() {
  GUIDInstalace().reset();
}

void plgKontrolaGUIDExterniAkce(std::string_view guid, std::string_view nazevSys,
                                std::string_view trida) {
  // Repeats are counted only within an installation run; outside one (a registration text
  // asked for on its own) nothing is remembered, so a later request cannot see old GUIDs.
  auto& seznam = GUIDInstalace();
  // The repeat test comes before parsing, so a repeated GUID is reported as a duplicate even if it
  // is also malformed.
  if (seznam && seznam->Obsahuje(guid)) {
    Chyba("Duplicitni GUID externi akce %s - trida %s !", {nazevSys, trida});
  }
  if (!GuidFromString(guid)) {
    Chyba("Chybne GUID externi akce %s - trida %s !", {nazevSys, trida});
  }
  // The GUID is stored only after both checks pass. TSeznamJmen upper-cases it, so the same GUID
  // written in lower and upper case counts as a repeat.
  if (seznam) {
    seznam->Pridej(guid);
  }
}

namespace {

// The checks of a constraint list; a DEFAULT belongs to its column, so only a completed list
// (declared plus those the columns ask for) may hold one.
void KontrolaSeznamuConstraintu(std::string_view t,
                                const std::vector<TplgConstraintTabulky>& seznam, bool doplneny) {
  bool maClustered = false;
  for (const TplgConstraintTabulky& c : seznam) {
    switch (c.Typ) {
    case coDefault:
      // Only a completed list may hold a DEFAULT, and there it needs an expression. In a declared
      // list the break is skipped and Chyba stops the plugin, so control never falls into coCheck.
      if (doplneny) {
        if (c.Vyraz.empty()) {
          Chyba("Chybne definovano integritni omezeni - neni vyplnena polozka Vyraz!\rTabulka: %s "
                "(coDefault, coCheck)",
                {t});
        }
        break;
      }
      Chyba("Tabulka: %s\rIntegritní omezení typu DEFAULT musí byt definovano primo u atributu "
            "(ne v poli constraints)!",
            {t});
    // CHECK constraints need both a name and an expression.
    case coCheck:
      if (c.JmenoSys.empty()) {
        Chyba("Tabulka: %s\rIntegritní omezení typu CHECK musí mít název!", {t});
      }
      if (c.Vyraz.empty()) {
        Chyba("Chybne definovano integritni omezeni - neni vyplnena polozka Vyraz!\rTabulka: %s "
              "(coDefault, coCheck)",
              {t});
      }
      break;
    case coForeignKey:
      // A foreign key needs its own columns, the referenced table and the referenced columns.
      if (c.VlastniAtributy.empty() || c.CiziTabulka.empty() || c.CiziAtributy.empty()) {
        Chyba("Chybne definovano integritni omezeni - neni vyplneno VlastniAtributy nebo "
              "CiziTabulka nebo CiziAtributy!\rTabulka: %s (coForeignKey)",
              {t});
      }
      break;
    case coPrimaryKey:
    case coIndexClustered:
      // Primary keys and clustered indexes share one slot: a primary key followed by a
      // coIndexClustered entry stops on the second.
      if (maClustered) {
        Chyba("Tabulka: %s\rTabulka nemůže mít více než jeden clustered index (nezapomeň: "
              "PRIMARY KEY=clustered index)!",
              {t});
      }
      maClustered = true;
      // Primary keys and clustered indexes also need their column list, checked below.
      [[fallthrough]];
    case coUnique:
    case coIndex:
    case coIndexUnique:
      if (c.Atributy.empty()) {
        Chyba("Chybne definovano integritni omezeni - neni vyplnena polozka Atributy!\rTabulka: "
              "%s (coPrimaryKey, coUnique, coIndex, coIndexClustered)",
              {t});
      }
      break;
    // coChyba entries pass without any check.
    case coChyba:
      break;
    }
  }
}

} // namespace

void plgKontrolaConstraintu(const TplgTabulkaDef& tabulka) {
  KontrolaSeznamuConstraintu(tabulka.JmenoSys, tabulka.Constraints, false);
}

void plgKontrolaDoplnenychConstraintu(std::string_view tabulka,
                                      const std::vector<TplgConstraintTabulky>& seznam) {
  KontrolaSeznamuConstraintu(tabulka, seznam, true);
}

void plgKontrolaJmenaConstraintu(std::string_view tabulka, std::string_view jmeno) {
  // Only the first four characters are compared, exactly and case-sensitively. A match therefore
  // needs a prefix whose text plus "__" is exactly four characters long.
  const std::string zacatek = LeveZnaky(jmeno, 4);
  // Walks every enumerator whose value lies from coPrimaryKey to coIndexUnique.
  for (int typ = coPrimaryKey; typ <= coIndexUnique; ++typ) {
    if (zacatek == std::string(plgPrefixConstraintu(static_cast<TplgConstraint>(typ))) + "__") {
      return;
    }
  }
  Chyba("Tabulka: %s, Constraint: %s\rNesoulad integritních omezení!", {tabulka, jmeno});
}

void plgKontrolaPojmenovanehoConstraintu(std::string_view tabulka,
                                         const TplgConstraintTabulky& constraint) {
  // Unnamed entries pass; their names are generated.
  if (constraint.JmenoSys.empty()) {
    return;
  }
  plgKontrolaJmenaConstraintu(tabulka, constraint.JmenoSys);
  // The name is checked first, so a badly formed name on a primary key reports the name mismatch
  // rather than the ban.
  if (constraint.Typ == coPrimaryKey || constraint.Typ == coUnique ||
      constraint.Typ == coForeignKey) {
    Chyba("Tabulka: %s, Constraint: %s\rIntegritni omezení nesmí mit nadefinováno název - "
          "generuje se automaticky!",
          {tabulka, constraint.JmenoSys});
  }
}

void plgKontrolaJmenaTriggeru(std::string_view jmeno) {
  // Upper-casing makes "et_", "Et_" and "ET_" all forbidden.
  if (UpperCase(jmeno).starts_with("ET_")) {
    plgUkonciSChybou(std::string(jmeno) + " - název triggeru nesmí začínat na \x01"
                                          "et_\x01 !");
  }
}

void plgKontrolaJmenaProcedury(std::string_view jmeno, std::string_view identifikator) {
  KontrolaJmenaObjektu(jmeno, identifikator, " - chybí prefix v názvu uložené procedury!",
                       " - uložená procedura musí mít vlastníka 'dbo.'!", "", "",
                       {"dbo.hp_", "dbo.ep_"},
                       " - chybí identifikátor '%s' v názvu uložené procedury!");
}

void plgKontrolaJmenaFunkce(std::string_view jmeno, std::string_view identifikator) {
  // Functions forbid the "dbo.hf_" prefix and allow no exceptions to the identifier rule.
  KontrolaJmenaObjektu(jmeno, identifikator, " - chybí prefix v názvu uživatelské funkce!",
                       " - uživatelská funkce musí mít vlastníka 'dbo.'!", "dbo.hf_",
                       " - uživatelská funkce nesmí začínat prefixem 'hf_'!", {},
                       " - chybí identifikátor '%s' v názvu uživatelské funkce!");
}

// ---- Action checks ----

void plgKontrolaGUIDAkce(std::string_view guid) {
  if (SameText(guid, kGUIDSeznamuAkci)) {
    Chyba("GUID akce nemůže být {224BFCE4-62A1-4990-B723-FCF5BD14F45D}!", {});
  }
}

} // namespace plg

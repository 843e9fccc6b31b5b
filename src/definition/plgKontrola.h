// The self-check of the plugin's compiled declarations: the message table, the definitions,
// the completed tables and columns, the names an installation generates and the declared
// action GUIDs. A violated rule stops the plugin through plgUkonciSChybou with the rule's text;
// only a defective build can fail one.
#pragma once

#include "definition/plgType.h"
#include "i18n/plgHlasky.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plg {

// What the main self-check takes from the plugin's configuration.
struct TplgParametryKontroly {
  std::string PrefixTabulek; // FPluginPrefixTabulek
  std::string Identifikator; // FPluginIdentifikator
  std::int64_t VerzePluginu; // plgVerzePluginu
};

// ---- Main self-check ----
// Runs the main self-check over the message table, the declarations in use and the
// configuration; only the first call per loaded library does anything.
void plgKontrolaDefinic();
// The main self-check of the given message table and declarations, in its section order.
void plgKontrolaDefinic(const std::vector<TplgHlaska>& hlasky, const TplgDefinice& definice,
                        const TplgParametryKontroly& parametry);
// The message table of the plugin as one list, index 0 first.
std::vector<TplgHlaska> plgTabulkaHlasek();

// ---- Completion checks ----
// One completed column of a table (poradi counts from 1).
void plgKontrolaAtributu(const TplgTabulkaDef& tabulka, const TplgAtributTabulky& atribut,
                         int poradi);
// A completed table at its index.
void plgKontrolaTabulky(const TplgTabulkaDef& tabulka, int index);
// The public name of a browse, after its language texts were applied.
void plgKontrolaJmenaBrowse(const TplgVychoziNastaveniBrowse& browse);
// The direction names of a relation, after its language texts were applied.
void plgKontrolaNazvuVazby(const TplgVztahDef& vztah);

// ---- Installation checks ----
// The list of action GUIDs registered by one installation run lives between these two calls.
void plgZacniKontroluGUIDInstalace();
void plgUkonciKontroluGUIDInstalace();
// An action GUID registered by the installation: neither repeated within the run nor
// unparsable (nazevSys: the action's system name, trida: its action host class).
void plgKontrolaGUIDExterniAkce(std::string_view guid, std::string_view nazevSys,
                                std::string_view trida);
// The constraint array of a table.
void plgKontrolaConstraintu(const TplgTabulkaDef& tabulka);
// The completed constraint list of a table (declared plus those its columns ask for, DEFAULTs
// included): the same checks, so that a second clustered index or a foreign key without
// referenced columns is caught before any statement is built.
void plgKontrolaDoplnenychConstraintu(std::string_view tabulka,
                                      const std::vector<TplgConstraintTabulky>& seznam);
// A constraint name found for a table: a known prefix followed by "__".
void plgKontrolaJmenaConstraintu(std::string_view tabulka, std::string_view jmeno);
// A named constraint entry: its name passes plgKontrolaJmenaConstraintu, and primary keys,
// unique and foreign key constraints carry no name (theirs is generated).
void plgKontrolaPojmenovanehoConstraintu(std::string_view tabulka,
                                         const TplgConstraintTabulky& constraint);
// A trigger name must not start with "ET_".
void plgKontrolaJmenaTriggeru(std::string_view jmeno);
// Names of stored procedures and user functions as extracted from their scripts.
void plgKontrolaJmenaProcedury(std::string_view jmeno, std::string_view identifikator);
void plgKontrolaJmenaFunkce(std::string_view jmeno, std::string_view identifikator);

// ---- Action checks ----
// The GUID of a declared action must not be the one that asks for the registration text.
void plgKontrolaGUIDAkce(std::string_view guid);

} // namespace plg

/*
 * Checks the plugin's definition tables against the rules they must keep: messages, tables,
 * Soudky, browses, external actions, attributes and triggers, relations, change scripts, stored
 * procedures and user functions. Each broken rule goes to Chyba, with the unit and the item it
 * concerns. TKontrola runs the sections in a fixed order and shares two key lists, jmena_ and
 * guidy_, between them; a section empties a list only where it calls Vyprazdni. In each table
 * index 0 is a placeholder that the loops skip, and most sections require it to stay empty. The
 * argument-less plgKontrolaDefinic runs the whole check once per loaded library.
 */
#include "definition/plgKontrola.h"

#include "data/PomFunk.h"
#include "data/plgFormat.h"
#include "definition/plgKonfigBase.h"
#include "definition/plgKontrolaPomoc.h"
#include "platform/exceptions.h"
#include "platform/fatal.h"
#include "platform/guid.h"

#include <optional>
#include <set>

namespace plg {

namespace {

using kontrola::Chyba;
using kontrola::TSeznamJmen;

// Whether the main self-check ran in this loaded library.
bool gHlavniKontrolaProvedena = false;

// Text that trims to nothing counts as empty, so a value of spaces alone fails the DefiniceView,
// SELECT and GUIDVazby checks.
bool JePrazdny(std::string_view text) {
  return Trim(text).empty();
}

// The main self-check with its two lists.
class TKontrola {
public:
  TKontrola(const TplgDefinice& definice, const TplgParametryKontroly& parametry)
      : d_(definice), p_(parametry) {}

  void Hlasky(const std::vector<TplgHlaska>& hlasky);
  void Tabulky();
  void Soudky();
  void Browsy();
  void ExtAkce();
  void ExtAtributy();
  void ExtTriggery();
  void Vztahy();
  void ZmenoveSkripty();
  void UlozeneProcedury();
  void UzivatelskeFunkce();

private:
  void KontrolaGUID(const std::string& guid, std::string_view pole, bool maTriduAkci,
                    std::string_view unita, std::string_view nazevDefinice);
  void KontrolaEditoru(const std::string& guidNew, const std::string& guidEdit,
                       TplgFormClass editor, std::string_view unita,
                       std::string_view nazevDefinice);

  const TplgDefinice& d_;
  const TplgParametryKontroly& p_;
  // Keys seen so far in the current section: message numbers as decimal text, table, Soudek and
  // view names, BrowseIDs, table.attribute pairs and relation names. Tabulky and the sections
  // after it empty the list at their end.
  TSeznamJmen jmena_;
  // GUIDs seen so far. Tabulky and Soudky leave this list untouched, so the browse action GUIDs
  // are also compared with the message GUIDs. ExtAkce stores the DMAkceClass names here as well.
  TSeznamJmen guidy_;
};

// Each message must sit at the position its SelfIdent names, with W at least plgPrvniCisloHlasky
// and unique. A GUID, when given, must be unique among the messages.
void TKontrola::Hlasky(const std::vector<TplgHlaska>& hlasky) {
  for (std::size_t i = 0; i < hlasky.size(); ++i) {
    const TplgHlaska& h = hlasky[i];
    const int index = static_cast<int>(i);
    if (h.SelfIdent != index) {
      Chyba("Hláška \"%s\" (pozice %d) v plgHlasky.GplgHlasky - nesedí self-check !", {h.H, index});
    }
    if (h.W < plgPrvniCisloHlasky) {
      Chyba("Hláška nesmí mít číslo menší jak 5000000 !\r\"%s\" v plgHlasky.GplgHlasky !", {h.H});
    }
    // W is stored as decimal text because the key list holds strings.
    const std::string w = std::to_string(h.W);
    if (jmena_.Obsahuje(w)) {
      Chyba("Duplicitní W - hláška \"%s\" (W=%u) v plgHlasky.GplgHlasky !", {h.H, h.W});
    }
    jmena_.Pridej(w);
    if (!h.GUID.empty()) {
      if (guidy_.Obsahuje(h.GUID)) {
        Chyba("Duplicitní GUID - hláška \"%s\" (W=%u) v plgHlasky.GplgHlasky !", {h.H, h.W});
      }
      guidy_.Pridej(h.GUID);
    }
  }
}

void TKontrola::Tabulky() {
  // With prefix "Tab" and identifier "Xy", table names must start with "TabXy"; names starting
  // with '#' are exempt from this check.
  const std::string prefix = p_.PrefixTabulek + p_.Identifikator;
  for (std::size_t i = 1; i < d_.Tabulky.size(); ++i) {
    const int index = static_cast<int>(i);
    const TplgTabulkaDef* t = d_.Tabulky[i];
    if (t == nullptr) {
      Chyba("Není definována tabulka - unita plgTable (%d) !", {index});
    }
    if (t->SelfIdent != index) {
      Chyba("Nesedí self-check - unita plgTable (%d,%s) !", {index, t->JmenoSys});
    }
    if (t->JmenoSys.empty()) {
      Chyba("Není zadáno systémové jméno tabulky - unita plgTable (%d) !", {index});
    }
    if (t->JmenoSys[0] != '#' && !t->JmenoSys.starts_with(prefix)) {
      Chyba("Systémové jméno tabulky musí začínat '%s' - unita plgTable (%s) !",
            {prefix, t->JmenoSys});
    }
    if (jmena_.Obsahuje(t->JmenoSys)) {
      Chyba("Duplicitni definice tabulky - unita plgTable (%s) !", {t->JmenoSys});
    }
    jmena_.Pridej(t->JmenoSys);
  }
  jmena_.Vyprazdni();
}

// Each name must be present, at most 40 long by DelkaTextu, and unique within the section.
void TKontrola::Soudky() {
  for (std::size_t i = 1; i < d_.Soudky.size(); ++i) {
    const int index = static_cast<int>(i);
    const TplgSoudekDef* s = d_.Soudky[i];
    if (s == nullptr || s->SelfIdent != index) {
      Chyba("Nesedí self-check - unita plgSoudky (%s) !", {s == nullptr ? "" : s->Jmeno});
    }
    if (s->Jmeno.empty()) {
      Chyba("Neni zadano Jmeno - unita plgSoudky (index: %d) !", {index});
    }
    if (DelkaTextu(s->Jmeno) > 40) {
      Chyba("Delka jmena soudku nesmi presahovat %d !", {40});
    }
    if (jmena_.Obsahuje(s->Jmeno)) {
      Chyba("Jmeno soudku musi byt jedinecne - unita plgSoudky (%s) !", {s->Jmeno});
    }
    jmena_.Pridej(s->Jmeno);
  }
  jmena_.Vyprazdni();
}

// Accepts exactly "hvw_" followed by 32 characters from 0-9 and A-F; lower-case letters, any other
// length or any other start give false.
bool JeHexViewBezPrefixu(std::string_view view) {
  if (view.size() != 36 || !view.starts_with("hvw_")) {
    return false;
  }
  for (char c : view.substr(4)) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

// An empty GUID means the action is not offered, so nothing is checked and nothing is recorded.
// Otherwise the definition needs an action class, the GUID must not repeat one in guidy_, and
// GuidParse must accept it; a parse failure is reported with the exception's text. The GUID is
// recorded even after an error.
void TKontrola::KontrolaGUID(const std::string& guid, std::string_view pole, bool maTriduAkci,
                             std::string_view unita, std::string_view nazevDefinice) {
  if (guid.empty()) {
    return;
  }
  if (!maTriduAkci) {
    Chyba("Je definovana akce %s, ale neni definovan DMAkceClass - unita %s (%s)!",
          {pole, unita, nazevDefinice});
  }
  if (guidy_.Obsahuje(guid)) {
    Chyba("Duplicitni %s - unita %s (%s)!", {pole, unita, nazevDefinice});
  }
  try {
    GuidParse(guid);
  } catch (const std::exception& e) {
    Chyba("Chybne GUID %s - unita %s (%s) !\r%s", {pole, unita, nazevDefinice, e.what()});
  }
  guidy_.Pridej(guid);
}

// New and Edit open the record editor: the definition that offers them names its class.
void TKontrola::KontrolaEditoru(const std::string& guidNew, const std::string& guidEdit,
                                TplgFormClass editor, std::string_view unita,
                                std::string_view nazevDefinice) {
  if (editor != nullptr) {
    return;
  }
  // The message names GUID_ActionNew when that is set. With New empty and Edit set it names
  // GUID_ActionEdit.
  const std::string_view pole = !guidNew.empty() ? "GUID_ActionNew" : "GUID_ActionEdit";
  if (!guidNew.empty() || !guidEdit.empty()) {
    Chyba("Je definovana akce %s, ale neni definovan EditorClass - unita %s (%s)!",
          {pole, unita, nazevDefinice});
  }
}

void TKontrola::Browsy() {
  // A view must start with "hvw_" plus the identifier, or else have the bare hex form that
  // JeHexViewBezPrefixu accepts.
  const std::string prefix = "hvw_" + p_.Identifikator;
  for (std::size_t i = 1; i < d_.Browsy.size(); ++i) {
    const int index = static_cast<int>(i);
    const TplgVychoziNastaveniBrowse* b = d_.Browsy[i];
    if (b == nullptr || b->SelfIdent != index) {
      Chyba("Nesedí self-check - unita plgBrowse (%s) !", {b == nullptr ? "" : b->JmenoView});
    }
    const std::string& view = b->JmenoView;
    if (!view.starts_with(prefix) && !JeHexViewBezPrefixu(view)) {
      Chyba("Systemove jmeno view musi zacinat na '%s' - unita plgBrowse (%s) !", {prefix, view});
    }
    if (DelkaTextu(view) > 36) {
      Chyba("Systemove jmeno view nesmi byt delsi jak %d znaku - unita plgBrowse (%s) !",
            {36, view});
    }
    if (jmena_.Obsahuje(view)) {
      Chyba("Systemove jmeno view musi byt jedinecne - unita plgBrowse (%s) !", {view});
    }
    jmena_.Pridej(view);
    if (JePrazdny(b->DefiniceView)) {
      Chyba("Neni zadana definice view  - unita plgBrowse (%s) !", {view});
    }
    if (JePrazdny(b->SELECT)) {
      Chyba("Neni zadan SELECT pro view  - unita plgBrowse (%s) !", {view});
    }
    // A child browse must have no Soudek of its own and must name a lower index. That parent must
    // itself have no parent and must have a Soudek, so nesting goes one level deep.
    if (b->Predek != bZadny) {
      if (b->Soudek != sdNeniVidet) {
        Chyba("Nelze zadat zaroven soudek a predka - unita plgBrowse (%s) !", {view});
      }
      if (b->Predek == index) {
        Chyba("Nelze zadat jako predka sama sebe - unita plgBrowse (%s) !", {view});
      }
      if (b->Predek > index || b->Predek < 0) {
        Chyba("Prehled %s je definovan drive nez jeho predchudce - unita plgBrowse!", {view});
      }
      const TplgVychoziNastaveniBrowse* predek = d_.Browsy[static_cast<std::size_t>(b->Predek)];
      if (predek->Predek != bZadny) {
        Chyba("Je povoleno pouze jedno zanoreni - unita plgBrowse (%s) !", {view});
      }
      if (predek->Soudek == sdNeniVidet) {
        Chyba("Predek nema zadan soudek - unita plgBrowse (%s) !", {view});
      }
    }
    const bool maTridu = b->DMAkceClass != nullptr;
    KontrolaGUID(b->GUID_ActionNew, "GUID_ActionNew", maTridu, "plgBrowse", view);
    KontrolaGUID(b->GUID_ActionEdit, "GUID_ActionEdit", maTridu, "plgBrowse", view);
    KontrolaGUID(b->GUID_ActionDelete, "GUID_ActionDelete", maTridu, "plgBrowse", view);
    // Only New and Edit are passed, because those are the actions that open the editor; Delete
    // needs no EditorClass.
    KontrolaEditoru(b->GUID_ActionNew, b->GUID_ActionEdit, b->EditorClass, "plgBrowse", view);
  }
  // Emptying guidy_ here keeps the GUIDs of the external actions from being compared with those of
  // the browses.
  jmena_.Vyprazdni();
  guidy_.Vyprazdni();
}

void TKontrola::ExtAkce() {
  const auto& akce = d_.ExtAkce;
  if (!akce.empty() && akce[0].BrowseID != 0) {
    Chyba("První ext.akce (s indexem 0) musí zůstat nedefinována - unita plgExtAkce !", {});
  }
  for (std::size_t i = 1; i < akce.size(); ++i) {
    const int index = static_cast<int>(i);
    const TplgExtAkceDef& a = akce[i];
    const int bid = a.BrowseID;
    // BrowseID must lie in 1..99999 and be unique; it is kept as decimal text in jmena_.
    if (bid < 1 || bid > 99999) {
      Chyba("Chybne zadano BrowseID - unita plgExtAkce (index: %d) !", {index});
    }
    const std::string bidText = std::to_string(bid);
    if (jmena_.Obsahuje(bidText)) {
      Chyba("BrowseID musi byt jedinecne - unita plgExtAkce (BID: %d, index: %d) !", {bid, index});
    }
    jmena_.Pridej(bidText);
    if (a.DMAkceClass == nullptr) {
      Chyba("Neni zadano DMAkceClass - unita plgExtAkce (BID: %d, index: %d) !", {bid, index});
    }
    const std::string nazev = Format("BrowseID: %d", {bid});
    // true is passed because a missing DMAkceClass is already reported above.
    KontrolaGUID(a.GUID_ActionNew, "GUID_ActionNew", true, "plgExtAkce", nazev);
    KontrolaGUID(a.GUID_ActionEdit, "GUID_ActionEdit", true, "plgExtAkce", nazev);
    KontrolaEditoru(a.GUID_ActionNew, a.GUID_ActionEdit, a.EditorClass, "plgExtAkce", nazev);
    // The class name sits in guidy_ next to the GUIDs. It must therefore differ from every earlier
    // action's class name, and later actions' GUIDs are also compared with it.
    if (guidy_.Obsahuje(a.DMAkceClass->Nazev)) {
      Chyba("DMAkceClass musi byt jedinecne - unita plgExtAkce (BID: %d, index: %d) !",
            {bid, index});
    }
    guidy_.Pridej(a.DMAkceClass->Nazev);
  }
  jmena_.Vyprazdni();
  guidy_.Vyprazdni();
}

void TKontrola::ExtAtributy() {
  const auto& atributy = d_.ExtAtributy;
  if (!atributy.empty() && !atributy[0].JmenoTabulky.empty()) {
    Chyba("První ext.atribut (s indexem 0) musí zůstat nedefinován - unita plgExtAttr !", {});
  }
  for (std::size_t i = 1; i < atributy.size(); ++i) {
    const int index = static_cast<int>(i);
    const TplgExterniAtribut& a = atributy[i];
    if (a.JmenoTabulky.empty()) {
      Chyba("Neni zadano JmenoTabulky - unita plgExtAttr (index: %d) !", {index});
    }
    if (a.JmenoSys.empty()) {
      Chyba("Neni zadano JmenoSys - unita plgExtAttr (index: %d) !", {index});
    }
    // JmenoSys must start with exactly one underscore: "_Kod" passes, while "Kod" and "__Kod"
    // fail.
    if (a.JmenoSys[0] != '_' || (a.JmenoSys.size() > 1 && a.JmenoSys[1] == '_')) {
      Chyba("Chybne zadano JmenoSys (podtrzitka na zacatku) - unita plgExtAttr (index: %d) !",
            {index});
    }
    if (DelkaTextu(a.JmenoSys) > 127) {
      Chyba("%s.%s - delka systemoveho nazvu atributu nesmi presahovat %d !",
            {a.JmenoTabulky, a.JmenoSys, 127});
    }
    if (!plgJeValidniIdentifikator(a.JmenoSys)) {
      Chyba("%s.%s - systemovy nazev atributu zrejme obsahuje cesky znak nebo mezeru!",
            {a.JmenoTabulky, a.JmenoSys});
    }
    // Only the pair must be unique, so the same attribute name may appear on different tables.
    const std::string klic = a.JmenoTabulky + "." + a.JmenoSys;
    if (jmena_.Obsahuje(klic)) {
      Chyba("Kombinace tabulka/atribut musi byt jedinecna - unita plgExtAttr (index: %d) !",
            {index});
    }
    jmena_.Pridej(klic);
    // A public name is given either as text or as a nonzero text number; one of them is enough.
    if (a.JmenoVerejne.empty() && a.JmenoVerejneTxt == 0) {
      Chyba("Neni zadano JmenoVerejne - unita plgExtAttr (index: %d) !", {index});
    }
    switch (a.Typ) {
    case taInt:
    case taSmallInt:
    case taBoolean:
    case taVarChar:
    case taText:
    case taNVarChar:
    case taNText:
    case taVarBinary:
    case taDateTime:
    case taNumeric_19_6:
    case taFloat:
      break;
    default:
      Chyba("Chybne typ atributu - unita plgExtAttr (index: %d) !", {index});
    }
    // Types for which plgTypMaDelku is true need a nonzero Delka.
    if (plgTypMaDelku(a.Typ) && a.Delka == 0) {
      Chyba("Neni zadana Delka atributu - unita plgExtAttr (index: %d) !", {index});
    }
    // ExtEd_Atr must suit the editor kind: a script for eaUserDef and eaComboBox, a text
    // containing a dot for eaBrowse, and nothing for eaNormal and eaMemo. The date, time, file,
    // directory and calc editors are tied to their value types.
    switch (a.TypExtAtr) {
    case eaChyba:
      Chyba("Neni zadan TypExtAtr - unita plgExtAttr (index: %d) !", {index});
    case eaUserDef:
      if (a.ExtEd_Atr.empty()) {
        Chyba("Chybne zadano ExtEd_Atr (chybi skript pro definici uzivatelskeho atributu) - "
              "unita plgExtAttr (index: %d) !",
              {index});
      }
      break;
    case eaComboBox:
      if (a.ExtEd_Atr.empty()) {
        Chyba("Chybne zadano ExtEd_Atr (chybi skript pro naplneni ComboBoxu) - unita plgExtAttr "
              "(index: %d) !",
              {index});
      }
      break;
    case eaBrowse:
      if (a.ExtEd_Atr.find('.') == std::string::npos) {
        Chyba(
            "Chybne zadano ExtEd_Atr (chybi \"Tabulka.Atribut\") - unita plgExtAttr (index: %d) !",
            {index});
      }
      break;
    case eaDateTime:
    case eaTime:
      if (a.Typ != taDateTime) {
        Chyba("TypExtAtr eaDateTime ci eaTime mohou byt nastaveny pouze pro taDateTime - unita "
              "plgExtAttr (index: %d) !",
              {index});
      }
      break;
    case eaFile:
    case eaDirectory:
      if (a.Typ != taNVarChar) {
        Chyba("TypExtAtr eaFile ci eaDirectory mohou byt nastaveny pouze pro taNVarchar - unita "
              "plgExtAttr (index: %d) !",
              {index});
      }
      break;
    case eaCalcEdit:
      if (plgTridaTypu(a.Typ) != 2) {
        Chyba("TypExtAtr eaCalcEdit muze byt nastaven pouze pro desetinna cisla - unita "
              "plgExtAttr (index: %d) !",
              {index});
      }
      break;
    case eaNormal:
    case eaMemo:
      if (!a.ExtEd_Atr.empty()) {
        Chyba("Chybne zadano ExtEd_Atr (melo by byt prazdne) - unita plgExtAttr (index: %d) !",
              {index});
      }
      break;
    }
    // A generated relation is allowed only with eaBrowse and never as 1:N on the foreign side.
    // Each side whose type is not tvZadny needs both of its names, and its system name must be a
    // valid identifier.
    if (a.GenerujVazbu) {
      if (a.TypExtAtr != eaBrowse) {
        Chyba("GenerujVazbu lze nastavit pouze pro TypExtAtr = eaBrowse - unita plgExtAttr "
              "(index: %d) !",
              {index});
      }
      if (a.VazbaTypCizi == tv1N) {
        Chyba("VazbaTypCizi nelze nastavit na 1:N - unita plgExtAttr (index: %d) !", {index});
      }
      if (a.VazbaTypCizi != tvZadny) {
        if (a.VazbaNazevCizi.empty() || a.VazbaNazevCiziSys.empty()) {
          Chyba("Neni zadano: VazbaNazevCizi nebo VazbaNazevCiziSys - unita plgExtAttr (index: "
                "%d) !",
                {index});
        }
        if (!plgJeValidniIdentifikator(a.VazbaNazevCiziSys)) {
          Chyba("VazbaNazevCiziSys neni validni identifikator - unita plgExtAttr (index: %d) !",
                {index});
        }
      }
      if (a.VazbaTypMoje != tvZadny) {
        if (a.VazbaNazevMoje.empty() || a.VazbaNazevMojeSys.empty()) {
          Chyba("Neni zadano: VazbaNazevMoje nebo VazbaNazevMojeSys - unita plgExtAttr (index: "
                "%d) !",
                {index});
        }
        if (!plgJeValidniIdentifikator(a.VazbaNazevMojeSys)) {
          Chyba("VazbaNazevMojeSys neni validni identifikator - unita plgExtAttr (index: %d) !",
                {index});
        }
      }
    }
  }
  jmena_.Vyprazdni();
}

void TKontrola::ExtTriggery() {
  const auto& triggery = d_.ExtTriggery;
  if (!triggery.empty() && !triggery[0].JmenoTabulky.empty()) {
    Chyba("První ext.trigger (s indexem 0) musí zůstat nedefinován - unita plgExtTrigger !", {});
  }
  for (std::size_t i = 1; i < triggery.size(); ++i) {
    const int index = static_cast<int>(i);
    const TplgExterniTrigger& t = triggery[i];
    if (t.JmenoTabulky.empty()) {
      Chyba("Neni zadano JmenoTabulky - unita plgExtTrigger (index: %d) !", {index});
    }
    if (t.TriggerSkript.empty()) {
      Chyba("Neni zadan TriggerSkript - unita plgExtTrigger (index: %d) !", {index});
    }
    // The opening is compared case-sensitively against the original script.
    const std::string zacatek = Format("CREATE TRIGGER et_%s", {t.JmenoTabulky});
    if (!t.TriggerSkript.starts_with(zacatek)) {
      Chyba("Trigger musi zacinat %s - unita plgExtTrigger (index: %d) !", {zacatek, index});
    }
    // Upper-cased with CR turned into a space, so a line break before ON or FOR still matches.
    // "CREATE TRIGGER et_TabX\rON TabX FOR INSERT" leaves "TABX" between " ON " and " FOR", which
    // SameText accepts against "TabX".
    const std::string skript = StringReplace(UpperCase(t.TriggerSkript), "\r", " ");
    const std::size_t on = skript.find(" ON ");
    if (on == std::string::npos) {
      Chyba("Chybna definice triggeru (chybi ON) - unita plgExtTrigger (index: %d) !", {index});
    }
    const std::size_t zaOn = on + 4;
    // " FOR" is searched anywhere after ON first; " AFTER" is used only when no " FOR" follows ON
    // at all.
    std::size_t klic = skript.find(" FOR", zaOn);
    if (klic == std::string::npos) {
      klic = skript.find(" AFTER", zaOn);
    }
    if (klic == std::string::npos) {
      // This failure and the table mismatch below go straight to plgUkonciSChybou, with the script
      // text after ON appended, instead of through Chyba.
      plgUkonciSChybou(Format("Chybna definice triggeru (chybi FOR/AFTER) - unita plgExtTrigger "
                              "(index: %d) ! \r",
                              {index}) +
                       skript.substr(zaOn));
    }
    // The slice must be exactly the table name: an extra space, as in "ON  TabX", leaves " TABX"
    // and the check fails.
    const std::string nalezeno = skript.substr(zaOn, klic - zaOn);
    if (!SameText(nalezeno, t.JmenoTabulky)) {
      plgUkonciSChybou(
          Format("Chybna definice triggeru (jina tabulka) - unita plgExtTrigger (index: %d) !\r(",
                 {index}) +
          t.JmenoTabulky + ")-(" + nalezeno + ")");
    }
  }
  jmena_.Vyprazdni();
}

// Used for both directions of a relation: the name must be present, at most 30 long and a valid
// identifier. Each message receives the relation's GUID.
void KontrolaSystemovehoNazvu(const TplgVztahDef& v, const std::string& nazev,
                              std::string_view chybi, std::string_view dlouhy,
                              std::string_view neplatny) {
  if (nazev.empty()) {
    Chyba(chybi, {v.GUIDVazby});
  }
  if (DelkaTextu(nazev) > 30) {
    Chyba(dlouhy, {v.GUIDVazby, 30});
  }
  if (!plgJeValidniIdentifikator(nazev)) {
    Chyba(neplatny, {v.GUIDVazby});
  }
}

void TKontrola::Vztahy() {
  const auto& vztahy = d_.Vztahy;
  if (!vztahy.empty() && !JePrazdny(vztahy[0].GUIDVazby)) {
    Chyba("První vazba (s indexem 0) musí zůstat nedefinována - unita plgVazby !", {});
  }
  for (std::size_t i = 1; i < vztahy.size(); ++i) {
    const int index = static_cast<int>(i);
    const TplgVztahDef& v = vztahy[i];
    const std::string& g = v.GUIDVazby;
    if (JePrazdny(g)) {
      Chyba("Vazba (pořadí %d) - není zadáno GUIDVazby - unita plgVazby !", {index});
    }
    // The relation name is "Vudv" plus the GUID without '-', '{' and '}', so "{A-B}" becomes
    // "VudvAB". Two GUIDs that differ only in those characters therefore count as duplicates.
    const std::string nazev = "Vudv" + plgOdstranZnaky(g, "-{}");
    if (jmena_.Obsahuje(nazev)) {
      Chyba("Duplicitní název vazby '%s' - unita plgVazby !", {g});
    }
    jmena_.Pridej(nazev);
    if (v.TabLStr.empty()) {
      Chyba("Vazba '%s' - není zadána TabLStr - unita plgVazby !", {g});
    }
    if (v.TabPStr.empty()) {
      Chyba("Vazba '%s' - není zadána TabPStr - unita plgVazby !", {g});
    }
    // The tables are compared ignoring case. Between different tables Join must not contain
    // "<HT>". For a table related to itself Join must contain it, and at most one of TypLP and
    // TypPL may be set.
    const bool maHT = v.Join.find("<HT>") != std::string::npos;
    if (!SameText(v.TabLStr, v.TabPStr)) {
      if (maHT) {
        Chyba("%s - definice vazby NESMÍ obsahovat specifikátor hlavní tabulky!", {g});
      }
    } else {
      if (v.TypLP != tvZadny && v.TypPL != tvZadny) {
        Chyba("%s - jeden z typů (TypLP, TypPL) musí být tvZadny!", {g});
      }
      if (!maHT) {
        Chyba("%s - definice vazby MUSÍ obsahovat specifikátor hlavní tabulky!", {g});
      }
    }
    if (v.TypLP != tvZadny) {
      KontrolaSystemovehoNazvu(
          v, v.NazevLPSys, "Vazba '%s' - není zadán NazevLPSys - unita plgVazby !",
          "Vazba '%s' - příliš dlouhý název NazevLPSys (možno max. %d znaků) - unita plgVazby !",
          "Vazba '%s' - NazevLPSys není platný identifikátor - unita plgVazby !");
    }
    if (v.TypPL != tvZadny) {
      KontrolaSystemovehoNazvu(
          v, v.NazevPLSys, "Vazba '%s' - není zadán NazevPLSys - unita plgVazby !",
          "Vazba '%s' - příliš dlouhý název NazevPLSys (možno max. %d znaků) - unita plgVazby !",
          "Vazba '%s' - NazevPLSys není platný identifikátor - unita plgVazby !");
    }
    if (v.Join.empty()) {
      Chyba("Vazba '%s' - není zadána podmínka  - unita plgVazby !", {g});
    }
  }
  jmena_.Vyprazdni();
}

void TKontrola::ZmenoveSkripty() {
  const auto& skripty = d_.ZmenoveSkripty;
  if (!skripty.empty() && !skripty[0].Skript.empty()) {
    Chyba("První změnový skript (s indexem 0) musí zůstat nedefinován - unita plgZmeny !", {});
  }
  // A local set replaces the key lists here, since the keys are numbers; the shared lists are left
  // as they are.
  std::set<std::int64_t> verze;
  for (std::size_t i = 1; i < skripty.size(); ++i) {
    const TplgZmenovySkript& s = skripty[i];
    const long long platiOd = s.PlatiOd;
    if (!verze.insert(s.PlatiOd).second) {
      Chyba("Změnové skripty nejsou unikátní %x - unita plgZmeny !", {platiOd});
    }
    // A script may be valid from the plugin's own version: equal passes, greater is reported.
    if (s.PlatiOd > p_.VerzePluginu) {
      Chyba("Změnový skript %x má verzi vyšší než je ve plgVerze.INC - unita plgZmeny !",
            {platiOd});
    }
    if (s.Skript.empty()) {
      Chyba("Změnový skript %x není definován  - unita plgZmeny !", {platiOd});
    }
  }
}

// Used for procedures and functions: index 0 must have empty Text. Every later Text must be
// present and must begin, ignoring case, with zacatek, compared over zacatek's own length.
template <typename T>
void KontrolaSkriptu(const std::vector<T>& pole, std::string_view prvni, std::string_view chybi,
                     std::string_view zacatek, std::string_view spatnyZacatek) {
  if (!pole.empty() && !pole[0].Text.empty()) {
    Chyba(prvni, {});
  }
  for (std::size_t i = 1; i < pole.size(); ++i) {
    const int index = static_cast<int>(i);
    if (pole[i].Text.empty()) {
      Chyba(chybi, {index});
    }
    if (!SameText(LeveZnaky(pole[i].Text, DelkaTextu(zacatek)), zacatek)) {
      Chyba(spatnyZacatek, {index});
    }
  }
}

void TKontrola::UlozeneProcedury() {
  KontrolaSkriptu(
      d_.UlozeneProcedury,
      "První uložená procedura (s indexem 0) musí zůstat nedefinována - unita plgUProc !",
      "Uložená procedura %d není definována - unita plgUProc!", "CREATE PROC",
      "Uložená procedura %d nezačíná CREATE PROC - unita plgUProc!");
}

// The opening includes a trailing space, so "CREATE FUNCTIONX" fails while "create function X"
// passes.
void TKontrola::UzivatelskeFunkce() {
  KontrolaSkriptu(
      d_.UzivatelskeFunkce,
      "První uživatelská funkce (s indexem 0) musí zůstat nedefinována - unita plgFunkce!",
      "Uživatelská funkce %d není definována - unita plgFunkce!", "CREATE FUNCTION ",
      "Uživatelská funkce %d nezačíná CREATE FUNCTION  - unita plgFunkce!");
}

} // namespace

// ---- Main self-check ----

std::vector<TplgHlaska> plgTabulkaHlasek() {
  // The list is built in index order, so Hlasky can compare each SelfIdent with its position.
  std::vector<TplgHlaska> hlasky;
  hlasky.reserve(plgPocetHlasek);
  for (TplgTxt i = 0; i < plgPocetHlasek; ++i) {
    hlasky.push_back(GplgHlasky(i));
  }
  return hlasky;
}

// The order matters because the sections share the key lists; guidy_ still holds the message GUIDs
// when Browsy runs.
void plgKontrolaDefinic(const std::vector<TplgHlaska>& hlasky, const TplgDefinice& definice,
                        const TplgParametryKontroly& parametry) {
  TKontrola k(definice, parametry);
  k.Hlasky(hlasky);
  k.Tabulky();
  k.Soudky();
  k.Browsy();
  k.ExtAkce();
  k.ExtAtributy();
  k.ExtTriggery();
  k.Vztahy();
  k.ZmenoveSkripty();
  k.UlozeneProcedury();
  k.UzivatelskeFunkce();
}

// Runs once per loaded library; the flag is set only after every section has returned.
void plgKontrolaDefinic() {
  if (gHlavniKontrolaProvedena) {
    return;
  }
  // On its first call this creates and checks the configuration, so the prefix and identifier read
  // below are already validated.
  const TPluginKonfigBase& konfig = plgKonfigurace();
  plgKontrolaDefinic(plgTabulkaHlasek(), plgDefinice(),
                     {konfig.PluginPrefixTabulek(), konfig.PluginIdentifikator(), plgVerzePluginu});
  gHlavniKontrolaProvedena = true;
}

} // namespace plg

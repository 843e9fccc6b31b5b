/*
 * Tests plgKontrolaDefinic, which checks a plugin's messages and each kind of declaration against
 * naming and consistency rules and stops with the text of a broken rule. It also tests the smaller
 * checks run during installation for GUIDs, constraints and object names. Deklarace holds one
 * valid declaration of each kind; each case breaks one rule and compares the stop text read
 * through TextZastaveni. Lists in TplgDefinice keep slot 0 empty, and each entry's SelfIdent must
 * match its position. The installation GUID check remembers GUIDs only between
 * plgZacniKontroluGUIDInstalace and plgUkonciKontroluGUIDInstalace, so the fixture ends each run
 * in TearDown.
 */
#include "ZastaveniTest.h"

#include "definition/plgKontrola.h"
#include "plugin/plgDefinice.h"
#include "plugin/plgKonfig.h"

#include <gtest/gtest.h>

#include <ostream>

#include <memory>

using namespace plg;
using plgtest::TextZastaveni;

namespace {

// These objects are shared, so two entries can point at the same class object, which the rule for
// unique action classes rejects.
const TplgTridaAkcePrehledu kTridaA{"TdmA", nullptr, false};
const TplgTridaAkcePrehledu kTridaB{"TdmB", nullptr, false};
const TplgTridaEditoru kEditor{"TfrmKB", nullptr};

// kGuid1 appears on both the main browse and the external action, which passes because GUID lists
// are emptied between sections. kGuid2 identifies the relation. kGuidHlasky belongs to message 2
// and must not reappear as a browse action.
constexpr const char* kGuid1 = "{11111111-2222-3333-4444-555555555555}";
constexpr const char* kGuid2 = "{21111111-2222-3333-4444-555555555555}";
constexpr const char* kGuidHlasky = "{B24F7317-2850-4E23-84C2-23759E2104BD}";

// A complete set of valid declarations of every kind; each case breaks one rule.
struct Deklarace {
  TplgTabulkaDef tabulka;
  TplgSoudekDef soudek;
  TplgVychoziNastaveniBrowse browse;
  TplgVychoziNastaveniBrowse detail;
  TplgDefinice d;
  std::vector<TplgHlaska> hlasky;

  // detail is a copy of browse turned into a child: Predek 1, no cask (sdNeniVidet), no new-action
  // GUID and its own view name.
  Deklarace() {
    tabulka.SelfIdent = 1;
    tabulka.JmenoSys = "Tabx_KBPolozky";
    soudek.SelfIdent = 1;
    soudek.Jmeno = "EDI";
    browse.SelfIdent = 1;
    browse.JmenoView = "hvw_KBPolozky";
    browse.DefiniceView = "SELECT * FROM Tabx_KBPolozky";
    browse.SELECT = "ID";
    browse.DMAkceClass = &kTridaA;
    browse.Soudek = 1;
    browse.GUID_ActionNew = kGuid1;
    browse.EditorClass = &kEditor;
    detail = browse;
    detail.SelfIdent = 2;
    detail.JmenoView = "hvw_KBDetail";
    detail.Soudek = sdNeniVidet;
    detail.Predek = 1;
    detail.GUID_ActionNew.clear();
    d.Tabulky = {nullptr, &tabulka};
    d.Soudky = {nullptr, &soudek};
    d.Browsy = {nullptr, &browse, &detail};
    // Slot 0 stays default. The action at 1 is attached to browse ID 18 and has an editor, as its
    // GUID_ActionNew requires.
    d.ExtAkce = {{},
                 {.BrowseID = 18,
                  .DMAkceClass = &kTridaA,
                  .EditorClass = &kEditor,
                  .GUID_ActionNew = kGuid1}};
    TplgExterniAtribut a;
    a.JmenoTabulky = "TabCisOrg";
    a.JmenoSys = "_EDIKod";
    a.JmenoVerejne = "EDI kód";
    a.Typ = taNVarChar;
    a.Delka = 35;
    a.TypExtAtr = eaNormal;
    d.ExtAtributy = {{}, a};
    d.ExtTriggery = {{},
                     {"TabCisOrg",
                      {},
                      "CREATE TRIGGER et_TabCisOrg_KB ON TabCisOrg FOR "
                      "INSERT AS\rBEGIN\rEND"}};
    TplgVztahDef v;
    v.GUIDVazby = kGuid2;
    v.TabLStr = "Tabx_KBPolozky";
    v.NazevLPSys = "Polozky";
    v.TypLP = tv1N;
    v.TabPStr = "TabCisOrg";
    v.Join = "Tabx_KBPolozky.IDOrg=TabCisOrg.ID";
    d.Vztahy = {{}, v};
    // A change script is named in stop texts by the hex digits of PlatiOd without leading zeros,
    // and its version must not exceed the plugin version passed in Zkontroluj.
    d.ZmenoveSkripty = {{}, {0x0000'0200'2026'0101, "UPDATE Tabx_KBPolozky SET X=1"}};
    d.UlozeneProcedury = {{}, {{}, "", "CREATE PROCEDURE dbo.ep_KB_X AS SELECT 1"}};
    d.UzivatelskeFunkce = {{}, {{}, "", "create function dbo.ef_KB_X() RETURNS INT"}};
    // Each message has a SelfIdent equal to its position and a W of at least 5000000; W and GUID
    // must be unique across messages.
    hlasky = {{0, "", "", 5000000, "", "", "", ""},
              {1, "OK", "", 5000001, "", "", "", ""},
              {2, "Storno", "", 5000002, kGuidHlasky, "", "", ""}};
  }

  std::string Zkontroluj() {
    return TextZastaveni([&] {
      // The third argument gives the table prefix, the identifier and the plugin version. Table
      // names must start with prefix plus identifier (Tabx_KB), and view names with hvw_ plus
      // identifier.
      plgKontrolaDefinic(hlasky, d, {"Tabx_", "KB", 0x0000'0200'2026'1102});
    });
  }
};

struct Pripad {
  const char* nazev;
  void (*poskod)(Deklarace&);
  std::string text;
};

// Cases print as their name in test listings.
void PrintTo(const Pripad& p, std::ostream* os) {
  *os << p.nazev;
}

// Shortcut to the single external attribute at index 1.
TplgExterniAtribut& Atr(Deklarace& x) {
  return x.d.ExtAtributy[1];
}
// Shortcut to the single relation at index 1.
TplgVztahDef& Vazba(Deklarace& x) {
  return x.d.Vztahy[1];
}

// Limits crossed by one: a cask name of 41 against 40, hvw_KB plus 31 characters (37) against 36,
// an external column of _ plus 127 characters (128) against 127, and a relation system name of 31
// against 30.
const Pripad kPripady[] = {
    // Message table
    {"MessageSelfIdent", [](Deklarace& x) { x.hlasky[1].SelfIdent = 2; },
     "Hláška \"OK\" (pozice 1) v plgHlasky.GplgHlasky - nesedí self-check !"},
    {"MessageNumberTooLow", [](Deklarace& x) { x.hlasky[1].W = 4999999; },
     "Hláška nesmí mít číslo menší jak 5000000 !\r\"OK\" v plgHlasky.GplgHlasky !"},
    {"MessageNumberRepeated", [](Deklarace& x) { x.hlasky[2].W = 5000001; },
     "Duplicitní W - hláška \"Storno\" (W=5000001) v plgHlasky.GplgHlasky !"},
    {"MessageGuidRepeated", [](Deklarace& x) { x.hlasky[1].GUID = kGuidHlasky; },
     "Duplicitní GUID - hláška \"Storno\" (W=5000002) v plgHlasky.GplgHlasky !"},
    // Tables
    {"TableMissing", [](Deklarace& x) { x.d.Tabulky[1] = nullptr; },
     "Není definována tabulka - unita plgTable (1) !"},
    {"TableSelfIdent", [](Deklarace& x) { x.tabulka.SelfIdent = 3; },
     "Nesedí self-check - unita plgTable (1,Tabx_KBPolozky) !"},
    {"TableWithoutName", [](Deklarace& x) { x.tabulka.JmenoSys.clear(); },
     "Není zadáno systémové jméno tabulky - unita plgTable (1) !"},
    {"TablePrefixIsCaseSensitive", [](Deklarace& x) { x.tabulka.JmenoSys = "TABX_KBPolozky"; },
     "Systémové jméno tabulky musí začínat 'Tabx_KB' - unita plgTable (TABX_KBPolozky) !"},
    {"TableRepeatedIgnoringCase",
     [](Deklarace& x) {
       // Static, because d.Tabulky keeps a pointer to it after the lambda returns; each run copies
       // the valid table into it again first.
       static TplgTabulkaDef druha;
       druha = x.tabulka;
       druha.SelfIdent = 2;
       // The name differs only in case, so the duplicate rule ignores case while the prefix rule
       // does not.
       druha.JmenoSys = "Tabx_KBPOLOZKY";
       x.d.Tabulky.push_back(&druha);
     },
     "Duplicitni definice tabulky - unita plgTable (Tabx_KBPOLOZKY) !"},
    // Casks
    {"CaskSelfIdent", [](Deklarace& x) { x.soudek.SelfIdent = 0; },
     "Nesedí self-check - unita plgSoudky (EDI) !"},
    {"CaskWithoutName", [](Deklarace& x) { x.soudek.Jmeno.clear(); },
     "Neni zadano Jmeno - unita plgSoudky (index: 1) !"},
    {"CaskNameTooLong", [](Deklarace& x) { x.soudek.Jmeno = std::string(41, 'x'); },
     "Delka jmena soudku nesmi presahovat 40 !"},
    // Browses
    {"BrowseSelfIdent", [](Deklarace& x) { x.browse.SelfIdent = 2; },
     "Nesedí self-check - unita plgBrowse (hvw_KBPolozky) !"},
    {"BrowseViewPrefix", [](Deklarace& x) { x.browse.JmenoView = "hvw_XXPolozky"; },
     "Systemove jmeno view musi zacinat na 'hvw_KB' - unita plgBrowse (hvw_XXPolozky) !"},
    {"BrowseHexViewNeedsCapitals",
     [](Deklarace& x) { x.browse.JmenoView = "hvw_0123456789abcdef0123456789ABCDEF"; },
     "Systemove jmeno view musi zacinat na 'hvw_KB' - unita plgBrowse "
     "(hvw_0123456789abcdef0123456789ABCDEF) !"},
    {"BrowseViewTooLong",
     [](Deklarace& x) { x.browse.JmenoView = "hvw_KB" + std::string(31, 'x'); },
     "Systemove jmeno view nesmi byt delsi jak 36 znaku - unita plgBrowse "
     "(hvw_KBxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx) !"},
    {"BrowseViewPrefixIsCaseSensitive", [](Deklarace& x) { x.detail.JmenoView = "HVW_KBPOLOZKY"; },
     "Systemove jmeno view musi zacinat na 'hvw_KB' - unita plgBrowse (HVW_KBPOLOZKY) !"},
    {"BrowseViewRepeatedIgnoringCase", [](Deklarace& x) { x.detail.JmenoView = "hvw_KBpolozky"; },
     "Systemove jmeno view musi byt jedinecne - unita plgBrowse (hvw_KBpolozky) !"},
    {"BrowseWithoutView", [](Deklarace& x) { x.browse.DefiniceView = " \r"; },
     "Neni zadana definice view  - unita plgBrowse (hvw_KBPolozky) !"},
    {"BrowseWithoutSelect", [](Deklarace& x) { x.browse.SELECT.clear(); },
     "Neni zadan SELECT pro view  - unita plgBrowse (hvw_KBPolozky) !"},
    {"BrowseParentAndCask", [](Deklarace& x) { x.detail.Soudek = 1; },
     "Nelze zadat zaroven soudek a predka - unita plgBrowse (hvw_KBDetail) !"},
    {"BrowseOwnParent", [](Deklarace& x) { x.detail.Predek = 2; },
     "Nelze zadat jako predka sama sebe - unita plgBrowse (hvw_KBDetail) !"},
    {"BrowseParentLater",
     [](Deklarace& x) {
       // Browse 1 now names browse 2 as its parent, so a parent is declared after its child.
       x.browse.Predek = 2;
       x.browse.Soudek = sdNeniVidet;
     },
     "Prehled hvw_KBPolozky je definovan drive nez jeho predchudce - unita plgBrowse!"},
    {"BrowseParentWithoutCask", [](Deklarace& x) { x.browse.Soudek = sdNeniVidet; },
     "Predek nema zadan soudek - unita plgBrowse (hvw_KBDetail) !"},
    {"BrowseNestedTwice",
     [](Deklarace& x) {
       // Static for the same reason as the second table above. Its parent is detail, itself a
       // child, and only one level of nesting is allowed.
       static TplgVychoziNastaveniBrowse treti;
       treti = x.detail;
       treti.SelfIdent = 3;
       treti.JmenoView = "hvw_KBTreti";
       treti.Predek = 2;
       x.d.Browsy.push_back(&treti);
     },
     "Je povoleno pouze jedno zanoreni - unita plgBrowse (hvw_KBTreti) !"},
    {"BrowseActionWithoutClass", [](Deklarace& x) { x.browse.DMAkceClass = nullptr; },
     "Je definovana akce GUID_ActionNew, ale neni definovan DMAkceClass - unita plgBrowse "
     "(hvw_KBPolozky)!"},
    {"BrowseNewWithoutEditor", [](Deklarace& x) { x.browse.EditorClass = nullptr; },
     "Je definovana akce GUID_ActionNew, ale neni definovan EditorClass - unita plgBrowse "
     "(hvw_KBPolozky)!"},
    {"BrowseEditWithoutEditor",
     [](Deklarace& x) {
       x.detail.EditorClass = nullptr;
       x.detail.GUID_ActionEdit = "{31111111-2222-3333-4444-555555555555}";
     },
     "Je definovana akce GUID_ActionEdit, ale neni definovan EditorClass - unita plgBrowse "
     "(hvw_KBDetail)!"},
    {"BrowseGuidRepeated", [](Deklarace& x) { x.browse.GUID_ActionDelete = kGuid1; },
     "Duplicitni GUID_ActionDelete - unita plgBrowse (hvw_KBPolozky)!"},
    {"BrowseGuidOfMessage", [](Deklarace& x) { x.detail.GUID_ActionEdit = kGuidHlasky; },
     "Duplicitni GUID_ActionEdit - unita plgBrowse (hvw_KBDetail)!"},
    {"BrowseGuidMalformed", [](Deklarace& x) { x.browse.GUID_ActionEdit = "{1234}"; },
     "Chybne GUID GUID_ActionEdit - unita plgBrowse (hvw_KBPolozky) !\r'{1234}' is not a valid "
     "GUID"},
    // External actions
    {"ExtActionIndexZeroUsed", [](Deklarace& x) { x.d.ExtAkce[0].BrowseID = 5; },
     "První ext.akce (s indexem 0) musí zůstat nedefinována - unita plgExtAkce !"},
    {"ExtActionBrowseOutOfRange", [](Deklarace& x) { x.d.ExtAkce[1].BrowseID = 100000; },
     "Chybne zadano BrowseID - unita plgExtAkce (index: 1) !"},
    {"ExtActionSameBrowseFailsFirst",
     [](Deklarace& x) { x.d.ExtAkce.push_back({.BrowseID = 18, .DMAkceClass = &kTridaA}); },
     "BrowseID musi byt jedinecne - unita plgExtAkce (BID: 18, index: 2) !"},
    {"ExtActionSameClass",
     [](Deklarace& x) { x.d.ExtAkce.push_back({.BrowseID = 19, .DMAkceClass = &kTridaA}); },
     "DMAkceClass musi byt jedinecne - unita plgExtAkce (BID: 19, index: 2) !"},
    {"ExtActionWithoutClass", [](Deklarace& x) { x.d.ExtAkce[1].DMAkceClass = nullptr; },
     "Neni zadano DMAkceClass - unita plgExtAkce (BID: 18, index: 1) !"},
    {"ExtActionNewWithoutEditor", [](Deklarace& x) { x.d.ExtAkce[1].EditorClass = nullptr; },
     "Je definovana akce GUID_ActionNew, ale neni definovan EditorClass - unita plgExtAkce "
     "(BrowseID: 18)!"},
    {"ExtActionGuidRepeated",
     [](Deklarace& x) {
       // A second action with its own class and browse reuses kGuid1 as an edit GUID, so action
       // GUIDs must be unique across kinds and across actions.
       x.d.ExtAkce.push_back({.BrowseID = 19,
                              .DMAkceClass = &kTridaB,
                              .GUID_ActionEdit = "{11111111-2222-3333-4444-"
                                                 "555555555555}"});
     },
     "Duplicitni GUID_ActionEdit - unita plgExtAkce (BrowseID: 19)!"},
    // External attributes
    {"ExtAttrIndexZeroUsed", [](Deklarace& x) { x.d.ExtAtributy[0].JmenoTabulky = "TabCisOrg"; },
     "První ext.atribut (s indexem 0) musí zůstat nedefinován - unita plgExtAttr !"},
    {"ExtAttrWithoutTable", [](Deklarace& x) { Atr(x).JmenoTabulky.clear(); },
     "Neni zadano JmenoTabulky - unita plgExtAttr (index: 1) !"},
    {"ExtAttrWithoutName", [](Deklarace& x) { Atr(x).JmenoSys.clear(); },
     "Neni zadano JmenoSys - unita plgExtAttr (index: 1) !"},
    {"ExtAttrTwoUnderscores", [](Deklarace& x) { Atr(x).JmenoSys = "__EDIKod"; },
     "Chybne zadano JmenoSys (podtrzitka na zacatku) - unita plgExtAttr (index: 1) !"},
    {"ExtAttrNoUnderscore", [](Deklarace& x) { Atr(x).JmenoSys = "EDIKod"; },
     "Chybne zadano JmenoSys (podtrzitka na zacatku) - unita plgExtAttr (index: 1) !"},
    {"ExtAttrNameTooLong", [](Deklarace& x) { Atr(x).JmenoSys = "_" + std::string(127, 'a'); },
     "TabCisOrg._" + std::string(127, 'a') +
         " - delka systemoveho nazvu atributu nesmi presahovat 127 !"},
    {"ExtAttrCzechLetter", [](Deklarace& x) { Atr(x).JmenoSys = "_EDIKód"; },
     "TabCisOrg._EDIKód - systemovy nazev atributu zrejme obsahuje cesky znak nebo mezeru!"},
    {"ExtAttrRepeatedIgnoringCase",
     [](Deklarace& x) {
       // Table and column differ only in case from the first attribute, and the pair still counts
       // as the same.
       TplgExterniAtribut druhy = Atr(x);
       druhy.JmenoTabulky = "tabcisorg";
       druhy.JmenoSys = "_edikod";
       x.d.ExtAtributy.push_back(druhy);
     },
     "Kombinace tabulka/atribut musi byt jedinecna - unita plgExtAttr (index: 2) !"},
    {"ExtAttrWithoutPublicName", [](Deklarace& x) { Atr(x).JmenoVerejne.clear(); },
     "Neni zadano JmenoVerejne - unita plgExtAttr (index: 1) !"},
    {"ExtAttrTypeNotAllowed", [](Deklarace& x) { Atr(x).Typ = taNChar; },
     "Chybne typ atributu - unita plgExtAttr (index: 1) !"},
    {"ExtAttrWithoutLength", [](Deklarace& x) { Atr(x).Delka = 0; },
     "Neni zadana Delka atributu - unita plgExtAttr (index: 1) !"},
    {"ExtAttrWithoutEditor", [](Deklarace& x) { Atr(x).TypExtAtr = eaChyba; },
     "Neni zadan TypExtAtr - unita plgExtAttr (index: 1) !"},
    {"ExtAttrUserDefWithoutScript", [](Deklarace& x) { Atr(x).TypExtAtr = eaUserDef; },
     "Chybne zadano ExtEd_Atr (chybi skript pro definici uzivatelskeho atributu) - unita "
     "plgExtAttr (index: 1) !"},
    {"ExtAttrComboWithoutScript", [](Deklarace& x) { Atr(x).TypExtAtr = eaComboBox; },
     "Chybne zadano ExtEd_Atr (chybi skript pro naplneni ComboBoxu) - unita plgExtAttr (index: "
     "1) !"},
    {"ExtAttrBrowseWithoutColumn",
     [](Deklarace& x) {
       // A browse editor needs ExtEd_Atr in the form Table.Column, so a table name alone stops the
       // check.
       Atr(x).TypExtAtr = eaBrowse;
       Atr(x).ExtEd_Atr = "TabCisOrg";
     },
     "Chybne zadano ExtEd_Atr (chybi \"Tabulka.Atribut\") - unita plgExtAttr (index: 1) !"},
    {"ExtAttrTimeEditorNeedsDateTime", [](Deklarace& x) { Atr(x).TypExtAtr = eaTime; },
     "TypExtAtr eaDateTime ci eaTime mohou byt nastaveny pouze pro taDateTime - unita plgExtAttr "
     "(index: 1) !"},
    {"ExtAttrFileEditorNeedsNVarChar",
     [](Deklarace& x) {
       // A file editor on taVarChar stops; the passing variant uses eaFile on the default
       // taNVarChar.
       Atr(x).TypExtAtr = eaFile;
       Atr(x).Typ = taVarChar;
     },
     "TypExtAtr eaFile ci eaDirectory mohou byt nastaveny pouze pro taNVarchar - unita plgExtAttr "
     "(index: 1) !"},
    {"ExtAttrCalcEditNeedsDecimals", [](Deklarace& x) { Atr(x).TypExtAtr = eaCalcEdit; },
     "TypExtAtr eaCalcEdit muze byt nastaven pouze pro desetinna cisla - unita plgExtAttr (index: "
     "1) !"},
    {"ExtAttrNormalWithScript", [](Deklarace& x) { Atr(x).ExtEd_Atr = "SELECT 1"; },
     "Chybne zadano ExtEd_Atr (melo by byt prazdne) - unita plgExtAttr (index: 1) !"},
    {"ExtAttrRelationOnlyForBrowse", [](Deklarace& x) { Atr(x).GenerujVazbu = true; },
     "GenerujVazbu lze nastavit pouze pro TypExtAtr = eaBrowse - unita plgExtAttr (index: 1) !"},
    {"ExtAttrForeignRelationOneToMany",
     [](Deklarace& x) {
       // GenerujVazbu requires the browse editor, and the relation in the foreign direction cannot
       // be 1:N.
       Atr(x).TypExtAtr = eaBrowse;
       Atr(x).ExtEd_Atr = "TabCisOrg.CisloOrg";
       Atr(x).GenerujVazbu = true;
       Atr(x).VazbaTypCizi = tv1N;
     },
     "VazbaTypCizi nelze nastavit na 1:N - unita plgExtAttr (index: 1) !"},
    {"ExtAttrForeignRelationWithoutNames",
     [](Deklarace& x) {
       // With tv11 the foreign direction needs both a public and a system name, and only the
       // public one is given here.
       Atr(x).TypExtAtr = eaBrowse;
       Atr(x).ExtEd_Atr = "TabCisOrg.CisloOrg";
       Atr(x).GenerujVazbu = true;
       Atr(x).VazbaTypCizi = tv11;
       Atr(x).VazbaNazevCizi = "Organizace";
     },
     "Neni zadano: VazbaNazevCizi nebo VazbaNazevCiziSys - unita plgExtAttr (index: 1) !"},
    {"ExtAttrOwnRelationBadName",
     [](Deklarace& x) {
       // A system name containing a space is not a valid identifier.
       Atr(x).TypExtAtr = eaBrowse;
       Atr(x).ExtEd_Atr = "TabCisOrg.CisloOrg";
       Atr(x).GenerujVazbu = true;
       Atr(x).VazbaTypMoje = tv1N;
       Atr(x).VazbaNazevMoje = "Moje";
       Atr(x).VazbaNazevMojeSys = "Moje vazba";
     },
     "VazbaNazevMojeSys neni validni identifikator - unita plgExtAttr (index: 1) !"},
    // External triggers
    {"TriggerIndexZeroUsed", [](Deklarace& x) { x.d.ExtTriggery[0].JmenoTabulky = "TabCisOrg"; },
     "První ext.trigger (s indexem 0) musí zůstat nedefinován - unita plgExtTrigger !"},
    {"TriggerWithoutScript", [](Deklarace& x) { x.d.ExtTriggery[1].TriggerSkript.clear(); },
     "Neni zadan TriggerSkript - unita plgExtTrigger (index: 1) !"},
    {"TriggerStartIsCaseSensitive",
     [](Deklarace& x) { x.d.ExtTriggery[1].JmenoTabulky = "TABCISORG"; },
     "Trigger musi zacinat CREATE TRIGGER et_TABCISORG - unita plgExtTrigger (index: 1) !"},
    {"TriggerWithoutOn",
     [](Deklarace& x) { x.d.ExtTriggery[1].TriggerSkript = "CREATE TRIGGER et_TabCisOrg FOR"; },
     "Chybna definice triggeru (chybi ON) - unita plgExtTrigger (index: 1) !"},
    {"TriggerWithoutForOrAfter",
     [](Deklarace& x) {
       // INSTEAD OF is not accepted. The stop text quotes the table and the rest of the script in
       // capitals.
       x.d.ExtTriggery[1].TriggerSkript = "CREATE TRIGGER et_TabCisOrg ON TabCisOrg\rINSTEAD OF";
     },
     "Chybna definice triggeru (chybi FOR/AFTER) - unita plgExtTrigger (index: 1) ! \rTABCISORG "
     "INSTEAD OF"},
    {"TriggerOnOtherTable",
     [](Deklarace& x) {
       // The table after ON must be the trigger's own table; the comparison ignores case, as the
       // passing variant with ON tabcisorg shows.
       x.d.ExtTriggery[1].TriggerSkript = "CREATE TRIGGER et_TabCisOrg_X ON TabKmenZbozi AFTER "
                                          "UPDATE";
     },
     "Chybna definice triggeru (jina tabulka) - unita plgExtTrigger (index: 1) "
     "!\r(TabCisOrg)-(TABKMENZBOZI)"},
    // Relations
    {"RelationIndexZeroUsed", [](Deklarace& x) { x.d.Vztahy[0].GUIDVazby = kGuid1; },
     "První vazba (s indexem 0) musí zůstat nedefinována - unita plgVazby !"},
    {"RelationWithoutGuid", [](Deklarace& x) { Vazba(x).GUIDVazby = " "; },
     "Vazba (pořadí 1) - není zadáno GUIDVazby - unita plgVazby !"},
    {"RelationNameRepeated",
     [](Deklarace& x) {
       // The same GUID without braces counts as a duplicate of kGuid2.
       TplgVztahDef druha = Vazba(x);
       druha.GUIDVazby = "21111111-2222-3333-4444-555555555555";
       x.d.Vztahy.push_back(druha);
     },
     "Duplicitní název vazby '21111111-2222-3333-4444-555555555555' - unita plgVazby !"},
    {"RelationWithoutRightTable", [](Deklarace& x) { Vazba(x).TabPStr.clear(); },
     "Vazba '{21111111-2222-3333-4444-555555555555}' - není zadána TabPStr - unita plgVazby !"},
    {"RelationBetweenTablesWithMainTable",
     [](Deklarace& x) { Vazba(x).Join = "<HT>.IDOrg=TabCisOrg.ID"; },
     "{21111111-2222-3333-4444-555555555555} - definice vazby NESMÍ obsahovat specifikátor hlavní "
     "tabulky!"},
    {"SelfRelationBothDirections",
     [](Deklarace& x) {
       // A relation from the table to itself, written in capitals, with both directions set: one
       // direction must be tvZadny. A self relation also has to use the main-table specifier in
       // its join, which relations between two tables must not use.
       Vazba(x).TabPStr = "TABX_KBPOLOZKY";
       Vazba(x).TypPL = tv11;
     },
     "{21111111-2222-3333-4444-555555555555} - jeden z typů (TypLP, TypPL) musí být tvZadny!"},
    {"SelfRelationWithoutMainTable", [](Deklarace& x) { Vazba(x).TabPStr = "Tabx_KBPolozky"; },
     "{21111111-2222-3333-4444-555555555555} - definice vazby MUSÍ obsahovat specifikátor hlavní "
     "tabulky!"},
    {"RelationSystemNameTooLong", [](Deklarace& x) { Vazba(x).NazevLPSys = std::string(31, 'P'); },
     "Vazba '{21111111-2222-3333-4444-555555555555}' - příliš dlouhý název NazevLPSys (možno max. "
     "30 znaků) - unita plgVazby !"},
    {"RelationSystemNameOtherDirection", [](Deklarace& x) { Vazba(x).TypPL = tv11; },
     "Vazba '{21111111-2222-3333-4444-555555555555}' - není zadán NazevPLSys - unita plgVazby !"},
    {"RelationSystemNameNotIdentifier", [](Deklarace& x) { Vazba(x).NazevLPSys = "1Polozky"; },
     "Vazba '{21111111-2222-3333-4444-555555555555}' - NazevLPSys není platný identifikátor - "
     "unita plgVazby !"},
    {"RelationEmptyCondition", [](Deklarace& x) { Vazba(x).Join.clear(); },
     "Vazba '{21111111-2222-3333-4444-555555555555}' - není zadána podmínka  - unita plgVazby !"},
    // Change scripts, procedures, functions
    {"ChangeScriptIndexZeroUsed", [](Deklarace& x) { x.d.ZmenoveSkripty[0].Skript = "SELECT 1"; },
     "První změnový skript (s indexem 0) musí zůstat nedefinován - unita plgZmeny !"},
    {"ChangeScriptRepeated",
     [](Deklarace& x) { x.d.ZmenoveSkripty.push_back(x.d.ZmenoveSkripty[1]); },
     "Změnové skripty nejsou unikátní 20020260101 - unita plgZmeny !"},
    {"ChangeScriptAbovePluginVersion",
     [](Deklarace& x) { x.d.ZmenoveSkripty[1].PlatiOd = 0x0000'0200'2026'1103; },
     "Změnový skript 20020261103 má verzi vyšší než je ve plgVerze.INC - unita plgZmeny !"},
    {"ChangeScriptEmpty", [](Deklarace& x) { x.d.ZmenoveSkripty[1].Skript.clear(); },
     "Změnový skript 20020260101 není definován  - unita plgZmeny !"},
    {"ProcedureIndexZeroUsed", [](Deklarace& x) { x.d.UlozeneProcedury[0].Text = "CREATE PROC"; },
     "První uložená procedura (s indexem 0) musí zůstat nedefinována - unita plgUProc !"},
    {"ProcedureEmpty", [](Deklarace& x) { x.d.UlozeneProcedury[1].Text.clear(); },
     "Uložená procedura 1 není definována - unita plgUProc!"},
    {"ProcedureNotCreate", [](Deklarace& x) { x.d.UlozeneProcedury[1].Text = "ALTER PROC dbo.x"; },
     "Uložená procedura 1 nezačíná CREATE PROC - unita plgUProc!"},
    {"FunctionIndexZeroUsed", [](Deklarace& x) { x.d.UzivatelskeFunkce[0].Text = "x"; },
     "První uživatelská funkce (s indexem 0) musí zůstat nedefinována - unita plgFunkce!"},
    {"FunctionEmpty", [](Deklarace& x) { x.d.UzivatelskeFunkce[1].Text.clear(); },
     "Uživatelská funkce 1 není definována - unita plgFunkce!"},
    {"FunctionNotCreate",
     [](Deklarace& x) { x.d.UzivatelskeFunkce[1].Text = "CREATE FUNCTIONdbo.x()"; },
     "Uživatelská funkce 1 nezačíná CREATE FUNCTION  - unita plgFunkce!"},
};

class HlavniKontrola : public ::testing::TestWithParam<Pripad> {};

TEST_P(HlavniKontrola, StopsWithTheRuleText) {
  // Each case starts from a fresh Deklarace, so no change carries over to the next case.
  auto x = std::make_unique<Deklarace>();
  GetParam().poskod(*x);
  EXPECT_EQ(x->Zkontroluj(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Pravidla, HlavniKontrola, ::testing::ValuesIn(kPripady),
                         [](const auto& p) { return std::string(p.param.nazev); });

TEST(HlavniKontrolaZaklad, ValidDeclarationsOfEveryKindPass) {
  auto x = std::make_unique<Deklarace>();
  EXPECT_EQ(x->Zkontroluj(), "");
}

// Edge values the rules accept: a view named hvw_ plus 32 capital hex digits, the shortest
// external column _x, an ON table in lower case, and a second action with its own browse and
// class.
TEST(HlavniKontrolaZaklad, AcceptedVariantsPass) {
  auto x = std::make_unique<Deklarace>();
  x->browse.JmenoView = "hvw_0123456789ABCDEF0123456789ABCDEF"; // capital hex without prefix
  x->d.ExtAtributy[1].JmenoSys = "_x";
  x->d.ExtAtributy[1].TypExtAtr = eaFile; // taNVarChar
  x->d.ExtTriggery[1].TriggerSkript = "CREATE TRIGGER et_TabCisOrg_X ON tabcisorg AFTER UPDATE";
  x->d.ExtAkce.push_back({.BrowseID = 19, .DMAkceClass = &kTridaB});
  EXPECT_EQ(x->Zkontroluj(), "");
}

TEST(HlavniKontrolaZaklad, ListsAreEmptiedBetweenSections) {
  // A browse GUID may reappear on an external action, a table name as a cask name.
  auto x = std::make_unique<Deklarace>();
  x->d.ExtAkce[1].GUID_ActionEdit = kGuidHlasky;
  x->soudek.Jmeno = "Tabx_KBPolozky";
  EXPECT_EQ(x->Zkontroluj(), "");
}

// The plugin's own messages and declarations are checked with its real prefix, identifier and
// version.
TEST(HlavniKontrolaZaklad, ThisPluginsDeclarationsPassEveryCheck) {
  EXPECT_EQ(TextZastaveni([] {
              plgKontrolaDefinic(plgTabulkaHlasek(), plgDefinicePluginu(),
                                 {plgKonfigurace().PluginPrefixTabulek(),
                                  plgKonfigurace().PluginIdentifikator(), plgVerzePluginu});
            }),
            "");
}

// ---- Installation and action checks ----

struct PripadInstalace {
  const char* nazev;
  void (*kontrola)();
  const char* text;
};

// Cases print as their name in test listings.
void PrintTo(const PripadInstalace& p, std::ostream* os) {
  *os << p.nazev;
}

// A table with only a name and the given constraints, for the constraint checks.
TplgTabulkaDef TabulkaSConstrainty(std::vector<TplgConstraintTabulky> c) {
  TplgTabulkaDef t;
  t.JmenoSys = "Tabx_KBPolozky";
  t.Constraints = std::move(c);
  return t;
}

// The naming checks show names in capitals in their texts. Procedures with hp_ need no identifier,
// the identifier match ignores case (epx_kbExport passes), and a forbidden action GUID is matched
// regardless of case and shown in capitals.
const PripadInstalace kInstalace[] = {
    {"GuidRepeatedInOneRun",
     [] {
       plgZacniKontroluGUIDInstalace();
       plgKontrolaGUIDExterniAkce(kGuid1, "ActionA", "TdmA");
       // The same GUID, written out again, is found as a duplicate by value within one run.
       plgKontrolaGUIDExterniAkce("{11111111-2222-3333-4444-555555555555}", "ActionB", "TdmB");
     },
     "Duplicitni GUID externi akce ActionB - trida TdmB !"},
    {"GuidListEndsWithTheRun",
     [] {
       plgZacniKontroluGUIDInstalace();
       plgKontrolaGUIDExterniAkce(kGuid1, "ActionA", "TdmA");
       // Ending the run empties the list, so the same GUID passes in the next run.
       plgUkonciKontroluGUIDInstalace();
       plgZacniKontroluGUIDInstalace();
       plgKontrolaGUIDExterniAkce(kGuid1, "ActionA", "TdmA");
     },
     ""},
    {"GuidOutsideARunIsNotRemembered",
     [] {
       plgUkonciKontroluGUIDInstalace();
       // Outside a run GUIDs are not remembered, so the repeat passes.
       plgKontrolaGUIDExterniAkce(kGuid1, "ActionA", "TdmA");
       plgKontrolaGUIDExterniAkce(kGuid1, "ActionA", "TdmA");
     },
     ""},
    {"GuidOutsideARunStillChecked",
     [] {
       plgUkonciKontroluGUIDInstalace();
       // Outside a run the form of the GUID is still checked.
       plgKontrolaGUIDExterniAkce("{1234}", "ActionA", "TdmA");
     },
     "Chybne GUID externi akce ActionA - trida TdmA !"},
    {"GuidUnparsable",
     [] {
       plgZacniKontroluGUIDInstalace();
       // Without braces the GUID does not parse.
       plgKontrolaGUIDExterniAkce("11111111-2222-3333-4444-555555555555", "ActionA", "TdmA");
     },
     "Chybne GUID externi akce ActionA - trida TdmA !"},
    {"DefaultInConstraintArray",
     [] { plgKontrolaConstraintu(TabulkaSConstrainty({{.Typ = coDefault, .Vyraz = "0"}})); },
     "Tabulka: Tabx_KBPolozky\rIntegritní omezení typu DEFAULT musí byt definovano primo u "
     "atributu (ne v poli constraints)!"},
    {"CheckWithoutName",
     [] { plgKontrolaConstraintu(TabulkaSConstrainty({{.Typ = coCheck, .Vyraz = "X>0"}})); },
     "Tabulka: Tabx_KBPolozky\rIntegritní omezení typu CHECK musí mít název!"},
    {"CheckWithoutExpression",
     [] { plgKontrolaConstraintu(TabulkaSConstrainty({{.JmenoSys = "CK__X", .Typ = coCheck}})); },
     "Chybne definovano integritni omezeni - neni vyplnena polozka Vyraz!\rTabulka: "
     "Tabx_KBPolozky (coDefault, coCheck)"},
    {"SecondClusteredIndex",
     [] {
       // A primary key counts as the clustered index, so a second clustered index stops the check.
       plgKontrolaConstraintu(TabulkaSConstrainty(
           {{.Typ = coPrimaryKey, .Atributy = "ID"}, {.Typ = coIndexClustered, .Atributy = "X"}}));
     },
     "Tabulka: Tabx_KBPolozky\rTabulka nemůže mít více než jeden clustered index (nezapomeň: "
     "PRIMARY KEY=clustered index)!"},
    {"ForeignKeyIncomplete",
     [] {
       // CiziAtributy is missing, which fails the foreign key check.
       plgKontrolaConstraintu(TabulkaSConstrainty(
           {{.Typ = coForeignKey, .VlastniAtributy = "IDOrg", .CiziTabulka = "TabCisOrg"}}));
     },
     "Chybne definovano integritni omezeni - neni vyplneno VlastniAtributy nebo CiziTabulka nebo "
     "CiziAtributy!\rTabulka: Tabx_KBPolozky (coForeignKey)"},
    {"IndexWithoutColumns",
     [] { plgKontrolaConstraintu(TabulkaSConstrainty({{.JmenoSys = "IX__A", .Typ = coIndex}})); },
     "Chybne definovano integritni omezeni - neni vyplnena polozka Atributy!\rTabulka: "
     "Tabx_KBPolozky (coPrimaryKey, coUnique, coIndex, coIndexClustered)"},
    {"ConstraintNameWithUnknownPrefix",
     [] { plgKontrolaJmenaConstraintu("Tabx_KBPolozky", "XX__Polozky"); },
     "Tabulka: Tabx_KBPolozky, Constraint: XX__Polozky\rNesoulad integritních omezení!"},
    {"ConstraintNameWithKnownPrefix",
     [] { plgKontrolaJmenaConstraintu("Tabx_KBPolozky", "IU__Polozky"); }, ""},
    {"NamedPrimaryKey",
     [] {
       // Primary keys get generated names, so a given JmenoSys stops the check.
       plgKontrolaPojmenovanehoConstraintu("Tabx_KBPolozky",
                                           {.JmenoSys = "PK__Polozky", .Typ = coPrimaryKey});
     },
     "Tabulka: Tabx_KBPolozky, Constraint: PK__Polozky\rIntegritni omezení nesmí mit nadefinováno "
     "název - generuje se automaticky!"},
    {"TriggerNameWithEtPrefix", [] { plgKontrolaJmenaTriggeru("et_TabCisOrg"); },
     "et_TabCisOrg - název triggeru nesmí začínat na \x01"
     "et_\x01 !"},
    {"ProcedureWithoutPrefix", [] { plgKontrolaJmenaProcedury("dbo.Procedura", "KB"); },
     "DBO.PROCEDURA - chybí prefix v názvu uložené procedury!"},
    {"ProcedureWithoutOwner", [] { plgKontrolaJmenaProcedury("ep_KBX", "KB"); },
     "EP_KBX - uložená procedura musí mít vlastníka 'dbo.'!"},
    {"ProcedureWithoutIdentifier", [] { plgKontrolaJmenaProcedury("dbo.ep2_Export", "KB"); },
     "DBO.EP2_EXPORT - chybí identifikátor 'KB' v názvu uložené procedury!"},
    {"ProcedureHostPrefixNeedsNoIdentifier",
     [] { plgKontrolaJmenaProcedury("dbo.hp_Export", "KB"); }, ""},
    {"ProcedureWithIdentifier", [] { plgKontrolaJmenaProcedury("dbo.epx_kbExport", "KB"); }, ""},
    {"FunctionWithHostPrefix", [] { plgKontrolaJmenaFunkce("dbo.hf_KBX", "KB"); },
     "DBO.HF_KBX - uživatelská funkce nesmí začínat prefixem 'hf_'!"},
    {"FunctionWithoutIdentifier", [] { plgKontrolaJmenaFunkce("dbo.ef_X", "KB"); },
     "DBO.EF_X - chybí identifikátor 'KB' v názvu uživatelské funkce!"},
    {"ActionWithListGuid", [] { plgKontrolaGUIDAkce("{224bfce4-62a1-4990-b723-fcf5bd14f45d}"); },
     "GUID akce nemůže být {224BFCE4-62A1-4990-B723-FCF5BD14F45D}!"},
};

class InstalacniKontrola : public ::testing::TestWithParam<PripadInstalace> {
protected:
  // Ends any run a case started, so remembered GUIDs never carry over to the next case.
  void TearDown() override { plgUkonciKontroluGUIDInstalace(); }
};

TEST_P(InstalacniKontrola, StopsWithTheRuleText) {
  EXPECT_EQ(TextZastaveni(GetParam().kontrola), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Pravidla, InstalacniKontrola, ::testing::ValuesIn(kInstalace),
                         [](const auto& p) { return std::string(p.param.nazev); });

} // namespace

namespace {

TEST(HlavniKontrolaKnihovny, RunsOncePerLibrary) {
  // With no declarations set, the argument-less call passes. After that first call, declarations
  // broken on purpose still pass, because the check runs once per library.
  EXPECT_EQ(TextZastaveni([] { plgKontrolaDefinic(); }), "");
  auto x = std::make_unique<Deklarace>();
  x->tabulka.JmenoSys.clear(); // would stop the plugin if checked
  plgPouzijDefinice(&x->d);
  EXPECT_EQ(TextZastaveni([] { plgKontrolaDefinic(); }), "");
  // x is destroyed at the end of the test, so the pointer is cleared first.
  plgPouzijDefinice(nullptr);
}

} // namespace

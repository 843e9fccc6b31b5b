// The definition model: the record types, enumerations and companion tables in which a plugin
// declares its database objects and host registrations, the accessors and lookups over the
// declarations, the SQL type mapping, the completion of table definitions and the view
// attribute definition handed to the host.
//
// Every kind of definition is one array indexed from 0; index 0 is reserved and stays empty,
// real definitions start at 1. Tables, casks and browses are indexed by their own enumeration
// (an int here, 0 = none); a plugin that declares some adds named constants for them in its
// declaration file. The declarations of the running plugin are reached through plgDefinice().
#pragma once

#include "i18n/plgHlasky.h"
#include "platform/ole.h"

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plg {

class Zalmor;
class TplgAkcePrehledu;
class TfrmPlgEditor;

// ---- Enumerations ----

// Tables, casks and browses of the plugin: 0 is "none", a plugin adds one constant per
// definition in its declaration file.
using TplgTabulka = int;
using TplgSoudek = int;
using TplgBrowse = int;
inline constexpr TplgTabulka tZadna = 0;
inline constexpr TplgSoudek sdNeniVidet = 0;
inline constexpr TplgBrowse bZadny = 0;

enum TplgTypAtributu : std::uint8_t {
  taBlbe,
  taInt,
  taIdentity,
  taInt64,
  taIdentity64,
  taSmallInt,
  taByte,
  taBoolean,
  taVarChar,
  taChar,
  taText,
  taNVarChar,
  taNChar,
  taNText,
  taBinary,
  taVarBinary,
  taImage,
  taDateTime,
  taTime,
  taNumeric_4_2,
  taNumeric_5_2,
  taNumeric_7_2,
  taNumeric_9_2,
  taNumeric_15_0,
  taNumeric_19_2,
  taNumeric_19_6,
  taNumeric_20_6,
  taNumeric_28_0,
  taFloat
};
inline constexpr int plgPocetTypuAtributu = taFloat + 1;

enum TplgPodtypAtributu : std::uint8_t { ptaZadny, ptaIdentity };
enum TplgNULL : std::uint8_t { nNic, nNOTNULL, nNULL };
enum TplgBool : std::uint8_t { vDefault, vFalse, vTrue };
enum TplgPK_UQ : std::uint8_t { puNic, puPrimaryKey, puUnique };
enum TplgConstraint : std::uint8_t {
  coChyba,
  coPrimaryKey,
  coUnique,
  coCheck,
  coForeignKey,
  coDefault,
  coIndex,
  coIndexClustered,
  coIndexUnique
};
enum TplgUzivatelskyTypAtributu : std::uint8_t {
  plg_utaZadny,
  plg_utaSystemoveCislo,
  plg_utaSystemoveCislo64,
  plg_utaAutor,
  plg_utaDatPorizeni,
  plg_utaZmenil,
  plg_utaDatZmeny,
  plg_utaBlokovaniEditoru,
  plg_utaGUID,
  plg_utaSazbaDPH,
  plg_utaCena,
  plg_utaMena,
  plg_utaTextChyby,
  plg_utaImpSoubor,
  plg_utaSkupZbo,
  plg_utaRegCis
};
enum TplgTypVztahu : std::uint8_t { tvZadny, tv11, tv1N };
enum TplgTypExtAtr : std::uint8_t {
  eaChyba,
  eaUserDef,
  eaNormal,
  eaMemo,
  eaComboBox,
  eaBrowse,
  eaDateTime,
  eaTime,
  eaFile,
  eaDirectory,
  eaCalcEdit
};

// Legislations a definition applies to (numbers 0 to 255); empty = every database.
class TplgMnozinaLegislativa {
public:
  TplgMnozinaLegislativa() = default;
  TplgMnozinaLegislativa(std::initializer_list<int> cisla);
  bool Prazdna() const { return bity_.none(); }
  bool Obsahuje(int legislativa) const;
  // True when empty or when the legislation is a member.
  bool PlatiPro(int legislativa) const { return Prazdna() || Obsahuje(legislativa); }

private:
  std::bitset<256> bity_;
};

// Flags of a column (TplgAtributTabulky::DalsiVlastnosti).
inline constexpr std::uint8_t daCiziObjekt = 1; // foreign column: not created, validated or edited
inline constexpr std::uint8_t daObrazek = 2;    // the value is a picture
inline constexpr std::uint8_t daProcentniPruh = 4;
inline constexpr std::uint8_t daBarva = 8;
inline constexpr std::uint8_t daStav = 16;

// Flags of a table (TplgTabulkaDef::DalsiVlastnosti).
inline constexpr std::uint8_t dtBezID = 1;          // no "ID" column required
inline constexpr std::uint8_t dtNeinstalovat = 2;   // not installed, not edited by actions
inline constexpr std::uint8_t dtBezUnicode = 4;     // left out of the Unicode conversion
inline constexpr std::uint8_t dtDedicVazby = 8;     // inherited columns keep key, FK and check
inline constexpr std::uint8_t dtNezamykatNovy = 16; // a new record is not locked while edited

// ---- Class references ----
// A definition names a class through a constant descriptor, so that definitions stay tables
// of constants.

// An action host class. Vytvor constructs a new object for the host instance; the caller owns
// it. OdvozenaZAkceZalmorPrehledu: the class derives from the host-table action host.
struct TplgTridaAkcePrehledu {
  std::string_view Nazev;
  TplgAkcePrehledu* (*Vytvor)(const Zalmor& zalmor);
  bool OdvozenaZAkceZalmorPrehledu;
};
using TplgAkcePrehleduBaseClass = const TplgTridaAkcePrehledu*;

// A record editor class; Vytvor creates the editor for the action host that opens it.
struct TplgTridaEditoru {
  std::string_view Nazev;
  TfrmPlgEditor* (*Vytvor)(TplgAkcePrehledu& akce);
};
using TplgFormClass = const TplgTridaEditoru*;

// A debugging controller class; Vytvor returns a new COM object (one reference) for the host.
struct TplgTridaControlleru {
  std::string_view Nazev;
  IUnknown* (*Vytvor)(const Zalmor& zalmor);
};
using TplgEditorControllerBaseClass = const TplgTridaControlleru*;

// ---- Records ----

struct TplgDefTypu {
  TplgTypAtributu SelfIdent;
  std::string_view T;
  TplgPodtypAtributu X;
  std::uint8_t P;
  std::uint8_t S;
};

// One column of a plugin table.
struct TplgAtributTabulky {
  std::string JmenoSys;
  std::string JmenoVerejne;
  TplgTxt JmenoVerejneTxt = 0;
  std::string JmenoVerejneZkr;
  TplgTxt JmenoVerejneZkrTxt = 0;
  TplgTypAtributu Typ = taBlbe;
  TplgUzivatelskyTypAtributu UTyp = plg_utaZadny;
  std::int16_t Delka = 0;
  std::string Pocitany;
  TplgNULL NULL_ = nNic;
  TplgPK_UQ PK_UQ = puNic;
  std::string ForeignKey;
  std::string ServerDEFAULT;
  std::string CHECK;
  TplgBool Vyzadovany = vDefault;
  TplgBool Verejny = vDefault;
  std::string Konverze;
  TplgTxt KonverzeTxt = 0;
  std::uint8_t SirkaSloupce = 0;
  std::string MaskaDisplay;
  bool Sumovat = false;
  std::string SkupinaNastav;
  TplgTxt SkupinaNastavTxt = 0;
  std::string Hint;
  TplgTxt HintTxt = 0;
  std::uint8_t DalsiVlastnosti = 0;
  std::string ZalmorAttr;
};

// Predefined column kind and the defaults it supplies.
struct TplgUzivatelskeAtributyDef {
  TplgUzivatelskyTypAtributu SelfIdent;
  TplgAtributTabulky A;
};

// A table-level constraint or index.
struct TplgConstraintTabulky {
  std::string JmenoSys;
  TplgConstraint Typ = coChyba;
  std::string Atributy;
  std::string Vyraz;
  std::string VlastniAtributy;
  std::string CiziTabulka;
  std::string CiziAtributy;
  std::string Included;
  std::string Where;
};

// A plugin table.
struct TplgTabulkaDef {
  TplgTabulka SelfIdent = tZadna;
  std::string JmenoSys; // "#..." = temporary table
  std::string Jmeno;
  TplgTxt JmenoTxt = 0;
  TplgMnozinaLegislativa Legislativa;
  std::string Databaze;
  TplgTabulka Predek = tZadna;
  std::string VyjmuteAttrPredka; // one column name per line
  std::vector<TplgAtributTabulky> Atributy;
  std::vector<TplgConstraintTabulky> Constraints;
  std::uint8_t DalsiVlastnosti = 0;
  std::string PrimarniKlic;
  std::string TriggerBeforeDelete;
  std::string AfterCreateTable;
  std::string DefiniceTriggeru;
  bool BylInitConstraints = false; // run-time flag: constraints already prepared

  int PocetAtributu() const { return static_cast<int>(Atributy.size()); }
  int PocetConstraints() const { return static_cast<int>(Constraints.size()); }
};

// A cask (group of browses).
struct TplgSoudekDef {
  TplgSoudek SelfIdent = sdNeniVidet;
  std::string Jmeno;
};

// A plugin browse.
struct TplgVychoziNastaveniBrowse {
  TplgBrowse SelfIdent = bZadny;
  std::string Jmeno;
  TplgTxt JmenoTxt = 0;
  TplgTabulka HlavniTabulka = tZadna;
  std::string JmenoView;
  std::string DefiniceView;
  bool Neni_v_DB = false;
  std::string BlobTableName;
  std::string SELECT;  // one column per line, display order
  std::string ORDERBY; // one column per line, optionally ASC or DESC
  TplgAkcePrehleduBaseClass DMAkceClass = nullptr;
  TplgFormClass EditorClass = nullptr;
  TplgSoudek Soudek = sdNeniVidet;
  TplgBrowse Predek = bZadny;
  TplgMnozinaLegislativa Legislativa;
  std::string Pomocnicek;
  TplgTxt PomocnicekTxt = 0;
  std::string AttrFor_sqlSklad;
  std::string AttrFor_sqlSbornik;
  std::string AttrFor_sqlPokladna;
  std::string AttrFor_sqlIDObdobi;
  std::string AttrFor_sqlIDMzdObd;
  std::string AttrFor_sqlKategorieKJ;
  std::string AttrFor_sqlRadaUctenek;
  std::string GUID_ActionNew;
  std::string GUID_ActionEdit;
  std::string GUID_ActionDelete;
};

// Actions on a host browse.
struct TplgExtAkceDef {
  int BrowseID = 0;
  TplgAkcePrehleduBaseClass DMAkceClass = nullptr;
  TplgFormClass EditorClass = nullptr;
  std::string GUID_ActionNew;
  std::string GUID_ActionEdit;
  TplgMnozinaLegislativa Legislativa;
};

// A debugging controller.
struct TplgEditorControllerDef {
  std::string FormIdent;
  TplgEditorControllerBaseClass ControllerClass = nullptr;
};

// A relation between two tables, offered by the host in both directions.
struct TplgVztahDef {
  std::string GUIDVazby;
  TplgMnozinaLegislativa Legislativa;
  std::string TabLStr;
  std::string NazevLP;
  TplgTxt NazevLPTxt = 0;
  std::string NazevLPSys;
  TplgTypVztahu TypLP = tvZadny;
  std::string TabPStr;
  std::string NazevPL;
  TplgTxt NazevPLTxt = 0;
  std::string NazevPLSys;
  TplgTypVztahu TypPL = tvZadny;
  std::string Join; // "<HT>" stands for the main table
};

// An external attribute: an extra column the host keeps for one of its tables.
struct TplgExterniAtribut {
  std::string JmenoTabulky;
  std::string JmenoSys;
  std::string JmenoVerejne;
  TplgTxt JmenoVerejneTxt = 0;
  std::string JmenoVerejneZkr;
  TplgTxt JmenoVerejneZkrTxt = 0;
  TplgTypAtributu Typ = taBlbe;
  int Delka = 0;
  bool Verejny = false;
  TplgBool Editovatelny = vDefault;
  std::uint8_t SirkaSloupce = 0;
  std::string MaskaDisplay;
  bool Sumovat = false;
  bool ProcentniPruh = false;
  bool Barva = false;
  bool Obrazek = false;
  bool Tisknout = false;
  bool StavAtr = false;
  bool Kopirovat = false;
  bool HromadneZmenyAtr = false;
  std::string Konverze;
  TplgTxt KonverzeTxt = 0;
  bool JeKonverzeSQLSkript = false;
  std::string Poznamka;
  TplgTxt PoznamkaTxt = 0;
  std::string Bublina;
  TplgTxt BublinaTxt = 0;
  TplgTypExtAtr TypExtAtr = eaChyba;
  int ExtEd_BrowseID = 0;
  std::string ExtEd_BrowseDPSN;
  std::string ExtEd_Atr;
  bool ExtEd_PrimaEditace = false;
  std::string ExtEd_Podminka;
  std::string ExtEd_Zalozka;
  TplgTxt ExtEd_ZalozkaTxt = 0;
  int ExtEd_Poradi = 0;
  bool GenerujVazbu = false;
  TplgTypVztahu VazbaTypMoje = tvZadny;
  std::string VazbaNazevMoje;
  std::string VazbaNazevMojeSys;
  TplgTypVztahu VazbaTypCizi = tvZadny;
  std::string VazbaNazevCizi;
  std::string VazbaNazevCiziSys;
  TplgMnozinaLegislativa Legislativa;
};

// A trigger on a host table.
struct TplgExterniTrigger {
  std::string JmenoTabulky;
  TplgMnozinaLegislativa Legislativa;
  std::string TriggerSkript; // full CREATE TRIGGER text
};

// A change script applied when upgrading from below PlatiOd.
struct TplgZmenovySkript {
  std::int64_t PlatiOd = 0;
  std::string Skript;
};

struct TplgUlozenaProcedura {
  TplgMnozinaLegislativa Legislativa;
  std::string Databaze;
  std::string Text; // full CREATE PROC text
};

struct TplgUzivatelskaFunkce {
  TplgMnozinaLegislativa Legislativa;
  std::string Databaze;
  std::string Text; // full CREATE FUNCTION text
};

// ---- The declarations of a plugin ----
// Tables, casks and browses: one entry per enumeration member, index 0 (the "none" member)
// normally nullptr; a missing definition is nullptr. Every other kind: index 0 is the
// reserved empty record.
struct TplgDefinice {
  std::vector<TplgTabulkaDef*> Tabulky;
  std::vector<TplgSoudekDef*> Soudky;
  std::vector<TplgVychoziNastaveniBrowse*> Browsy;
  std::vector<TplgExtAkceDef> ExtAkce;
  std::vector<TplgExterniAtribut> ExtAtributy;
  std::vector<TplgExterniTrigger> ExtTriggery;
  std::vector<TplgVztahDef> Vztahy;
  std::vector<TplgZmenovySkript> ZmenoveSkripty;
  std::vector<TplgUlozenaProcedura> UlozeneProcedury;
  std::vector<TplgUzivatelskaFunkce> UzivatelskeFunkce;
  std::vector<TplgEditorControllerDef> Controllery;
};

// The declarations of the plugin that links the framework; defined by that plugin's own
// declaration file (src/plugin/plgDefinice.cpp for this plugin).
TplgDefinice& plgDefinicePluginu();

// Declarations with nothing declared: every kind holds only its reserved index 0 (nullptr for
// tables, casks and browses). A plugin's declaration file starts from these.
TplgDefinice plgPrazdneDefinice();

// The declarations in use: this plugin's, unless a test put others in their place.
TplgDefinice& plgDefinice();
// Test seam: use other declarations (nullptr restores the plugin's). Also forgets that the
// completion ran, so the new declarations are completed on the next request.
void plgPouzijDefinice(TplgDefinice* definice);

// ---- Companion tables of the enumerations ----

// Type definition row of a column type.
const TplgDefTypu& plgDefTypu(TplgTypAtributu typ);
// "" or "IDENTITY".
std::string_view plgPodtypText(TplgPodtypAtributu podtyp);
// "!chyba!", "NOT NULL", "NULL".
std::string_view plgNULLText(TplgNULL n);
// Constraint name prefix: "PK", "UQ", ... ("!chyba!" for coChyba).
std::string_view plgPrefixConstraintu(TplgConstraint typ);
// 1 integers, 2 decimals, 3 texts, 4 date and time, 5 binaries, 0 others.
int plgTridaTypu(TplgTypAtributu typ);
// Class 1 or 2 and not taBoolean.
bool plgLzeSumovat(TplgTypAtributu typ);
// The type is written with a length: [N][VAR]CHAR, [VAR]BINARY, TIME.
bool plgTypMaDelku(TplgTypAtributu typ);
// Column defaults of a predefined column kind.
const TplgUzivatelskeAtributyDef& plgUzivatelskyAtributDef(TplgUzivatelskyTypAtributu utyp);

// ASCII letters, digits and "_", not starting with a digit, not empty.
bool plgJeValidniIdentifikator(std::string_view text);

// ---- Accessors by index (nullptr outside the array; callers iterate from 1) ----
TplgVztahDef* plgVztahDef(int index);
TplgExtAkceDef* plgExtAkceDef(int index);
TplgExterniAtribut* plgExterniAtribut(int index);
TplgExterniTrigger* plgExterniTrigger(int index);
TplgZmenovySkript* plgZmenovySkript(int index);
TplgUlozenaProcedura* plgUlozenaProcedura(int index);
TplgUzivatelskaFunkce* plgUzivatelskaFunkce(int index);
TplgEditorControllerDef* plgEditorControllerDef(int index);

// Number of members of the table, cask and browse enumerations (including the "none" member).
int plgPocetTabulek();
int plgPocetSoudku();
int plgPocetBrowsu();

// Definition of a table, cask or browse by its index; nullptr when there is none.
TplgTabulkaDef* plgTabulkaDef(TplgTabulka tabulka);
TplgSoudekDef* plgSoudekDef(TplgSoudek soudek);
TplgVychoziNastaveniBrowse* plgBrowseDef(TplgBrowse browse);
// Puts a definition at a table index (also at tZadna) and returns the one it replaces.
TplgTabulkaDef* plgNastavTabulkuDef(TplgTabulka tabulka, TplgTabulkaDef* definice);
// JmenoSys of the table, or "" when there is no definition.
std::string plgJmenoTabulky(TplgTabulka tabulka);

// ---- Lookups ----
// Table whose JmenoSys equals the name ignoring case; tZadna for none or a blank name.
TplgTabulka plgNajdiTabulku(std::string_view jmeno);
// Browse whose JmenoView equals the name ignoring case; bZadny for none or a blank name.
TplgBrowse plgNajdiBrowsePodleView(std::string_view jmenoView);
// Column of a table by name (ignoring case); nullptr when there is none.
TplgAtributTabulky* plgNajdiAtribut(TplgTabulka tabulka, std::string_view jmenoSys);
// Column by "Table.Column" (the text up to the first point names the table).
TplgAtributTabulky* plgNajdiAtribut(std::string_view tabulkaTeckaAtribut);
// The table's columns keyed by name, sorted ignoring case.
using TplgSetrideneAtributy = std::vector<std::pair<std::string, TplgAtributTabulky*>>;
TplgSetrideneAtributy plgSetrideneAtributy(TplgTabulka tabulka);

// ---- SQL types ----
// Column type of an SQL type name with its length and numeric precision and scale.
TplgTypAtributu plgTypAtributuZSQL(std::string_view typ, int delka, int presnost, int meritko);

// ---- Completion ----
// Completes the table definitions in use (inheritance, predefined kinds, defaults) and runs
// their checks; only the first call per loaded library does anything.
void plgDoplnDefiniceTabulek();
// Completes the given declarations unconditionally.
void plgDoplnDefiniceTabulek(TplgDefinice& definice);

// ---- Language ----
// Refreshes the translatable texts of the declarations in use after a language change
// (definition/plgPrekladDefinic.h).
void plgPrelozDefinice(const Zalmor& zalmor);

// ---- Conversion lists ----
// Text shown for a value by a conversion list ("value=text" lines separated by CR; "NULL"
// stands for the SQL null). Null shows the "NULL" line or message 7; an unlisted value
// shows itself.
std::string plgKonverzeText(std::string_view konverze, bool jeNull, std::string_view hodnota);
// The texts of a conversion list in its order, as a choice offers them.
std::vector<std::string> plgKonverzeTexty(std::string_view konverze);

// ---- View attribute definition ----
// One column of a plugin browse as the host keeps it in TabObecnyPrehled.DefAttrs.
class T_OP_DefiniceAtributu {
public:
  std::string JmenoSys;
  std::string VerejnyNazev;
  std::string VerejnyNazevZkr;
  int Sirka = 0;
  std::string Maska;
  bool Verejny = true;
  bool Sumovat = false;
  bool ProTisk = true;
  int ZobrazeniPoradi = 1024;
  bool Klic = false;
  bool Vyzadovany = false;
  std::string Konverze;
  std::string ZalmorAttr;
  int SysFiltr = 0;
  int TrideniPoradi = 0;
  int TrideniTyp = 0;
  bool JeToObrazek = false;
  bool ProcPruh = false;
  bool Barva = false;
  bool Stav = false;
  std::string Skupina;
  std::string Bublina;
  bool JeToRTF = false;
  bool JeToHyperLink = false;
  std::string TYPE_NAME; // not encoded
  int PRECISION = 0;     // not encoded

  // The 24 values from JmenoSys to JeToHyperLink joined by U+0001; line ends inside
  // Konverze and Bublina become U+0002.
  std::string Zakoduj() const;
  // Reads what Zakoduj wrote; missing trailing values stay empty, zero or false.
  void Dekoduj(std::string_view text);
};

// Encodings of the definitions joined by carriage returns.
std::string plgZakodujDefiniceAtributu(const std::vector<T_OP_DefiniceAtributu>& definice);

} // namespace plg

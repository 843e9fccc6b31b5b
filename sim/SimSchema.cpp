/*
 * Holds the simulated host's schema as one SQL script, plus two helpers around it. SchemaSql hands
 * out the script, which creates the host tables together with a few sim_ tables and indexes on the
 * keys that documents, lines and packaging are joined by. PublicTableName maps a table name to its
 * display name. WithoutHostColumn drops one column after the schema has been created, so a
 * database can imitate a host whose table lacks it. The schema is plain SQLite DDL with SQL Server
 * type names and NOCASE text columns.
 */
#include "sim/SimSchema.h"

#include "sim/SimText.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace zsim {

namespace {

// Texts use NOCASE like the host server's case-insensitive collation.
constexpr const char* kSchema = R"sql(
CREATE TABLE TabCisOrg(
  ID INT PRIMARY KEY,
  CisloOrg INT NOT NULL UNIQUE,
  Nazev NVARCHAR(100) COLLATE NOCASE NOT NULL,
  DruhyNazev NVARCHAR(100) COLLATE NOCASE,
  Ulice NVARCHAR(100) COLLATE NOCASE,
  Misto NVARCHAR(100) COLLATE NOCASE,
  PSC NVARCHAR(10) COLLATE NOCASE,
  ICO NVARCHAR(20) COLLATE NOCASE,
  DIC NVARCHAR(20) COLLATE NOCASE);
CREATE TABLE TabDokladyZbozi(
  ID INT PRIMARY KEY,
  DruhPohybuZbo INT NOT NULL,
  RadaDokladu NVARCHAR(3) COLLATE NOCASE,
  PoradoveCislo INT,
  ParovaciZnak NVARCHAR(20) COLLATE NOCASE,
  CisloOrg INT,
  IDSklad NVARCHAR(30) COLLATE NOCASE,
  DatPorizeni DATETIME,
  DatRealizace DATETIME,
  Splatnost DATETIME,
  Poznamka NVARCHAR(255) COLLATE NOCASE);
CREATE TABLE TabKmenZbozi(
  ID INT PRIMARY KEY,
  SkupZbo NVARCHAR(3) COLLATE NOCASE,
  RegCis NVARCHAR(30) COLLATE NOCASE,
  CisloZbozi NVARCHAR(40) COLLATE NOCASE,
  Nazev1 NVARCHAR(100) COLLATE NOCASE,
  Nazev2 NVARCHAR(100) COLLATE NOCASE,
  MJEvidence NVARCHAR(10) COLLATE NOCASE);
CREATE TABLE TabStavSkladu(
  ID INT PRIMARY KEY,
  IDKmenZbozi INT NOT NULL,
  IDSklad NVARCHAR(30) COLLATE NOCASE);
CREATE TABLE TabPohybyZbozi(
  ID INT PRIMARY KEY,
  IDDoklad INT NOT NULL,
  Poradi INT,
  IDZboSklad INT,
  SkupZbo NVARCHAR(3) COLLATE NOCASE,
  RegCis NVARCHAR(30) COLLATE NOCASE,
  Nazev1 NVARCHAR(100) COLLATE NOCASE,
  Mnozstvi NUMERIC(19,6),
  hmotnost NUMERIC(19,6),
  TypVyrobnihoDokladu INT,
  IDPrikaz INT,
  DokladPrikazu INT,
  JeObal BIT NOT NULL DEFAULT 0);
CREATE TABLE TabParKontr(
  ID INT PRIMARY KEY,
  IDDoklad INT NOT NULL,
  ExtMistoUrceni NVARCHAR(35) COLLATE NOCASE,
  ExtCisloKontraktu NVARCHAR(35) COLLATE NOCASE,
  ExtCisloVlastOrg NVARCHAR(35) COLLATE NOCASE);
CREATE TABLE TabParPolKontr(
  ID INT PRIMARY KEY,
  IDPolozka INT NOT NULL,
  ExtCisloZbozi NVARCHAR(40) COLLATE NOCASE);
CREATE TABLE TabOdvolavky(
  ID INT PRIMARY KEY,
  IDPolKontraktu INT NOT NULL,
  MistoVykladky NVARCHAR(30) COLLATE NOCASE,
  Aktivni BIT NOT NULL DEFAULT 1,
  Jemna BIT NOT NULL DEFAULT 0,
  DatumDodani DATETIME,
  Mnozstvi NUMERIC(19,6));
CREATE TABLE Tabx_NorvPalety(
  ID INT PRIMARY KEY,
  IdPolozky INT NOT NULL,
  Popis NVARCHAR(50) COLLATE NOCASE,
  Mnozstvo NUMERIC(19,6),
  PoradoveCisloRok INT);
CREATE TABLE Tabx_NorvKrabice(
  ID INT PRIMARY KEY,
  IdPalety INT NOT NULL,
  IdPolozky INT NOT NULL,
  Popis NVARCHAR(50) COLLATE NOCASE,
  Mnozstvo NUMERIC(19,6),
  PoradoveCisloRok INT);
CREATE TABLE TabPluginInfo(
  ID INTEGER PRIMARY KEY,
  NazevSys NVARCHAR(128) COLLATE NOCASE NOT NULL UNIQUE,
  VerzePluginu NVARCHAR(12) COLLATE NOCASE,
  NazevObjektu NVARCHAR(100) COLLATE NOCASE,
  NazevVerejny NVARCHAR(255) COLLATE NOCASE,
  ZmenyOK BIT NOT NULL DEFAULT 0,
  DatumInstalace DATETIME,
  DatumDistribTiskForm DATETIME,
  DatumDistribFiltru DATETIME,
  DatumDistribOpisu DATETIME,
  DatPorizeni DATETIME,
  Autor NVARCHAR(128) COLLATE NOCASE,
  DatZmeny DATETIME,
  Zmenil NVARCHAR(128) COLLATE NOCASE);
CREATE TABLE TabUziv(
  ID INTEGER PRIMARY KEY,
  LoginName NVARCHAR(128) COLLATE NOCASE NOT NULL UNIQUE,
  Jazyk INT,
  Jazyk2 INT);
CREATE TABLE TabHGlob(
  Legislativa INT);
CREATE TABLE TabUserCfg(
  LoginName NVARCHAR(128) COLLATE NOCASE PRIMARY KEY,
  SadaIkonek INT);
CREATE TABLE TabUzivAtr(
  ID INTEGER PRIMARY KEY,
  Externi BIT,
  NazevTabulkySys NVARCHAR(128) COLLATE NOCASE NOT NULL,
  NazevAtrSys NVARCHAR(128) COLLATE NOCASE NOT NULL,
  NazevAtrVer NVARCHAR(255) COLLATE NOCASE,
  NazevAtrVerZkr NVARCHAR(255) COLLATE NOCASE,
  TypAtr NVARCHAR(30) COLLATE NOCASE,
  MaskaAtr NVARCHAR(255) COLLATE NOCASE,
  VerejnyAtr NCHAR(1) COLLATE NOCASE,
  SirkaSloupceAtr INT,
  SumovatAtr NCHAR(1) COLLATE NOCASE,
  PoznamkaAtr NVARCHAR(255) COLLATE NOCASE,
  DefiniceAtr NVARCHAR(4000) COLLATE NOCASE,
  ExtEd_BrowseID INT,
  ExtEd_Atr NVARCHAR(255) COLLATE NOCASE,
  ExtEd_PrimaEditace BIT,
  ExtEd_Zalozka NVARCHAR(255) COLLATE NOCASE,
  ExtEd_Poradi INT,
  Skupina NVARCHAR(30) COLLATE NOCASE,
  ExtEd_Podminka NVARCHAR(4000) COLLATE NOCASE,
  ProcPruhAtr BIT,
  BarvaAtr BIT,
  KonverzeAtr NVARCHAR(4000) COLLATE NOCASE,
  TiskAtr NCHAR(1) COLLATE NOCASE,
  BublinaAtr NVARCHAR(255) COLLATE NOCASE,
  StavAtr BIT,
  Kopirovat BIT,
  HromadneZmenyAtr BIT,
  GenerujVazbu BIT,
  VazbaTypCizi INT,
  VazbaNazevCizi NVARCHAR(255) COLLATE NOCASE,
  VazbaNazevCiziSys NVARCHAR(255) COLLATE NOCASE,
  VazbaTypMoje INT,
  VazbaNazevMoje NVARCHAR(255) COLLATE NOCASE,
  VazbaNazevMojeSys NVARCHAR(255) COLLATE NOCASE,
  JeKonverzeSQLSkript BIT,
  Obrazek BIT,
  UNIQUE(NazevTabulkySys, NazevAtrSys));
CREATE TABLE TabExtKom(
  ID INTEGER PRIMARY KEY,
  Typ INT,
  IdBrowse INT,
  GUID BINARY(16),
  Popis NVARCHAR(255) COLLATE NOCASE,
  UP NVARCHAR(255) COLLATE NOCASE,
  ParamZa INT,
  HotKey INT,
  Skupina NVARCHAR(30) COLLATE NOCASE,
  NazevPodmenu NVARCHAR(255) COLLATE NOCASE,
  PoradiVPodmenu INT,
  DatPorizeni DATETIME,
  Autor NVARCHAR(128) COLLATE NOCASE,
  DatZmeny DATETIME,
  Zmenil NVARCHAR(128) COLLATE NOCASE,
  Napoveda NVARCHAR(255) COLLATE NOCASE,
  VerejnaAkce BIT,
  Parametry NVARCHAR(4000) COLLATE NOCASE);
CREATE TABLE TabObecnyPrehled(
  ID INTEGER PRIMARY KEY,
  Cislo INT NOT NULL UNIQUE,
  NazevSys NVARCHAR(128) COLLATE NOCASE,
  Nazev NVARCHAR(255) COLLATE NOCASE,
  Skupina NVARCHAR(30) COLLATE NOCASE,
  Pomocnicek NVARCHAR(4000) COLLATE NOCASE,
  BlobTableName NVARCHAR(128) COLLATE NOCASE,
  DefView NVARCHAR(4000) COLLATE NOCASE,
  DefAttrs NVARCHAR(4000) COLLATE NOCASE,
  DatPorizeni DATETIME,
  Autor NVARCHAR(128) COLLATE NOCASE,
  DatZmeny DATETIME,
  Zmenil NVARCHAR(128) COLLATE NOCASE,
  Systemovy BIT,
  JeToDBView BIT);
CREATE TABLE TabSoudky(
  ID INTEGER PRIMARY KEY,
  Skupina NVARCHAR(30) COLLATE NOCASE,
  Soudek NVARCHAR(255) COLLATE NOCASE,
  BrowseID NVARCHAR(255) COLLATE NOCASE,
  Poradi INT,
  DatPorizeni DATETIME,
  Autor NVARCHAR(128) COLLATE NOCASE,
  Systemovy BIT,
  IDPredek INT);
CREATE TABLE TabPravaSoudky(
  ID INTEGER PRIMARY KEY,
  IDSoudek INT NOT NULL,
  LoginName NVARCHAR(128) COLLATE NOCASE);
CREATE TABLE TabSoudkyPoradi(
  Soudek NVARCHAR(255) COLLATE NOCASE PRIMARY KEY,
  Poradi INT);
CREATE TABLE TabObecnaVazba(
  ID INTEGER PRIMARY KEY,
  GUIDVazby BINARY(16) NOT NULL UNIQUE,
  Systemovy BIT,
  Popis NVARCHAR(255) COLLATE NOCASE,
  Skupina NVARCHAR(30) COLLATE NOCASE,
  TabL NVARCHAR(128) COLLATE NOCASE,
  NazevLP NVARCHAR(100) COLLATE NOCASE,
  NazevLPSys NVARCHAR(128) COLLATE NOCASE,
  TypLP INT,
  TabP NVARCHAR(128) COLLATE NOCASE,
  NazevPL NVARCHAR(100) COLLATE NOCASE,
  NazevPLSys NVARCHAR(128) COLLATE NOCASE,
  TypPL INT,
  Podminka NVARCHAR(4000) COLLATE NOCASE,
  DatPorizeni DATETIME,
  Autor NVARCHAR(128) COLLATE NOCASE,
  DatZmeny DATETIME,
  Zmenil NVARCHAR(128) COLLATE NOCASE);
CREATE TABLE TabExtHlasky(
  ID INTEGER PRIMARY KEY,
  GUID BINARY(16) NOT NULL,
  Jazyk INT NOT NULL,
  Hlaska NVARCHAR(4000) COLLATE NOCASE,
  Skupina NVARCHAR(255) COLLATE NOCASE,
  UNIQUE(GUID, Jazyk));
CREATE TABLE TabSkupinaExt(
  Skupina NVARCHAR(255) COLLATE NOCASE PRIMARY KEY);
CREATE TABLE sim_Triggery(
  Tabulka NVARCHAR(128) COLLATE NOCASE NOT NULL,
  Triger NVARCHAR(128) COLLATE NOCASE NOT NULL PRIMARY KEY,
  is_disabled BIT NOT NULL DEFAULT 0);
CREATE TABLE sim_NastaveniDemo(
  Poradi INTEGER PRIMARY KEY,
  Tabulka NVARCHAR(128) NOT NULL,
  ID INT NOT NULL,
  Sloupec NVARCHAR(128) NOT NULL,
  Hodnota);
CREATE TABLE TabZurnal(
  ID INTEGER PRIMARY KEY,
  Datum DATETIME NOT NULL,
  LoginName NVARCHAR(128) COLLATE NOCASE,
  Kod1 INT,
  Kod2 INT,
  Popis NVARCHAR(255) COLLATE NOCASE);
CREATE TABLE sim_Procedury(
  Nazev NVARCHAR(128) COLLATE NOCASE PRIMARY KEY,
  Vysledek1 NVARCHAR(255),
  Vysledek2 NVARCHAR(255));
-- The host's indexes on the keys the documents, their lines and packaging are found by.
CREATE INDEX IX_TabDokladyZbozi_CisloOrg ON TabDokladyZbozi(CisloOrg);
CREATE INDEX IX_TabPohybyZbozi_IDDoklad ON TabPohybyZbozi(IDDoklad);
CREATE INDEX IX_TabPohybyZbozi_IDPrikaz ON TabPohybyZbozi(IDPrikaz);
CREATE INDEX IX_TabParKontr_IDDoklad ON TabParKontr(IDDoklad);
CREATE INDEX IX_TabParPolKontr_IDPolozka ON TabParPolKontr(IDPolozka);
CREATE INDEX IX_TabOdvolavky_IDPolKontraktu ON TabOdvolavky(IDPolKontraktu);
CREATE INDEX IX_TabStavSkladu_IDKmenZbozi ON TabStavSkladu(IDKmenZbozi);
CREATE INDEX IX_Tabx_NorvPalety_IdPolozky ON Tabx_NorvPalety(IdPolozky);
CREATE INDEX IX_Tabx_NorvKrabice_IdPalety ON Tabx_NorvKrabice(IdPalety);
CREATE INDEX IX_Tabx_NorvKrabice_IdPolozky ON Tabx_NorvKrabice(IdPolozky);
CREATE TABLE TabVelikostEditOkna(
  ID INTEGER PRIMARY KEY,
  LoginName NVARCHAR(128) COLLATE NOCASE NOT NULL,
  FormIdent NVARCHAR(100) COLLATE NOCASE NOT NULL,
  FormLeft INT,
  FormTop INT,
  FormWidth INT,
  FormHeight INT,
  Maximized BIT NOT NULL);
)sql";

} // namespace

// The copy is built once on first use and lives for the rest of the program, so callers may keep
// the reference. In SQLite, tables declared INT PRIMARY KEY do not alias the rowid, so their
// inserts must supply ID themselves, as the scale generator does. Tables declared INTEGER PRIMARY
// KEY get an ID assigned when none is given. TabHGlob has no key at all, and
// sim_NastaveniDemo.Hodnota has no declared type, so it keeps whatever kind of value is inserted.
const std::string& SchemaSql() {
  static const std::string schema = kSchema;
  return schema;
}

// Only the sixteen tables listed here have a display name. Any other table, such as
// Tabx_NorvPalety or the sim_ tables, yields an empty string.
std::string PublicTableName(const std::string& table) {
  static const std::map<std::string, std::string> names = {
      {"tabcisorg", "Organizace"},
      {"tabcisorg_ext", "Organizace - externí atributy"},
      {"tabdokladyzbozi", "Doklady zboží"},
      {"tabdokladyzbozi_ext", "Doklady zboží - externí atributy"},
      {"tabpohybyzbozi", "Pohyby zboží"},
      {"tabkmenzbozi", "Kmenové karty zboží"},
      {"tabstavskladu", "Stavy skladu"},
      {"tabparkontr", "Parametry kontraktu"},
      {"tabparpolkontr", "Parametry položek kontraktu"},
      {"tabodvolavky", "Odvolávky"},
      {"tabplugininfo", "Pluginy"},
      {"tabuziv", "Uživatelé"},
      {"tabextkom", "Externí akce"},
      {"tabuzivatr", "Uživatelské atributy"},
      {"tabobecnyprehled", "Obecné přehledy"},
      {"tabzurnal", "Žurnál"},
  };
  // The map keys are lower case, so the lookup is made on the AsciiLower form of the name. The
  // "dbo." prefix is checked on that form too.
  std::string key = AsciiLower(table);
  // Only one leading "dbo." is removed: "dbo.TabCisOrg_EXT" becomes "tabcisorg_ext" and yields
  // "Organizace - externí atributy".
  if (key.starts_with("dbo.")) {
    key = key.substr(4);
  }
  auto it = names.find(key);
  return it == names.end() ? std::string() : it->second;
}

// Table and column are spliced into the statement as quoted identifiers. In SQLite, DROP COLUMN
// fails for a column that is a primary key, UNIQUE or indexed, so only plain columns can be
// removed this way.
void WithoutHostColumn(SimConnection& db, const std::string& table, const std::string& column) {
  db.Exec("ALTER TABLE \"" + table + "\" DROP COLUMN \"" + column + "\"");
}

} // namespace zsim

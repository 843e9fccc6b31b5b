#include "sim/SimSchema.h"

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
CREATE TABLE TabCisOrg_EXT(
  ID INT PRIMARY KEY,
  _EDIFV_NumMsg INT,
  _EDIIdentifikatorDodavatele NVARCHAR(35) COLLATE NOCASE,
  _TypExportuDodacihoListu NVARCHAR(35) COLLATE NOCASE,
  _EDIIdentifikatorOdberatele NVARCHAR(35) COLLATE NOCASE,
  _EDIFV_DirectoryMsg VARCHAR(100) COLLATE NOCASE,
  _EDIFV_PrefixSouboru VARCHAR(30) COLLATE NOCASE,
  _EDIFV_PriponaSouboru VARCHAR(10) COLLATE NOCASE);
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
CREATE TABLE TabDokladyZbozi_EXT(
  ID INT PRIMARY KEY,
  _CarriersReference NVARCHAR(35) COLLATE NOCASE,
  _DatumExpEDI DATETIME,
  _HrubaHmotnost NUMERIC(19,6),
  _KodDopravy NVARCHAR(3) COLLATE NOCASE,
  _KodPrepravce NVARCHAR(17) COLLATE NOCASE,
  _Objem NUMERIC(19,6));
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
  ZmenyOK BIT NOT NULL DEFAULT 0,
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
  VerejnyAtr BIT,
  ExtEd_Zalozka NVARCHAR(255) COLLATE NOCASE,
  KonverzeAtr NVARCHAR(4000) COLLATE NOCASE,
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
  Nazev NVARCHAR(255) COLLATE NOCASE);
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
)sql";

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

} // namespace

const std::string& SchemaSql() {
  static const std::string schema = kSchema;
  return schema;
}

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
  std::string key = lower(table);
  if (key.starts_with("dbo.")) {
    key = key.substr(4);
  }
  auto it = names.find(key);
  return it == names.end() ? std::string() : it->second;
}

} // namespace zsim

/*
 * Turns version numbers into text, names SQL Server releases from a bound table, and implements
 * the configuration base. The constructor sets defaults; Create() lets the derived class fill its
 * fields through NastavKonfiguraci, gathers every broken rule in ChybyKonfigurace, ends the
 * process through plgUkonciSChybou when any is found, and then derives the auto-import file names.
 * The virtual getters and handlers here return empty or neutral defaults for a plugin to override.
 */
#include "definition/plgKonfigBase.h"

#include "data/PomFunk.h"
#include "data/plgFormat.h"
#include "i18n/plgHlasky.h"
#include "platform/fatal.h"
#include "platform/guid.h"

#include <array>
#include <cstdio>
#include <utility>

namespace plg {

namespace {

// Limit on the text length of the system name, class name and public name in ChybyKonfigurace; the
// error texts repeat the same 30.
constexpr int kMaxDelkaJmena = 30;
constexpr int kSQLServer2008 = 0x0A000000;

// Bound (major shl 24 + minor shl 16 + build) and name, from the newest release down.
constexpr std::array<std::pair<int, const char*>, 26> kVerzeSQLServeru = {{
    {0x0C000000, "2014"},        {0x0B0013C2, "2012 SP2"},    {0x0B000BB8, "2012 SP1"},
    {0x0B000000, "2012"},        {0x0A321770, "2008 R2 SP3"}, {0x0A320FA0, "2008 R2 SP2"},
    {0x0A3209C4, "2008 R2 SP1"}, {0x0A320000, "2008 R2"},     {0x0A001770, "2008 SP4"},
    {0x0A00157C, "2008 SP3"},    {0x0A000FA0, "2008 SP2"},    {0x0A0009E3, "2008 SP1"},
    {0x0A000000, "2008"},        {0x09000FC3, "2005 SP3"},    {0x09000BE2, "2005 SP2"},
    {0x090007FF, "2005 SP1"},    {0x09000000, "2005"},        {0x080007F7, "2000 SP4"},
    {0x080002F8, "2000 SP3"},    {0x08000216, "2000 SP2"},    {0x08000180, "2000 SP1"},
    {0x07320000, "2000"},        {0x07000427, "7.00 SP4"},    {0x070003C1, "7.00 SP3"},
    {0x0700034A, "7.00 SP2"},    {0x070002BB, "7.00 SP1"},
}};

// Upper-case hexadecimal, zero-padded on the left to at least digits characters, so Hex(0x1102, 8)
// gives "00001102"; longer values are not cut, and 32 bytes hold any 64-bit value.
std::string Hex(std::uint64_t value, int digits) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*llX", digits, static_cast<unsigned long long>(value));
  return buffer;
}

// A byte as upper-case hexadecimal digits without a leading zero.
std::string HexBajtu(std::uint64_t byte) {
  // Width 1 means no padding, so 0x0A gives "A" and 0 gives "0".
  return Hex(byte & 0xFF, 1);
}

} // namespace

// With plgVerzePluginu, v >> 40 masked to a byte is 0x02 ("2") and v >> 32 masked is 0x00 ("0").
// The low 32 bits give "20261102", which mode 4 splits after four digits into "2026" and "1102".
std::string plgVerzeText(std::int64_t verze, int mode) {
  const auto v = static_cast<std::uint64_t>(verze);
  const std::string major = HexBajtu(v >> 40);
  const std::string minor = HexBajtu(v >> 32);
  const std::string build = Hex(v & 0xFFFFFFFFu, 8);
  switch (mode) {
  case 0:
    return major + "." + minor;
  case 1:
    return major;
  case 2:
    return minor;
  case 3:
    return build;
  case 4:
    return major + "." + minor + "." + build.substr(0, 4) + "." + build.substr(4);
  case 5:
    return plgVerzeText(verze, 4) + " - UNICODE";
  case 6:
    return Hex(v, 12);
  default:
    return {};
  }
}

std::string plgVerzeSQLServeruText(int verze) {
  // The first bound not above verze wins, so the table must stay ordered from the highest bound
  // down. A value between two bounds, such as 0x0A001000, gets the lower neighbour's name, "2008
  // SP2".
  for (const auto& [mez, nazev] : kVerzeSQLServeru) {
    if (verze >= mez) {
      return std::string("MS SQL Server ") + nazev;
    }
  }
  return "MS SQL Server 7.00";
}

// These are defaults that a derived NastavKonfiguraci may overwrite; the minimum SQL Server
// version set here passes the kSQLServer2008 check.
TPluginKonfigBase::TPluginKonfigBase()
    : FPluginPrefixTabulek("Tab"), FPluginMinimalniPozadovanaVerzeSQLServeru(0x0A0009E3),
      FPluginJeVyzadovanRestartZalmoru(true) {}

// NastavKonfiguraci is called here and not in the constructor, because a virtual call made while
// the base is being constructed does not reach the derived class. The names are derived only after
// the check, from the values the derived class set.
void TPluginKonfigBase::Create() {
  NastavKonfiguraci();
  const std::string chyby = ChybyKonfigurace();
  if (!chyby.empty()) {
    plgUkonciSChybou("Chyby konfigurace\r" + chyby);
  }
  OdvodNazvyAutoImportu();
}

std::string TPluginKonfigBase::ChybyKonfigurace() const {
  std::string chyby;
  const auto pridej = [&chyby](const char* text) {
    chyby += "\r- ";
    chyby += text;
  };
  if (GuidIsNull(FPluginClass_ID)) {
    pridej("nevyplneno FPluginClass_ID (GUID pluginu)");
  }
  if (FPluginSystemoveJmeno.empty()) {
    pridej("nevyplneno FPluginSystemoveJmeno");
  } else if (DelkaTextu(FPluginSystemoveJmeno) > kMaxDelkaJmena) {
    pridej("delka FPluginSystemoveJmeno muze byt max. 30 znaku");
  }
  if (FPluginClassName.empty()) {
    pridej("nevyplneno FPluginClassName");
  } else if (DelkaTextu(FPluginClassName) > kMaxDelkaJmena) {
    pridej("delka FPluginClassName muze byt max. 30 znaku");
  }
  const std::string verejneJmeno = GetPluginVerejneJmeno();
  if (verejneJmeno.empty()) {
    pridej("nevyplneno GetPluginVerejneJmeno");
  } else if (DelkaTextu(verejneJmeno) > kMaxDelkaJmena) {
    pridej("delka PluginVerejneJmeno muze byt max. 30 znaku");
  }
  // Emptiness is tested first, so front() is reached only on a non-empty prefix.
  if (FPluginPrefixTabulek.empty()) {
    pridej("nevyplneno FPluginPrefixTabulek");
  } else if (FPluginPrefixTabulek.front() == 'V') {
    pridej("FPluginPrefixTabulek nesmi zacinat na 'V'");
  } else if (FPluginPrefixTabulek.starts_with("hvw_")) {
    pridej("FPluginPrefixTabulek nesmi zacinat na 'hvw_'");
  }
  // Either of the two minimum Zalmor versions is enough; only both at zero is an error.
  if (FPluginMinimalniPozadovanaVerzeZalmoru == 0 &&
      FPluginMinimalniPozadovanaVerzeZalmoru_ver3 == 0) {
    pridej("nevyplneno FPluginMinimalniPozadovanaVerzeZalmoru[_ver3]");
  }
  // Zero counts as unset; any nonzero value below kSQLServer2008 is refused.
  if (FPluginMinimalniPozadovanaVerzeSQLServeru == 0) {
    pridej("nevyplneno FPluginMinimalniPozadovanaVerzeSQLServeru");
  } else if (FPluginMinimalniPozadovanaVerzeSQLServeru < kSQLServer2008) {
    pridej("FPluginMinimalniPozadovanaVerzeSQLServeru - MS SQL 2005 ci nizsi uz nelze");
  }
  return chyby;
}

// With the filters base name "Abc" the four names become "Abc.HFLX", "AbcN.HFLX", "Abc%.2d.HFLX"
// and "AbcN%.2d.HFLX". An empty base name leaves its fields unchanged. Forms get only the two
// names without "N".
void TPluginKonfigBase::OdvodNazvyAutoImportu() {
  const std::string& f = FPluginAutoImp_FileName_Formulare;
  if (!f.empty()) {
    FAutoImp_Formulare_Cesky = f + ".HFMX";
    FAutoImp_Formulare_Jazyk = f + "%.2d.HFMX";
  }
  const auto ctyri = [](const std::string& zaklad, const char* pripona, std::string& cesky,
                        std::string& ceskyN, std::string& jazyk, std::string& jazykN) {
    if (zaklad.empty()) {
      return;
    }
    cesky = zaklad + "." + pripona;
    ceskyN = zaklad + "N." + pripona;
    jazyk = zaklad + "%.2d." + pripona;
    jazykN = zaklad + "N%.2d." + pripona;
  };
  ctyri(FPluginAutoImp_FileName_Filtry, "HFLX", FAutoImp_Filtry_Cesky, FAutoImp_FiltryN_Cesky,
        FAutoImp_Filtry_Jazyk, FAutoImp_FiltryN_Jazyk);
  ctyri(FPluginAutoImp_FileName_Opisy, "HDOX", FAutoImp_Opisy_Cesky, FAutoImp_OpisyN_Cesky,
        FAutoImp_Opisy_Jazyk, FAutoImp_OpisyN_Jazyk);
}

std::string TPluginKonfigBase::GetPluginVerejneJmeno() const {
  return {};
}

std::string TPluginKonfigBase::GetPluginTechnickyPopis() const {
  return {};
}

std::string TPluginKonfigBase::GetPluginHistorieVerzi() const {
  return {};
}

std::string TPluginKonfigBase::GetPluginLogo() const {
  return {};
}

std::uint32_t TPluginKonfigBase::GetPluginProgressBarColor() const {
  return 0xFFFFFF;
}

void TPluginKonfigBase::VlastniInicializacePluginu(const Zalmor& /*zalmor*/) {}

void TPluginKonfigBase::ExtKomIDJeRovnoNule(const Zalmor& /*zalmor*/) {}

void TPluginKonfigBase::PluginConfiguration(const Zalmor& /*zalmor*/) {}

std::string TPluginKonfigBase::VlastniInstalacniSkript() const {
  return {};
}

bool TPluginKonfigBase::VlastniInstalacniProcedura(const Zalmor& /*zalmor*/) {
  return true;
}

void TPluginKonfigBase::PluginUninstall(const Zalmor& zalmor) {
  zalmor.ShowInfo(plgHlaska(172));
}

std::string TPluginKonfigBase::PluginJazykoveDLL(int /*jazyk*/) const {
  return {};
}

// The override's name wins; otherwise, with system name "Abc" and language 3, the result is
// "AbcLng3.DLL".
std::string TPluginKonfigBase::PluginJazykoveDLL_Ext(int jazyk) const {
  std::string nazev = PluginJazykoveDLL(jazyk);
  if (!nazev.empty()) {
    return nazev;
  }
  return Format("%sLng%d.DLL", {FPluginSystemoveJmeno, jazyk});
}

} // namespace plg

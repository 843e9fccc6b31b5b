// The plugin's identity and configuration: the base every plugin of the framework derives its
// configuration from, with defaults, the consistency check and the derived auto-import names.
#pragma once

#include "hostapi/Zalmor.h"
#include "platform/ole.h"

#include <cstdint>
#include <memory>
#include <string>

namespace plg {

// Version numbers: bits 40-47 major, bits 32-39 minor, low 32 bits the build as eight
// hexadecimal digits. This build is 2.0.2026.1102.
constexpr std::int64_t plgVerzePluginu = 0x0000'0200'2026'1102;

// Mode 0 "2.0", 1 major, 2 minor, 3 build digits, 4 "2.0.2026.1102", 5 as 4 + " - UNICODE",
// 6 twelve hexadecimal digits "020020261102", 7 and above empty.
std::string plgVerzeText(std::int64_t verze, int mode);
// "MS SQL Server 2008 SP1" etc. for major shl 24 + minor shl 16 + build.
std::string plgVerzeSQLServeruText(int verze);

class TPluginKonfigBase {
public:
  virtual ~TPluginKonfigBase() = default;
  TPluginKonfigBase(const TPluginKonfigBase&) = delete;
  TPluginKonfigBase& operator=(const TPluginKonfigBase&) = delete;

  // Completes construction: NastavKonfiguraci, the check (a defective configuration ends the
  // process through plgUkonciSChybou), the derived auto-import names. Run once, right after
  // the constructor, by whoever creates the object.
  void Create();

  // ---- Read-only properties ----
  const GUID& PluginClass_ID() const { return FPluginClass_ID; }
  const std::string& PluginSystemoveJmeno() const { return FPluginSystemoveJmeno; }
  const std::string& PluginClassName() const { return FPluginClassName; }
  const std::string& PluginPrefixTabulek() const { return FPluginPrefixTabulek; }
  const std::string& PluginIdentifikator() const { return FPluginIdentifikator; }
  std::int64_t PluginMinimalniPozadovanaVerzeZalmoru() const {
    return FPluginMinimalniPozadovanaVerzeZalmoru;
  }
  std::int64_t PluginMinimalniPozadovanaVerzeZalmoru_ver3() const {
    return FPluginMinimalniPozadovanaVerzeZalmoru_ver3;
  }
  int PluginMinimalniPozadovanaVerzeSQLServeru() const {
    return FPluginMinimalniPozadovanaVerzeSQLServeru;
  }
  const std::string& PluginCopyrightVyrobce() const { return FPluginCopyrightVyrobce; }
  std::uint16_t PluginRokZacatkuVyvoje() const { return FPluginRokZacatkuVyvoje; }
  bool PluginJeVyzadovanRestartZalmoru() const { return FPluginJeVyzadovanRestartZalmoru; }
  const std::string& PluginAutoImp_FileName_Formulare() const {
    return FPluginAutoImp_FileName_Formulare;
  }
  const std::string& PluginAutoImp_FileName_Filtry() const {
    return FPluginAutoImp_FileName_Filtry;
  }
  const std::string& PluginAutoImp_FileName_Opisy() const { return FPluginAutoImp_FileName_Opisy; }

  // Derived auto-import file names; the "Jazyk" patterns hold "%.2d" for the language number.
  const std::string& AutoImp_Formulare_Cesky() const { return FAutoImp_Formulare_Cesky; }
  const std::string& AutoImp_Formulare_Jazyk() const { return FAutoImp_Formulare_Jazyk; }
  const std::string& AutoImp_Filtry_Cesky() const { return FAutoImp_Filtry_Cesky; }
  const std::string& AutoImp_FiltryN_Cesky() const { return FAutoImp_FiltryN_Cesky; }
  const std::string& AutoImp_Filtry_Jazyk() const { return FAutoImp_Filtry_Jazyk; }
  const std::string& AutoImp_FiltryN_Jazyk() const { return FAutoImp_FiltryN_Jazyk; }
  const std::string& AutoImp_Opisy_Cesky() const { return FAutoImp_Opisy_Cesky; }
  const std::string& AutoImp_OpisyN_Cesky() const { return FAutoImp_OpisyN_Cesky; }
  const std::string& AutoImp_Opisy_Jazyk() const { return FAutoImp_Opisy_Jazyk; }
  const std::string& AutoImp_OpisyN_Jazyk() const { return FAutoImp_OpisyN_Jazyk; }

  std::string PluginVerejneJmeno() const { return GetPluginVerejneJmeno(); }
  std::string PluginTechnickyPopis() const { return GetPluginTechnickyPopis(); }
  std::string PluginHistorieVerzi() const { return GetPluginHistorieVerzi(); }
  std::string PluginLogo() const { return GetPluginLogo(); }
  std::uint32_t PluginProgressBarColor() const { return GetPluginProgressBarColor(); }

  // ---- Virtual operations ----
  virtual std::string GetPluginVerejneJmeno() const;
  virtual std::string GetPluginTechnickyPopis() const;
  virtual std::string GetPluginHistorieVerzi() const;
  // Encoded image (e.g. the bytes of a bitmap resource); empty = no logo.
  virtual std::string GetPluginLogo() const;
  // Colour as 0x00BBGGRR; the base gives white.
  virtual std::uint32_t GetPluginProgressBarColor() const;
  // Called at every request after the framework's initialisation.
  virtual void VlastniInicializacePluginu(const Zalmor& zalmor);
  // Request with external command ID 0.
  virtual void ExtKomIDJeRovnoNule(const Zalmor& zalmor);
  // Request -4.
  virtual void PluginConfiguration(const Zalmor& zalmor);
  // Extra SQL run by the installation; empty = none.
  virtual std::string VlastniInstalacniSkript() const;
  // Extra installation step; false stops the installation.
  virtual bool VlastniInstalacniProcedura(const Zalmor& zalmor);
  // Request -7: the base shows message 172 through ShowInfo.
  virtual void PluginUninstall(const Zalmor& zalmor);
  // Name of the language library for a language; empty = the default name.
  virtual std::string PluginJazykoveDLL(int jazyk) const;
  virtual std::string PartnerIdentification() const = 0;

  // PluginJazykoveDLL(jazyk), or "<system name>Lng<jazyk>.DLL" when that is empty.
  std::string PluginJazykoveDLL_Ext(int jazyk) const;

protected:
  // Sets the defaults; Create() does the rest.
  TPluginKonfigBase();
  // The concrete plugin fills in its fields here.
  virtual void NastavKonfiguraci() = 0;

  std::string FAutoImp_Formulare_Cesky;
  std::string FAutoImp_Formulare_Jazyk;
  std::string FAutoImp_Filtry_Cesky;
  std::string FAutoImp_FiltryN_Cesky;
  std::string FAutoImp_Filtry_Jazyk;
  std::string FAutoImp_FiltryN_Jazyk;
  std::string FAutoImp_Opisy_Cesky;
  std::string FAutoImp_OpisyN_Cesky;
  std::string FAutoImp_Opisy_Jazyk;
  std::string FAutoImp_OpisyN_Jazyk;
  GUID FPluginClass_ID{};
  std::string FPluginSystemoveJmeno;
  std::string FPluginClassName;
  std::string FPluginPrefixTabulek;
  std::string FPluginIdentifikator;
  std::int64_t FPluginMinimalniPozadovanaVerzeZalmoru = 0;
  std::int64_t FPluginMinimalniPozadovanaVerzeZalmoru_ver3 = 0;
  int FPluginMinimalniPozadovanaVerzeSQLServeru = 0;
  std::string FPluginCopyrightVyrobce;
  std::uint16_t FPluginRokZacatkuVyvoje = 0;
  bool FPluginJeVyzadovanRestartZalmoru = false;
  std::string FPluginAutoImp_FileName_Formulare;
  std::string FPluginAutoImp_FileName_Filtry;
  std::string FPluginAutoImp_FileName_Opisy;

private:
  // The violated rules, each as "\r- <text>", in rule order; empty when sound.
  std::string ChybyKonfigurace() const;
  void OdvodNazvyAutoImportu();
};

// The single configuration object of the loaded library, created and checked on first call.
// The framework only declares it: the plugin that links the framework defines it (this
// plugin in src/plugin, a test plugin in its own folder).
TPluginKonfigBase& plgKonfigurace();

// The single configuration object of the plugin's class K, created and checked (Create) on the
// first call: what a plugin's plgKonfigurace() returns.
template <class K>
TPluginKonfigBase& plgJedinaKonfigurace() {
  static const std::unique_ptr<TPluginKonfigBase> konfigurace = [] {
    auto k = std::make_unique<K>();
    k->Create();
    return k;
  }();
  return *konfigurace;
}

} // namespace plg

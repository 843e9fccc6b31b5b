// The installation window and the run it makes: twelve steps that compare what the
// definitions declare with what the database holds and create or change the difference, the
// change scripts of an upgrade, and the plugin's row in TabPluginInfo that records how far an
// installation got.
#pragma once

#include "hostapi/Zalmor.h"
#include "install/plgAlter.h"
#include "install/plgPorovnani.h"
#include "install/plgSkriptyInstalace.h"
#include "ui/controls/uiButton.h"
#include "ui/controls/uiForm.h"
#include "ui/controls/uiPanel.h"
#include "ui/controls/uiProgress.h"

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace plg {

// The installed version as TabPluginInfo keeps it ("000000000000" when there is no row) and
// whether the last installation completed all its changes.
struct TplgVerzeVDB {
  std::string Verze;
  bool ZmenyOK = false;
  // The row holds NULL as its version (Verze is then empty).
  bool VerzeNull = false;
  // The stored text is one versions can be compared with: twelve hexadecimal digits.
  bool Platna() const;
};
TplgVerzeVDB plgCtiVerziVDB(const Zalmor& zalmor);

// Version text of a database row: twelve upper-case hexadecimal digits.
inline constexpr std::string_view kVerzeNeinstalovano = "000000000000";

// Refusals headed by the plugin's public and system name: a stored version that is not twelve
// hexadecimal digits (naming the stored value and how to repair it), and a database whose last
// installation did not complete all its changes.
std::string plgTextNeplatneVerzeVDB(const TplgVerzeVDB& verze);
std::string plgTextNedokonceneInstalace();

// The TabPluginInfo script: the plugin's row with the version and ZmenyOK (inserted when
// missing), DatumInstalace set when the host's table has that column.
std::string SkriptPluginInfo(const std::string& verze, bool zmenyOK);
// The change script wrapped with the table lock and the version test.
std::string plgZabalenyZmenovySkript(const std::string& verze, const std::string& skript);
// The two trigger-state scripts: before the change scripts and after them.
std::string_view plgSkriptTriggeryPred();
std::string plgSkriptTriggeryPo();

class TfrmInstalace;
using TplgJednaKontrola = bool (TfrmInstalace::*)();

struct TplgKrokKontroly {
  std::string nazev;
  TplgJednaKontrola akce = nullptr;
};

class TfrmInstalace : public ui::Form {
public:
  explicit TfrmInstalace(bool ticha);
  ~TfrmInstalace() override;

  // Keeps the host, reads the legislation, fills the step table and shows the window modally.
  // An installation that stopped at an error raises that error once the window is closed; a
  // silent one that stopped without an error raises the refusal of an unfinished installation.
  int ShowModalEx(const Zalmor& zalmor);

  // The run (bOK); an error ends it and leaves this function.
  void bOKClick();
  // The installation ran to its end (the plugin's version stored with ZmenyOK 1).
  bool Dokonceno() const { return FDokonceno; }

  bool Pracuji() const { return FPracuji; }
  const std::array<TplgKrokKontroly, 13>& Kroky() const { return FlbKroky; }
  int PocetKroku() const { return FPocetKroku; }
  const std::vector<std::string>& Databaze() const { return FDatabaze; }

  ui::Panel PanelPodklad{this, "PanelPodklad"};
  ui::Image ImageLogo{&PanelPodklad, "ImageLogo"};
  ui::Label LabelPrihlaseni{&PanelPodklad, "LabelPrihlaseni"};
  ui::Label LabelCoTestuji{&PanelPodklad, "LabelCoTestuji"};
  ui::Panel PanelProcPruh{&PanelPodklad, "PanelProcPruh"};
  ui::ProgressBar ProcPruh{&PanelProcPruh, "ProcPruh"};
  ui::Button bOK{&PanelPodklad, "bOK"};
  ui::Button bStorno{&PanelPodklad, "bStorno"};

protected:
  bool CloseQuery() override;
  void Activated() override;

private:
  void PridejKrok(TplgTxt nazev, TplgJednaKontrola akce);
  void RozvrhniOkno();
  void Prikaz(const std::string& sql);
  void PouzijDatabazi(const std::string& databaze);
  void Zurnal(int kod, const std::string& text);
  void ZurnalInstalace(bool ok);
  std::vector<std::string> SeznamDatabazi();
  void PosunPruh();
  bool SpustKrok(int n);
  void ZastavKrok();
  bool SpustBlok(int od, int po);
  void PrevodDoUnicode(const std::string& verzeMarkeru);

  // The steps.
  bool KrokZmenoveSkripty();
  bool KrokExterniAtributy();
  bool KrokTabulky();
  bool KrokAtributy();
  bool KrokUnikatniKlice();
  bool KrokIntegritniOmezeni();
  bool KrokCiziKlice();
  bool KrokTriggery();
  bool KrokIndexy();
  bool KrokPrehledyAAkce();
  bool KrokProcedury();
  bool KrokFunkce();

  Zalmor FZalmor;
  bool FTicha;
  bool FPracuji = false;
  std::array<TplgKrokKontroly, 13> FlbKroky{};
  int FPocetKroku = 0;
  std::string FTabWhere;
  std::vector<std::pair<std::string, int>> FSLTabs;
  std::vector<TplgDPSNExtAttr> FDPSN_ExtAttrs;
  Tx* FLokT = nullptr;
  int FKrokStartTx1 = 0, FKrokStartTx2 = 0, FKrokKonecTx1 = 0, FKrokKonecTx2 = 0;
  std::string FAktVerze;
  std::string FAktDB;
  std::string FTestDB;
  bool FByloOnActivate = false;
  int FLegislativa = 0;
  // The databases the comparison examines and the name switched back to ("" = no switching).
  std::vector<std::string> FDatabaze;
  std::string FPrepinaciDB;
  // The error the run stopped at, raised again when the window has closed.
  std::exception_ptr FChyba;
  bool FPracovalo = false;
  bool FDokonceno = false;
};

// Opens the installation window for the host and runs it (silently: started at once and
// every alteration window confirmed).
void plgInstalace(const Zalmor& zalmor, bool ticha);

} // namespace plg

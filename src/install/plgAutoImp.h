// The automatic import after a successful installation: print forms, filters and descriptions
// the plugin ships in the SYSTEM folder beside its library are offered when they are newer
// than the last import recorded in TabPluginInfo, the host imports the groups the user keeps
// ticked, and the file date is recorded for imported and declined groups alike.
#pragma once

#include "forms/plgForm.h"
#include "hostapi/Zalmor.h"
#include "ui/controls/uiButton.h"
#include "ui/controls/uiCheck.h"
#include "ui/controls/uiPanel.h"

#include <optional>
#include <string>

namespace plg {

// The import kinds: print forms, filters (two files), descriptions (two files).
inline constexpr int kImpFormulare = 0;
inline constexpr int kImpFiltry = 1;
inline constexpr int kImpFiltryN = 2;
inline constexpr int kImpOpisy = 3;
inline constexpr int kImpOpisyN = 4;

class TfrmPlgAutoImport : public TfrmPlgPredek {
public:
  // `legislativa` is TabHGlob.Legislativa of the database.
  TfrmPlgAutoImport(const Zalmor& zalmor, int legislativa);
  ~TfrmPlgAutoImport() override;

  // The file of a kind: SYSTEM\ + its Czech name, or the language file of legislation 1 or 2
  // when that exists; empty when the kind's group has no files.
  std::string SouborDruhu(int druh) const;
  // The first file of the two kinds newer, by whole days, than the group's recorded date.
  std::optional<std::string> NovejsiSoubor(int druh1, int druh2) const;
  // Imports the group's newer file through the host (or declines it with a journal entry)
  // and records its date; a failed host import records nothing.
  void ImportujSkupinu(int druh1, int druh2, bool importovat);
  // Finds the newer files, asks the user when there are any and imports what was kept ticked.
  void Spust();

  ui::Image Ikona{this, "Ikona"};
  ui::Label lbInfo{this, "lbInfo"};
  ui::Panel Bevel1{this, "Bevel1"};
  ui::CheckBox chbTiskForm{this, "chbTiskForm"};
  ui::CheckBox chbFiltry{this, "chbFiltry"};
  ui::CheckBox chbOpisy{this, "chbOpisy"};
  ui::Panel Bevel2{this, "Bevel2"};
  ui::Button bOK{this, "bOK"};
  ui::Button bStorno{this, "bStorno"};

private:
  Zalmor FZalmor;
  int FLegislativa;
};

// The run at the end of a successful installation.
void plgAutoImport(const Zalmor& zalmor, int legislativa);

} // namespace plg

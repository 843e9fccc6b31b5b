// The translations window: downloads the plugin's compiled language files from the
// translation portal into a chosen folder, or sends the plugin's own texts to the portal.
// The portal signs the plugin in by its system name and the password the user types; the
// password lives only in the edit box and, for the moment of the sign-in, in the request's
// message. Both are overwritten before their memory is given back: the message once sent,
// the edit's text after a transfer and when the window goes.
#pragma once

#include "forms/plgForm.h"
#include "hostapi/Zalmor.h"
#include "ui/controls/uiButton.h"
#include "ui/controls/uiCheck.h"
#include "ui/controls/uiEdit.h"
#include "ui/controls/uiMemo.h"
#include "ui/controls/uiPanel.h"

#include <string>
#include <string_view>

namespace plg {

enum TplgSmerPrenosuHlasek { sphNaWeb = 0, sphDoDLL = 1 };

class TfrmPreklady : public TfrmPlgPredek {
public:
  TfrmPreklady();
  ~TfrmPreklady() override;

  // Keeps the host and the direction, shows the folder only for downloads, shows the window
  // modally.
  int ShowModalEx(const Zalmor& AZalmor, TplgSmerPrenosuHlasek ASmerPrenosu);

  // Handlers.
  void bOKClick();
  void chbZobrazitHesloClick();
  void ceCestaButtonClick();
  // While a transfer runs: cancels it (the window stays, the files already complete too).
  void bStornoClick();

  // The language file's name in the folder: system name + "Lng" + language + ".zip".
  static std::string JmenoJazykovehoSouboru(int language);

  ui::Panel PanelHeslo{this, "PanelHeslo"};
  ui::Label lbHeslo{&PanelHeslo, "lbHeslo"};
  ui::Edit EditHeslo{&PanelHeslo, "EditHeslo"};
  ui::CheckBox chbZobrazitHeslo{&PanelHeslo, "chbZobrazitHeslo"};
  ui::Panel PanelCesta{this, "PanelCesta"};
  ui::Label lbCesta{&PanelCesta, "lbCesta"};
  ui::ComboEdit ceCesta{&PanelCesta, "ceCesta"};
  ui::Panel PanelVysledek{this, "PanelVysledek"};
  ui::Label lbVysledek{&PanelVysledek, "lbVysledek"};
  ui::Memo MemoVysledek{&PanelVysledek, "MemoVysledek"};
  ui::Panel PanelButtons{this, "PanelButtons"};
  ui::Button bOK{&PanelButtons, "bOK"};
  ui::Button bStorno{&PanelButtons, "bStorno"};

protected:
  // A close while a transfer runs cancels the transfer instead.
  bool CloseQuery() override;

private:
  void PridejRadek(const std::string& radek);
  void Stahni(std::string_view heslo);
  void VymazHeslo();

  Zalmor FZalmor;
  TplgSmerPrenosuHlasek FSmerPrenosu = sphDoDLL;
  bool FPrenosBezi = false;
  bool FZrusit = false;
};

} // namespace plg

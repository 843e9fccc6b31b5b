// The plugin's "about" window: identity, versions and requirements as a name/value list that
// can be copied to the clipboard, the logo of the installation window, the technical
// description and the version history.
#pragma once

#include "forms/plgForm.h"
#include "hostapi/Zalmor.h"
#include "install/plgInstalace.h"
#include "ui/controls/uiButton.h"
#include "ui/controls/uiListView.h"
#include "ui/controls/uiMemo.h"
#include "ui/controls/uiPageControl.h"
#include "ui/controls/uiPanel.h"
#include "ui/controls/uiToolBar.h"

#include <string>

namespace plg {

// The row kinds of LV_Info (the row's data number).
inline constexpr int kRadekNadpis = -1;    // section heading, bold
inline constexpr int kRadekNesplneno = -2; // a requirement that is not met, red
inline constexpr int kRadekUmisteni = -3;  // the library's location; double-click opens it

class TfrmAbout : public TfrmPlgPredek {
public:
  TfrmAbout();
  ~TfrmAbout() override;

  // Fills the list for the host and shows the window modally. A failing host call raises
  // before anything is shown.
  int ShowModalEx(const Zalmor& zalmor);

  // Handlers.
  void bCopyClick();
  void LV_InfoDblClick();
  ui::ItemLook LV_InfoCustomDrawItem(int row) const;
  void A_Zalozka_X_Execute(int tag);
  // The text bCopy puts on the clipboard.
  std::string TextSeznamu() const;

  ui::PageControl PageControlMain{this, "PageControlMain"};
  ui::TabSheet tsInfo{PageControlMain, "tsInfo"};
  ui::TabSheet tsLogo{PageControlMain, "tsLogo"};
  ui::TabSheet tsTechPopis{PageControlMain, "tsTechPopis"};
  ui::TabSheet tsHistorieVerzi{PageControlMain, "tsHistorieVerzi"};
  ui::Image PaintBoxInfo{&tsInfo, "PaintBoxInfo"};
  ui::ListView LV_Info{&tsInfo, "LV_Info"};
  ui::Button bCopy{&tsInfo, "bCopy"};
  ui::Image ImageLogoAbout{&tsLogo, "ImageLogoAbout"};
  ui::Memo MemoTechPopis{&tsTechPopis, "MemoTechPopis"};
  ui::Memo MemoHistorieVerzi{&tsHistorieVerzi, "MemoHistorieVerzi"};
  ui::Button bOK{this, "bOK"};
  ui::ActionList ActionList1{this, "ActionList1"};
  ui::Action A_Zalozka1{"A_Zalozka1"};
  ui::Action A_Zalozka2{"A_Zalozka2"};
  ui::Action A_Zalozka3{"A_Zalozka3"};
  ui::Action A_Zalozka4{"A_Zalozka4"};

protected:
  // Ctrl+C and Ctrl+Insert copy the list while its page is shown.
  bool FormKeyDown(int key, unsigned shift) override;

private:
  void Radek(const std::string& nazev, const std::string& hodnota, int data);
};

// The installed-version text of the about list: "<neinstalováno>" for "000000000000",
// otherwise the four parts of the stored text with " (OK)" or " (ERROR)"; a stored text that
// is no version (not twelve hexadecimal digits) as it is stored, with " (ERROR)".
std::string plgTextInstalovaneVerze(const TplgVerzeVDB& verze);

} // namespace plg

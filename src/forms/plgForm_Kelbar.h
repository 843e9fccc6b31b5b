// The customer's dialog design: the dialog ancestor with an actions button at its bottom-left
// corner, an empty popup menu and an empty action list. A design only; this plugin creates
// none of its dialogs from it.
#pragma once

#include "forms/plgForm.h"
#include "ui/controls/uiButton.h"
#include "ui/controls/uiToolBar.h"

namespace plg {

class TfrmPlgPredek_Kelbar : public TfrmPlgPredek {
public:
  TfrmPlgPredek_Kelbar();

  // A flat speed button with a glyph, 23 x 22, anchored left and bottom.
  ui::Button SpeedButtonAkce{this, "SpeedButtonAkce"};
  ui::PopupMenu PopupMenuEdit{this, "PopupMenuEdit"};
  ui::ActionList ActionListEdit{this, "ActionListEdit"};
  int SpeedButtonAkceGlyph = -1;

protected:
  // Without behaviour here; a descendant may add its own.
  virtual void SpeedButtonAkceClick() {}
  virtual void FormCreate() {}
  virtual void FormDestroy() {}
};

} // namespace plg

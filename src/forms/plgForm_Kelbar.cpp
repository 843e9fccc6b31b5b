#include "forms/plgForm_Kelbar.h"

#include "data/plgDmGlob.h"

namespace plg {

TfrmPlgPredek_Kelbar::TfrmPlgPredek_Kelbar() : TfrmPlgPredek("frmPlgPredek_Kelbar") {
  SetCaption("frmPlgPredek_Kelbar");
  // The visual style draws the text, the client area and the frame.
  styleElements = ui::seFont | ui::seClient | ui::seBorder;
  SpeedButtonAkce.SetBounds({0, Bounds().height - 22, 23, 22});
  SpeedButtonAkce.SetAnchors(ui::akLeft | ui::akBottom);
  SpeedButtonAkceGlyph = plgDataModulGlob().Index("akce");
  SpeedButtonAkce.OnClick = [this] { SpeedButtonAkceClick(); };
}

} // namespace plg

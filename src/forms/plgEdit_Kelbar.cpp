/*
 * Lays out the customer's editor design over the record editor: once the ancestor is built, it
 * sets the caption and style, then places the OK and Storno buttons, the focus edit, the tool bar
 * and two tool buttons at fixed positions and sizes.
 */
#include "forms/plgEdit_Kelbar.h"

namespace plg {

TfrmPlgEditor_Kelbar::TfrmPlgEditor_Kelbar(TplgEditaceZaznamu& akce, std::string name)
    : TfrmPlgEditor(akce, std::move(name)) {
  SetCaption("frmPlgEditor_Kelbar");
  // The visual style draws the text, the client area and the frame.
  styleElements = ui::seFont | ui::seClient | ui::seBorder;
  // Moves a control to a new left and top, keeping the width and height from its current bounds.
  auto posun = [](ui::Control& c, int left, int top) {
    ui::Rect r = c.Bounds();
    r.left = left;
    r.top = top;
    c.SetBounds(r);
  };
  posun(ButtonOK, 235, 2);
  posun(ButtonStorno, 316, 2);
  ui::Rect r = EditProFocusPredButtonOK.Bounds();
  r.height = 23;
  EditProFocusPredButtonOK.SetBounds(r);
  r = ToolBarEdit.Bounds();
  r.height = 27;
  ToolBarEdit.SetBounds(r);
  ToolBarEdit.buttonWidth = 49;
  ToolBarEdit.buttonHeight = 21;
  posun(TBNext, 29, TBNext.Bounds().top);
  posun(tbAkce, 58, tbAkce.Bounds().top);
}

} // namespace plg

/*
 * Turns a model Button into a native push button: it is created with the default-button style when
 * IsDefault is set, only the Default property is re-applied afterwards, and a BN_CLICKED
 * notification becomes the model's Click.
 */
#include "win/controls/uiButton.h"

namespace plg::ui::win32 {

HWND VytvorTlacitko(const Button& btn, const Misto& misto) {
  return VytvorPotomka(0, L"BUTTON", W(btn.Caption()),
                       WS_TABSTOP | (btn.IsDefault() ? BS_DEFPUSHBUTTON : 0), misto);
}

bool ZmenaTlacitka(const Button& btn, HWND h, const std::string& vlastnost) {
  if (vlastnost != "Default") {
    return false;
  }
  // The TRUE asks the button to redraw, so the default frame appears or disappears at once.
  SendMessageW(h, BM_SETSTYLE, btn.IsDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  return true;
}

void PrikazTlacitka(Button& btn, WORD kod) {
  if (kod == BN_CLICKED) {
    btn.Click();
  }
}

} // namespace plg::ui::win32

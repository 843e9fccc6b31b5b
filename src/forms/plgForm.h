// The plain ancestor of the plugin's dialogs (about, translations, import): centred on the work
// area of its monitor when shown, design maxima of 800 x 600 dropped, and a minimize that sends
// the whole host to the task bar instead of hiding the dialog behind it.
#pragma once

#include "ui/controls/uiForm.h"

#include <string>

namespace plg {

class TfrmPlgPredek : public ui::Form {
public:
  // Client 312 x 213 as designed.
  explicit TfrmPlgPredek(std::string name);

protected:
  // FormShow: centres the window. A descendant that overrides it chains here.
  void Shown() override;
  // Minimize goes to the host's main window.
  void WMSysCommand(ui::SysCommandMessage& msg) override;
  // Drops the maximum sizes that are the design defaults (height 600, width 800).
  void OdstranVychoziMaxima();
};

} // namespace plg

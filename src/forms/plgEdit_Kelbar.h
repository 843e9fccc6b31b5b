// The customer's record editor design: the editor ancestor with its buttons, edit and tool
// bar placed and sized for the customer. A design only; this plugin creates no editor.
#pragma once

#include "forms/plgEdit.h"

namespace plg {

class TfrmPlgEditor_Kelbar : public TfrmPlgEditor {
protected:
  explicit TfrmPlgEditor_Kelbar(TplgEditaceZaznamu& akce, std::string name = "frmPlgEditor_Kelbar");
};

} // namespace plg

// The export action host of the host's goods-document browse (browse 18).
#pragma once

#include "actions/plgAkce.h"
#include "definition/plgType.h"

#include <string_view>

namespace plg {

// GUID of the export action "Export EDI..." on browse 18.
inline constexpr std::string_view GUID_ActionExportEdi = "{4F49A575-BE02-4ED9-AF8C-61891B689296}";

// Declares the single action ActionExportEdi; its handler runs the export of the marked
// delivery notes for the request's host instance.
class TdmPlgEATabDokladyZboziVyd : public TplgAkcePrehledu {
public:
  using TplgAkcePrehledu::TplgAkcePrehledu;

  // The inherited completion, then the export action.
  void Create(TplgBrowse aBrowse, TplgFormClass aPlgEditorClass) override;
};

// Class reference of TdmPlgEATabDokladyZboziVyd, named by the external action definition of
// browse 18.
extern const TplgTridaAkcePrehledu TdmPlgEATabDokladyZboziVydClass;

// The export run of ActionExportEdi for the action host's host instance.
void plgExportujDodaciListy(TdmPlgEATabDokladyZboziVyd& akce);

} // namespace plg

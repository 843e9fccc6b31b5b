// This plugin's declarations in the definition model: thirteen external attributes holding the
// EDI settings of a customer organisation and the EDI data of a delivery note, and the external
// action definition that puts the export on the host's goods-document browse. Every other kind
// holds only its reserved index 0. plgDefinicePluginu() (definition/plgType.h) returns them.
#pragma once

#include "definition/plgType.h"

namespace plg {

// Host browse of goods documents, where the export action is offered.
inline constexpr int plgBrowseDokladyZbozi = 18;

// Indexes of the external attributes.
enum TplgExtAtributEDI : int {
  eaiCarriersReference = 1,
  eaiEDIFV_NumMsg,
  eaiEDIIdentifikatorDodavatele,
  eaiTypExportuDodacihoListu,
  eaiEDIIdentifikatorOdberatele,
  eaiDatumExpEDI,
  eaiHrubaHmotnost,
  eaiKodDopravy,
  eaiKodPrepravce,
  eaiObjem,
  eaiEDIFV_DirectoryMsg,
  eaiEDIFV_PrefixSouboru,
  eaiEDIFV_PriponaSouboru
};

// Conversion list of _TypExportuDodacihoListu: the message variant by the stored value.
extern const char* const plgKonverzeTypExportu;

} // namespace plg

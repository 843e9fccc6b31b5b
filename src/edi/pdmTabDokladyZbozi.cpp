/*
 * Registers the action host under its class name with a function that builds it for a host
 * instance; its Create adds the EDI export action after the inherited setup.
 */
#include "edi/pdmTabDokladyZbozi.h"

namespace plg {

namespace {

TplgAkcePrehledu* VytvorTdmPlgEATabDokladyZboziVyd(const Zalmor& zalmor) {
  return new TdmPlgEATabDokladyZboziVyd(zalmor);
}

} // namespace

const TplgTridaAkcePrehledu TdmPlgEATabDokladyZboziVydClass{
    "TdmPlgEATabDokladyZboziVyd", &VytvorTdmPlgEATabDokladyZboziVyd, false};

void TdmPlgEATabDokladyZboziVyd::Create(TplgBrowse aBrowse, TplgFormClass aPlgEditorClass) {
  TplgAkcePrehledu::Create(aBrowse, aPlgEditorClass);
  PridejAkci(
      "ActionExportEdi", "Export EDI...", [this] { plgExportujDodaciListy(*this); },
      std::string(GUID_ActionExportEdi), "EDI", 0, kzpNikdy, "", true);
}

} // namespace plg

// The export run of ActionExportEdi. This build has no export yet: the action fails with a
// clear message instead.
#include "edi/pdmTabDokladyZbozi.h"

namespace plg {

void plgExportujDodaciListy(TdmPlgEATabDokladyZboziVyd&) {
  plgFunkceNeniKDispozici("Export EDI");
}

} // namespace plg

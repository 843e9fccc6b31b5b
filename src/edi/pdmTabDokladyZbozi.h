// The export action host of the host's goods-document browse (browse 18).
#pragma once

#include "definition/plgType.h"

namespace plg {

// Class reference of TdmPlgEATabDokladyZboziVyd, named by the external action definition of
// browse 18.
extern const TplgTridaAkcePrehledu TdmPlgEATabDokladyZboziVydClass;

} // namespace plg

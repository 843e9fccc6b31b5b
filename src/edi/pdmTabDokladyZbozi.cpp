#include "edi/pdmTabDokladyZbozi.h"

namespace plg {

const TplgTridaAkcePrehledu TdmPlgEATabDokladyZboziVydClass{"TdmPlgEATabDokladyZboziVyd", nullptr,
                                                            false};

} // namespace plg

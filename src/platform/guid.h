// GUIDs in registry form: {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
#pragma once

#include "platform/ole.h"

#include <optional>
#include <string>
#include <string_view>

namespace plg {

// Upper-case registry form with braces.
std::string GuidToString(const GUID& guid);
// Accepts the registry form with braces, hexadecimal digits of either case; nothing else.
std::optional<GUID> GuidFromString(std::string_view text);
// As GuidFromString, throwing plg::Exception naming the text when it is not a GUID.
GUID GuidParse(std::string_view text);
bool GuidIsNull(const GUID& guid);

} // namespace plg

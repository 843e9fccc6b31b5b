// The calling thread's error object, as a COM method leaves it for its caller.
#pragma once

#include "platform/ole.h"

#include <optional>
#include <string>

namespace plg {

// Creates an error object with the description (and the source and interface, when given) and
// makes it the thread's error object. A failure to create it is ignored: the caller still
// returns its failing result.
void NastavChybovyObjekt(const std::string& description, const std::string& source = {},
                         const GUID* rozhrani = nullptr);

// Takes the calling thread's error object (clearing it) and returns its description; nothing
// when the thread has none.
std::optional<std::string> VezmiChybovyObjekt();

} // namespace plg

// Setting published properties of a control by name, as form code does when it adjusts
// controls it only knows by their names. The published properties are those of the form
// model (bounds, captions, states, bound fields, image lists and menus); a name that is not
// one of them is skipped.
#pragma once

#include "hostapi/Variant.h"
#include "ui/controls/uiControl.h"

#include <string>
#include <variant>
#include <vector>

namespace plg {

// A value for a property: a Variant or a control (an object property's value).
using TplgHodnotaVlastnosti = std::variant<Variant, ui::Control*>;

// Sets the properties in order. Integer properties take integers, enumeration properties a
// Boolean or a member name, string properties a text, object properties a control; any other
// combination fails with "plgMain.plgSetPropertiesOfObjectRTTI: nezapojeny typ variantu (%s,%d)"
// (the property's kind name and the value's variant type number), a property of another kind
// with "plgMain.plgSetPropertiesOfObjectRTTI: nezapojeny typ property (%d)".
void plgSetPropertiesOfObjectRTTI(ui::Control& component, const std::vector<std::string>& names,
                                  const std::vector<TplgHodnotaVlastnosti>& values);

} // namespace plg

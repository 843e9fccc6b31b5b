// The installation window's own picture under its title, shown when the configuration brings
// no logo: a loaded pallet sent off as an electronic message, drawn here from plain shapes.
#pragma once

#include <string>

namespace plg {

// The picture as the bytes of a 24-bit Windows bitmap file ("BM"), its background the colour of
// its bottom-left pixel.
const std::string& plgLogoInstalace();

} // namespace plg

// The global data module: the image lists the plugin's forms take their icons from, one per
// size (16, 20 and 32 pixels), with an index of the icons by name. Created at the first request
// and kept as long as the library.
#pragma once

#include "ui/controls/uiPanel.h"

#include <map>
#include <string>
#include <vector>

namespace plg {

class TDataModuleGlobPLG {
public:
  // The creation handler: the three lists with the plugin's own icons, then the host's icons
  // from the module of the host program.
  TDataModuleGlobPLG();

  ui::ImageList ImageList16_16;
  ui::ImageList ImageList20_20;
  ui::ImageList ImageList32_32;
  // Index of an icon in each list by its name.
  std::map<std::string, int> FIdx;

  // Index of the icon; -1 when there is none of that name.
  int Index(const std::string& name) const;
};

// The plugin's own icons, drawn into the library's resources, in list order.
const std::vector<std::string>& plgVlastniIkony();

// The module of the library, created at its first use.
TDataModuleGlobPLG& plgDataModulGlob();

} // namespace plg

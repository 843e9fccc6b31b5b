/*
 * Builds the global data module once, on the first call to plgDataModulGlob. Three image lists of
 * different sizes each get the same name list: the plugin's own icons first, then the host
 * module's icons, each prefixed with the module name and a colon. The name index is taken from the
 * 16-pixel list.
 */
#include "data/plgDmGlob.h"

#include "platform/library.h"

namespace plg {

namespace {

// The host program whose icons join the lists.
constexpr const char* kModulHostitele = "Zalmor.exe";

std::vector<std::string> VsechnyIkony() {
  std::vector<std::string> ikony = plgVlastniIkony();
  // The prefix keeps a host icon from colliding with an own icon of the same name.
  for (const std::string& ikona : plgIkonyModulu(kModulHostitele)) {
    ikony.push_back(std::string(kModulHostitele) + ":" + ikona);
  }
  return ikony;
}

} // namespace

const std::vector<std::string>& plgVlastniIkony() {
  static const std::vector<std::string> ikony = {"predchozi",      "dalsi",  "akce",   "ok",
                                                 "storno",         "novy",   "oprava", "smazat",
                                                 "tlacitko3tecky", "plugin", "info"};
  return ikony;
}

TDataModuleGlobPLG::TDataModuleGlobPLG()
    : ImageList16_16(nullptr, "ImageList16_16", 16, VsechnyIkony()),
      ImageList20_20(nullptr, "ImageList20_20", 20, VsechnyIkony()),
      ImageList32_32(nullptr, "ImageList32_32", 32, VsechnyIkony()) {
  // emplace keeps the first position when two names are equal.
  for (int i = 0; i < ImageList16_16.Count(); ++i) {
    FIdx.emplace(ImageList16_16.ImageName(i), i);
  }
}

int TDataModuleGlobPLG::Index(const std::string& name) const {
  const auto it = FIdx.find(name);
  return it == FIdx.end() ? -1 : it->second;
}

TDataModuleGlobPLG& plgDataModulGlob() {
  // A function-local static: built on the first call and reused by every later one.
  static TDataModuleGlobPLG modul;
  return modul;
}

} // namespace plg

// The registry in which action hosts are found by their host instance. The host layer's
// instance manager installs itself as the registry, so that an action host attaches itself to
// its instance and the action of a child browse reaches its owner's action host. Until a
// registry is installed nothing is attached, and an instance's owner is the one the host gives.
#pragma once

#include "hostapi/Zalmor.h"

namespace plg {

class TplgAkcePrehledu;

class TplgRegistrAkci {
public:
  virtual ~TplgRegistrAkci() = default;

  // Attaches an action host (or none) to the instance.
  virtual void NastavAkce(const Zalmor& zalmor, TplgAkcePrehledu* akce) = 0;
  // The owner of the instance (possibly empty).
  virtual Zalmor VratVlastnika(const Zalmor& zalmor) const = 0;
  // The action host attached to the instance; nullptr when none.
  virtual TplgAkcePrehledu* VratAkcePrehledu(const Zalmor& zalmor) const = 0;
};

// Installs the registry the action hosts use (nullptr: none). Not owned.
void plgNastavRegistrAkci(TplgRegistrAkci* registr);

} // namespace plg

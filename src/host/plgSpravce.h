// The host instance manager: which host instances are inside a request and which action host
// serves each of them, so that a nested request of a child browse finds its owner's action
// host. One per loaded library; used only on the host's user-interface thread.
#pragma once

#include "actions/plgRegistrAkci.h"
#include "hostapi/Zalmor.h"

#include <memory>
#include <vector>

namespace plg {

// One host instance inside a request.
class TJedenZalmor {
public:
  explicit TJedenZalmor(Zalmor zalmor) : FZalmor(std::move(zalmor)) {}

  Zalmor FZalmor;                    // counted reference
  TplgAkcePrehledu* FAkce = nullptr; // not owned; none when no action host is attached
};

// The registry of the action hosts too (actions/plgRegistrAkci.h).
class TSpravceZalmoru : public TplgRegistrAkci {
public:
  // Appends an entry for the instance; nothing for an empty one.
  void PridejZalmor(const Zalmor& zalmor);
  // Removes the entry found by identity (the most recent one); nothing when there is none.
  void OdeberZalmor(const Zalmor& zalmor);
  // Attaches an action host (or none) to the entry found by identity.
  void NastavAkce(const Zalmor& zalmor, TplgAkcePrehledu* akce) override;
  // The owner of the instance: the registered interface of the owner's host instance when it
  // is inside a request, otherwise the owner as the host gave it (possibly empty).
  Zalmor VratVlastnika(const Zalmor& zalmor) const override;
  // The action host of the entry found by instance key; nullptr when none.
  TplgAkcePrehledu* VratAkcePrehledu(const Zalmor& zalmor) const override;

  int Pocet() const { return static_cast<int>(FSeznam.size()); }
  const TJedenZalmor& Polozka(int index) const { return *FSeznam.at(static_cast<size_t>(index)); }

private:
  // From the last entry towards the first; nullptr when none.
  TJedenZalmor* NajdiPodleIdentity(const Zalmor& zalmor) const;
  TJedenZalmor* NajdiPodleKlice(const Zalmor& zalmor) const;

  std::vector<std::unique_ptr<TJedenZalmor>> FSeznam; // registration order
};

// The instance manager of the loaded library, installed as the registry of the action hosts
// when it is first asked for.
TSpravceZalmoru& plgSpravceZalmoru();

} // namespace plg

/*
 * Keeps a list of host instances that are currently inside a request, each with an optional action
 * host. Request code adds and removes entries in nesting order, and every search starts from the
 * newest end. Removal and attaching actions match by interface identity, while the owner and
 * action queries match by instance key, so a different interface to the same host instance still
 * finds its entry.
 */
#include "host/plgSpravce.h"

namespace plg {

void TSpravceZalmoru::PridejZalmor(const Zalmor& zalmor) {
  if (!zalmor) {
    return;
  }
  FSeznam.push_back(std::make_unique<TJedenZalmor>(zalmor));
}

void TSpravceZalmoru::OdeberZalmor(const Zalmor& zalmor) {
  // Because the search runs from the back, it removes the innermost entry when nested requests
  // registered the same instance.
  for (auto it = FSeznam.rbegin(); it != FSeznam.rend(); ++it) {
    if ((*it)->FZalmor == zalmor) {
      // std::next(it).base() is the forward iterator of the element that it points to.
      FSeznam.erase(std::next(it).base());
      return;
    }
  }
}

void TSpravceZalmoru::NastavAkce(const Zalmor& zalmor, TplgAkcePrehledu* akce) {
  if (TJedenZalmor* polozka = NajdiPodleIdentity(zalmor)) {
    polozka->FAkce = akce;
  }
}

Zalmor TSpravceZalmoru::VratVlastnika(const Zalmor& zalmor) const {
  if (!zalmor) {
    return Zalmor();
  }
  Zalmor vlastnik = zalmor.GetOwner();
  // The owner's interface is replaced by the registered one with the same instance key, whose
  // entry carries the action host.
  if (const TJedenZalmor* polozka = NajdiPodleKlice(vlastnik)) {
    return polozka->FZalmor;
  }
  return vlastnik;
}

TplgAkcePrehledu* TSpravceZalmoru::VratAkcePrehledu(const Zalmor& zalmor) const {
  const TJedenZalmor* polozka = NajdiPodleKlice(zalmor);
  return polozka == nullptr ? nullptr : polozka->FAkce;
}

TJedenZalmor* TSpravceZalmoru::NajdiPodleIdentity(const Zalmor& zalmor) const {
  for (auto it = FSeznam.rbegin(); it != FSeznam.rend(); ++it) {
    if ((*it)->FZalmor == zalmor) {
      return it->get();
    }
  }
  return nullptr;
}

TJedenZalmor* TSpravceZalmoru::NajdiPodleKlice(const Zalmor& zalmor) const {
  if (!zalmor) {
    return nullptr;
  }
  for (auto it = FSeznam.rbegin(); it != FSeznam.rend(); ++it) {
    if ((*it)->FZalmor.GetInstanceKey() == zalmor.GetInstanceKey()) {
      return it->get();
    }
  }
  return nullptr;
}

TSpravceZalmoru& plgSpravceZalmoru() {
  static TSpravceZalmoru spravce;
  // The comma expression runs plgNastavRegistrAkci once, on the first call, as part of the
  // static's initialisation.
  [[maybe_unused]] static const bool registr = (plgNastavRegistrAkci(&spravce), true);
  return spravce;
}

} // namespace plg

// TplgEditaceZaznamu: what a record editor needs from the one who opened it (the action host of
// the browse): the one-record data set and its state, the edited table's columns, and the
// browse to refresh or to move along.
#pragma once

#include "definition/plgType.h"
#include "hostapi/Zalmor.h"

namespace plg {

class TplgField;
class TplgQuery;

class TplgEditaceZaznamu {
public:
  virtual ~TplgEditaceZaznamu() = default;

  virtual const Zalmor& GetZalmor() const = 0;
  // The one-record data set of the open edit (null outside one).
  virtual TplgQuery* MemDataSet() const = 0;
  // The record is new (not yet saved by the editor).
  virtual bool NovaVeta() const = 0;
  // The record was locked by another user when it was loaded.
  virtual bool Blokovano() const = 0;
  // The user changed the field since the record was loaded.
  virtual bool FieldWasChanged(const TplgField& F) const = 0;
  // Column definitions of the edited table keyed by system name, sorted ignoring case.
  virtual const TplgSetrideneAtributy& SetrideneAtributy() const = 0;
  // Loads the browse's current row for editing (navigation); false when there is none.
  virtual bool PripravOpravuZaznamu() = 0;
  // Refreshes the browse; for a new record with a known ID the browse moves to it.
  virtual void ObnovPrehled(bool NovyZaznam) = 0;
};

} // namespace plg

/*
 * Implements the frame ancestor's setters and its one-time opening. Setting read-only or enabled
 * first applies the value and then calls the matching hook. The first OpenAllQueries calls both
 * hooks again and reapplies the stored tab stop.
 */
#include "forms/plgFrame.h"

namespace plg {

TFramePLG::TFramePLG(ui::Control* parent, std::string name) : ui::Panel(parent, std::move(name)) {
  SetBounds({0, 0, 320, 240});
}

void TFramePLG::SetReadOnly(bool value) {
  FReadOnly = value;
  ZmenaReadOnly();
}

void TFramePLG::SetFrameEnabled(bool value) {
  SetEnabled(value);
  ZmenaEnabled();
}

void TFramePLG::OpenAllQueries() {
  if (FByloOpenAllQueries) {
    return;
  }
  FByloOpenAllQueries = true;
  ZmenaReadOnly();
  ZmenaEnabled();
  SetTabStop(FTabStop);
}

void TFramePLG::CheckAutoSize() {
  // Starts from auto size on; it is switched off only when the frame and at least one child are
  // both anchored right or bottom.
  autoSize = false;
  autoSize = true;
  const unsigned pravoDole = ui::akRight | ui::akBottom;
  if ((Anchors() & pravoDole) == 0) {
    return;
  }
  for (const ui::Control* c : Children()) {
    if ((c->Anchors() & pravoDole) != 0) {
      autoSize = false;
      return;
    }
  }
}

} // namespace plg

#include "forms/plgForm.h"

#include "ui/plgUI.h"

namespace plg {

TfrmPlgPredek::TfrmPlgPredek(std::string name) : ui::Form(std::move(name)) {
  SetBounds({0, 0, 312, 213});
  scaled = false;
  OdstranVychoziMaxima();
}

void TfrmPlgPredek::OdstranVychoziMaxima() {
  if (maxHeight == 600) {
    maxHeight = 0;
  }
  if (maxWidth == 800) {
    maxWidth = 0;
  }
}

void TfrmPlgPredek::Shown() {
  // A descendant's design sets its maxima after this constructor ran.
  OdstranVychoziMaxima();
  plgVycentruj(*this);
}

void TfrmPlgPredek::WMSysCommand(ui::SysCommandMessage& msg) {
  plgMinimalizace(*this, msg);
}

} // namespace plg

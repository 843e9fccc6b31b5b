// User-interface helpers the plugin's windows share: the message dialog with the host's
// caption, the immediate progress bar step, centring and repainting.
#pragma once

#include "ui/controls/uiForm.h"
#include "ui/controls/uiProgress.h"

#include <functional>
#include <string>

namespace plg {

// Buttons of ZobrazDotaz (a bit set).
enum TlacitkaDotazu : unsigned { tdOK = 1, tdAno = 2, tdNe = 4, tdStorno = 8 };

// Kinds of ZobrazDotaz.
inline constexpr int kdUpozorneni = 0;
inline constexpr int kdChyba = 1;
inline constexpr int kdInformace = 2;
inline constexpr int kdPotvrzeni = 3;

// Modal message dialog: caption = application title (trimmed) + " - " when not empty, then
// "Upozornění", "Chyba", "Informace" or "Potvrzení" by the kind; Yes, No and Cancel are
// captioned "&Ano", "&Ne" and "&Storno". Returns the modal result of the chosen button.
int ZobrazDotaz(const std::string& text, int kind, unsigned buttons);
// The caption ZobrazDotaz gives a dialog of that kind.
std::string TitulekDotazu(int kind);

// Moves the bar to the value (clamped to its range) so that it is drawn at once: a larger
// value is first set one higher (the maximum raised by one for that moment when the value is
// the maximum), then to itself. Nothing happens when it equals the position.
void plgNastavPozici(ui::ProgressBar& bar, int value);

// Places the form in the middle of the work area of its monitor, keeping its size.
void plgVycentruj(ui::Form& form);

// Repaints every form of the application.
void plgPrekresliFormulare();

// For a system-menu minimize command: minimizes the host's main window instead (enabling it
// first), marks the message handled and returns true; other commands return false.
bool plgMinimalizace(ui::Form& form, ui::SysCommandMessage& message);

// The font the windows use for a font name: "MS Sans Serif" becomes "Microsoft Sans Serif"
// when that font is installed, otherwise "Tahoma" when installed, otherwise stays; other
// names stay. `nainstalovano` tells whether a font family is installed.
std::string plgNahradPismo(const std::string& name,
                           const std::function<bool(const std::string&)>& nainstalovano);
// The same with the fonts the current toolkit reports installed.
std::string plgNahradPismo(const std::string& name);

} // namespace plg

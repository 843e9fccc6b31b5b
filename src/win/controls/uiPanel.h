// Panels, images, labels and the image lists with their pictures drawn by name.
#pragma once

#include "ui/controls/uiPanel.h"
#include "win/controls/uiControl.h"

namespace plg::ui::win32 {

// Draws the named picture of the renderer's own set into a square of `s` pixels; an unknown
// name draws a grey square.
void KresliObrazek(HDC dc, const std::string& name, int s);
// The pictures of the model's image list, drawn by name, on a magenta mask.
HIMAGELIST VytvorSeznamObrazku(const ImageList& model);

// Registers the window class of panels.
void RegistrujTriduPanelu();

HWND VytvorPopisek(const Label& l, const Misto& misto);
HWND VytvorPanel(const Panel& panel, const Misto& misto);
// A panel draws its colour again on any change of its own; false for the shared properties.
bool ZmenaPanelu(HWND h, const std::string& vlastnost);

} // namespace plg::ui::win32

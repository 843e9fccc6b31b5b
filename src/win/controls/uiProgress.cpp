/*
 * Creates the native progress bar and status bar windows and writes their models' state into them.
 * NastavProgres copies a bar's colour, range, position and state. NastavPanels turns panel widths
 * into part edges and sets the texts, and KresliPanel paints owner-drawn parts from the model's
 * DrawPanel. The Zmena methods pass a model property change to these and return whether they took
 * it.
 */
#include "win/controls/uiProgress.h"

#include "win/uiWin32.h"

#include <vector>

namespace plg::ui::win32 {

HWND VytvorProgres(const ProgressBar& pb, const Misto& misto) {
  return VytvorPotomka(0, PROGRESS_CLASSW, L"", pb.smooth ? PBS_SMOOTH : 0, misto);
}

HWND VytvorStavovyRadek(const StatusBar& sb, const Misto& misto) {
  return VytvorPotomka(0, STATUSCLASSNAMEW, L"",
                       SBARS_TOOLTIPS | (sb.sizeGrip ? SBARS_SIZEGRIP : 0), misto);
}

void PrvkyFormu::NastavProgres(ProgressBar& pb) {
  HWND h = okna[&pb];
  SendMessageW(h, PBM_SETBARCOLOR, 0,
               pb.color == 0 ? static_cast<LPARAM>(CLR_DEFAULT)
                             : static_cast<LPARAM>(BarvaNaColorref(pb.color)));
  // The range is set before the position, so the new position is not clamped to the old range.
  SendMessageW(h, PBM_SETRANGE32, pb.Min(), pb.Max());
  SendMessageW(h, PBM_SETPOS, pb.Position(), 0);
  // Paused and Error have native states; any other model state shows as normal.
  const WPARAM stav = pb.GetState() == ProgressBar::State::Paused  ? PBST_PAUSED
                      : pb.GetState() == ProgressBar::State::Error ? PBST_ERROR
                                                                   : PBST_NORMAL;
  SendMessageW(h, PBM_SETSTATE, stav, 0);
}

// Any property of its own shows the model's range, position, state and colour again.
bool PrvkyFormu::ZmenaProgresu(ProgressBar& pb, const std::string& vlastnost) {
  // Properties that JeSpolecnaVlastnost accepts are left to the caller.
  if (JeSpolecnaVlastnost(vlastnost)) {
    return false;
  }
  NastavProgres(pb);
  return true;
}

void PrvkyFormu::NastavPanely(StatusBar& sb) {
  HWND h = okna[&sb];
  std::vector<int> hrany;
  int x = 0;
  // SB_SETPARTS takes each part's right edge, so the widths are summed, and the last part gets -1
  // to reach the bar's end. Widths 100, 80 and 50 give edges 100, 180 and -1.
  for (int i = 0; i < sb.PanelCount(); ++i) {
    x += sb.Panel(i).width;
    hrany.push_back(i + 1 == sb.PanelCount() ? -1 : x);
  }
  // With no panels the bar becomes one simple part.
  if (hrany.empty()) {
    SendMessageW(h, SB_SIMPLE, TRUE, 0);
    return;
  }
  SendMessageW(h, SB_SETPARTS, hrany.size(), reinterpret_cast<LPARAM>(hrany.data()));
  for (int i = 0; i < sb.PanelCount(); ++i) {
    const StatusPanel& p = sb.Panel(i);
    // Owner-drawn panels take their text from DrawPanel, so the tip matches what is painted.
    const std::wstring text = W(p.ownerDraw ? sb.DrawPanel(i).text : p.text);
    if (p.ownerDraw) {
      SendMessageW(h, SB_SETTEXTW, i | SBT_OWNERDRAW, i);
    } else {
      SendMessageW(h, SB_SETTEXTW, i, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // The panel's text as a tip: readable by accessibility tools even when owner-drawn.
    SendMessageW(h, SB_SETTIPTEXTW, i, reinterpret_cast<LPARAM>(text.c_str()));
  }
  InvalidateRect(h, nullptr, TRUE);
}

void PrvkyFormu::KresliPanel(const DRAWITEMSTRUCT& di) {
  const Control* c = PodleOkna(di.hwndItem);
  if (c == nullptr || c->GetKind() != Control::Kind::StatusBar) {
    return;
  }
  const auto* sb = static_cast<const StatusBar*>(c);
  const PanelPaint paint = sb->DrawPanel(static_cast<int>(di.itemID));
  RECT r = di.rcItem;
  // Clipping to the part keeps a long text or a picture out of the neighbouring parts; the region
  // is deselected and deleted at the end.
  HRGN oblast = CreateRectRgnIndirect(&r);
  SelectClipRgn(di.hDC, oblast);
  // An imageIndex below 0 means no picture.
  if (paint.imageIndex >= 0 && sb->images != nullptr) {
    HIMAGELIST himl = Obrazky(sb, sb->images);
    ImageList_DrawEx(himl, paint.imageIndex, di.hDC, r.left, r.top, 0, 0, CLR_NONE, CLR_DEFAULT,
                     paint.imageDimmed ? ILD_BLEND50 : ILD_NORMAL);
  }
  SetBkMode(di.hDC, TRANSPARENT);
  SetTextColor(di.hDC, BarvaNaColorref(paint.textColor));
  // Painted in the form's font; the DC's own font is put back afterwards.
  HGDIOBJ stare = SelectObject(di.hDC, pismo);
  RECT t = r;
  // textLeft moves the text to the right, for example past the picture.
  t.left += paint.textLeft;
  const std::wstring text = W(paint.text);
  DrawTextW(di.hDC, text.c_str(), static_cast<int>(text.size()), &t,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SelectObject(di.hDC, stare);
  SelectClipRgn(di.hDC, nullptr);
  DeleteObject(oblast);
}

bool PrvkyFormu::ZmenaStavovehoRadku(StatusBar& sb, const std::string& vlastnost) {
  if (vlastnost != "Panels") {
    return false;
  }
  NastavPanely(sb);
  return true;
}

} // namespace plg::ui::win32

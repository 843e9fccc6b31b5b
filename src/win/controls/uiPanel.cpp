/*
 * Draws the renderer's own small pictures by name, builds image lists from them, and backs panels,
 * labels and image controls with their windows. Panels use a registered class whose procedure
 * finds its Panel model through GWLP_USERDATA and paints its background, and the background of
 * static and button children, in a colour resolved up the chain of panels. An image control's
 * bitmap comes from its BMP data, else from its image list, else from a named picture; the form
 * keeps the bitmap shown in `bitmapy` and deletes it when the next one replaces it. Image lists
 * are built once per control and list pair and kept in `obrazky`.
 */
#include "win/controls/uiPanel.h"

#include "win/uiWin32.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace plg::ui::win32 {

namespace {

const wchar_t* const kTridaPanelu = L"PlgPanel";

// ---- Pictures of the image lists, drawn by name ----

// The pictures of the alteration window's tree (what a node stands for); false for a name
// that is not one of them.
bool KresliObrazekStromu(HDC dc, const std::string& name, int s) {
  // Each brush is made and deleted per use: the fill, then a one-pixel frame.
  auto obdelnik = [&](RECT r, COLORREF vypln, COLORREF okraj) {
    HBRUSH b = CreateSolidBrush(vypln);
    FillRect(dc, &r, b);
    DeleteObject(b);
    HBRUSH o = CreateSolidBrush(okraj);
    FrameRect(dc, &r, o);
    DeleteObject(o);
  };
  auto cara = [&](int x1, int y1, int x2, int y2, COLORREF c) {
    HPEN p = CreatePen(PS_SOLID, 1, c);
    HGDIOBJ op = SelectObject(dc, p);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, op);
    DeleteObject(p);
  };
  // A table: a header row and a grid, in the colour of what it stands for.
  auto tabulka = [&](COLORREF hlavicka) {
    // With s 16 the table spans (1,2) to (15,14), its header down to y 6, a rule at y 9 and a
    // divider at x 8.
    obdelnik({1, 2, s - 1, s - 2}, RGB(255, 255, 255), RGB(70, 70, 70));
    obdelnik({1, 2, s - 1, 6}, hlavicka, RGB(70, 70, 70));
    cara(2, 9, s - 2, 9, RGB(150, 150, 150));
    cara(s / 2, 6, s / 2, s - 2, RGB(150, 150, 150));
  };
  // A sheet with lines of text.
  auto list = [&](COLORREF okraj) {
    obdelnik({3, 1, s - 3, s - 1}, RGB(255, 255, 255), okraj);
    // Text lines every 3 pixels; with s 16 they fall at y 4, 7 and 10.
    for (int y = 4; y < s - 3; y += 3) {
      cara(5, y, s - 5, y, RGB(130, 130, 130));
    }
  };
  if (name == "plugin") {
    obdelnik({1, 4, s - 4, s - 1}, RGB(60, 110, 200), RGB(20, 50, 120));
    obdelnik({s - 7, 1, s - 1, 7}, RGB(250, 190, 40), RGB(140, 100, 0));
  } else if (name == "tabulka") {
    tabulka(RGB(60, 110, 200));
  } else if (name == "view") {
    tabulka(RGB(40, 160, 80));
  } else if (name == "atribut" || name == "exatr") {
    obdelnik({5, 1, s - 5, s - 1}, name == "atribut" ? RGB(120, 170, 230) : RGB(110, 200, 120),
             RGB(40, 60, 90));
  } else if (name == "trigger") {
    HBRUSH b = CreateSolidBrush(RGB(250, 200, 30));
    HGDIOBJ ob = SelectObject(dc, b);
    // These points are fixed, not scaled by `s`.
    POINT t[] = {{9, 1}, {3, 9}, {7, 9}, {5, 15}, {12, 6}, {8, 6}};
    Polygon(dc, t, 6);
    SelectObject(dc, ob);
    DeleteObject(b);
  } else if (name == "popis") {
    list(RGB(90, 90, 90));
  } else if (name == "vlastni" || name == "procedura") {
    list(name == "vlastni" ? RGB(200, 120, 30) : RGB(130, 60, 170));
    obdelnik({1, s - 7, 7, s - 1}, name == "vlastni" ? RGB(200, 120, 30) : RGB(130, 60, 170),
             RGB(60, 60, 60));
  } else if (name == "prava") {
    obdelnik({3, 7, s - 3, s - 1}, RGB(220, 180, 40), RGB(110, 80, 0));
    cara(5, 7, 5, 3, RGB(90, 90, 90));
    cara(5, 3, s - 6, 3, RGB(90, 90, 90));
    cara(s - 6, 3, s - 6, 7, RGB(90, 90, 90));
  } else if (name == "info" || name == "hlasky") {
    HBRUSH b = CreateSolidBrush(name == "info" ? RGB(40, 110, 210) : RGB(250, 250, 250));
    HGDIOBJ ob = SelectObject(dc, b);
    Ellipse(dc, 1, 1, s - 1, s - 2);
    SelectObject(dc, ob);
    DeleteObject(b);
    // The letter i, its strokes as thick as the picture is large.
    const int m = std::max(1, s / 16);
    HBRUSH c = CreateSolidBrush(name == "info" ? RGB(255, 255, 255) : RGB(80, 80, 80));
    const RECT tecka{s / 2 - m, 3 * m, s / 2 + m, 5 * m};
    const RECT dricek{s / 2 - m, 6 * m, s / 2 + m, 12 * m};
    FillRect(dc, &tecka, c);
    FillRect(dc, &dricek, c);
    DeleteObject(c);
  } else if (name == "akce") {
    HBRUSH b = CreateSolidBrush(RGB(230, 120, 30));
    HGDIOBJ ob = SelectObject(dc, b);
    POINT t[] = {{4, 2}, {13, 8}, {4, 14}};
    Polygon(dc, t, 3);
    SelectObject(dc, ob);
    DeleteObject(b);
  } else if (name == "vztah") {
    obdelnik({1, 1, 7, 7}, RGB(120, 170, 230), RGB(40, 60, 90));
    obdelnik({s - 7, s - 7, s - 1, s - 1}, RGB(120, 170, 230), RGB(40, 60, 90));
    cara(4, 7, 4, s - 4, RGB(40, 40, 40));
    cara(4, s - 4, s - 7, s - 4, RGB(40, 40, 40));
  } else if (name == "soudek") {
    HBRUSH b = CreateSolidBrush(RGB(170, 110, 50));
    HGDIOBJ ob = SelectObject(dc, b);
    Ellipse(dc, 2, 1, s - 2, s - 1);
    SelectObject(dc, ob);
    DeleteObject(b);
    cara(3, 5, s - 3, 5, RGB(80, 50, 20));
    cara(3, s - 6, s - 3, s - 6, RGB(80, 50, 20));
  } else {
    // False lets KresliObrazek draw its fallback.
    return false;
  }
  return true;
}

} // namespace

// Draws the named picture into a square of `s` pixels at the DC's origin; a name neither this nor
// the tree set knows gets a grey box.
void KresliObrazek(HDC dc, const std::string& name, int s) {
  auto stetec = [&](COLORREF c) { return CreateSolidBrush(c); };
  auto kruh = [&](COLORREF c) {
    HBRUSH b = stetec(c);
    HGDIOBJ ob = SelectObject(dc, b);
    // The outline is each colour component halved, e.g. (40,170,60) gives (20,85,30).
    HPEN p = CreatePen(PS_SOLID, 1, RGB(GetRValue(c) / 2, GetGValue(c) / 2, GetBValue(c) / 2));
    HGDIOBJ op = SelectObject(dc, p);
    Ellipse(dc, 1, 1, s - 1, s - 1);
    SelectObject(dc, op);
    SelectObject(dc, ob);
    DeleteObject(p);
    DeleteObject(b);
  };
  auto cara = [&](std::initializer_list<POINT> body, COLORREF c, int sirka) {
    HPEN p = CreatePen(PS_SOLID, sirka, c);
    HGDIOBJ op = SelectObject(dc, p);
    std::vector<POINT> v(body);
    Polyline(dc, v.data(), static_cast<int>(v.size()));
    SelectObject(dc, op);
    DeleteObject(p);
  };
  auto obdelnik = [&](RECT r, COLORREF vypln, COLORREF okraj) {
    HBRUSH b = stetec(vypln);
    FillRect(dc, &r, b);
    DeleteObject(b);
    HBRUSH o = stetec(okraj);
    FrameRect(dc, &r, o);
    DeleteObject(o);
  };
  const COLORREF bila = RGB(255, 255, 255);
  if (name == "ok") {
    kruh(RGB(40, 170, 60));
    cara({{4, 8}, {7, 11}, {12, 5}}, bila, 2);
  } else if (name == "warning") {
    HBRUSH b = stetec(RGB(250, 200, 30));
    HGDIOBJ ob = SelectObject(dc, b);
    POINT t[] = {{s / 2, 1}, {s - 1, s - 2}, {0, s - 2}};
    Polygon(dc, t, 3);
    SelectObject(dc, ob);
    DeleteObject(b);
    cara({{s / 2, 5}, {s / 2, 10}}, RGB(0, 0, 0), 2);
    cara({{s / 2, 12}, {s / 2, 13}}, RGB(0, 0, 0), 2);
  } else if (name == "error") {
    kruh(RGB(210, 40, 40));
    cara({{5, 5}, {11, 11}}, bila, 2);
    cara({{11, 5}, {5, 11}}, bila, 2);
  } else if (name == "running") {
    kruh(RGB(40, 110, 210));
    HBRUSH b = stetec(bila);
    HGDIOBJ ob = SelectObject(dc, b);
    POINT t[] = {{6, 4}, {12, 8}, {6, 12}};
    Polygon(dc, t, 3);
    SelectObject(dc, ob);
    DeleteObject(b);
  } else if (name == "save") {
    obdelnik({1, 1, s - 1, s - 1}, RGB(40, 80, 160), RGB(20, 40, 90));
    obdelnik({4, 2, s - 4, 7}, bila, RGB(20, 40, 90));
    obdelnik({4, 10, s - 4, s - 2}, RGB(200, 200, 200), RGB(20, 40, 90));
  } else if (name == "listing on" || name == "listing off") {
    obdelnik({2, 1, s - 3, s - 1}, bila, RGB(90, 90, 90));
    for (int y = 4; y < s - 3; y += 3) {
      cara({{4, y}, {s - 5, y}}, RGB(120, 120, 120), 1);
    }
    if (name == "listing off") {
      cara({{1, s - 2}, {s - 2, 1}}, RGB(210, 40, 40), 2);
    }
  } else if (name == "predchozi" || name == "dalsi") {
    // A filled arrow to the left or to the right.
    HBRUSH b = stetec(RGB(40, 110, 210));
    HGDIOBJ ob = SelectObject(dc, b);
    const int m = s / 2;
    // With s 16 and m 8 the tip is at (2,8), the head reaches x 8 and the shaft runs from y 5 to
    // 11 out to x 14.
    POINT vlevo[] = {{2, m},         {m, 2},     {m, m - 3}, {s - 2, m - 3},
                     {s - 2, m + 3}, {m, m + 3}, {m, s - 2}};
    POINT vpravo[7];
    for (int i = 0; i < 7; ++i) {
      // Mirrored in x as s-1-x, e.g. the tip (2,8) becomes (13,8).
      vpravo[i] = {s - 1 - vlevo[i].x, vlevo[i].y};
    }
    Polygon(dc, name == "predchozi" ? vlevo : vpravo, 7);
    SelectObject(dc, ob);
    DeleteObject(b);
  } else if (name == "akce") {
    // Three dots: more actions.
    for (int i = 0; i < 3; ++i) {
      // With s 16 the three dots start at x 2, 6 and 10, each 3 pixels wide.
      const int x = 2 + i * (s - 4) / 3;
      RECT r{x, s / 2 - 2, x + 3, s / 2 + 1};
      HBRUSH b = stetec(RGB(60, 60, 60));
      FillRect(dc, &r, b);
      DeleteObject(b);
    }
  } else if (!KresliObrazekStromu(dc, name, s)) {
    obdelnik({2, 2, s - 2, s - 2}, RGB(180, 180, 180), RGB(90, 90, 90));
  }
}

// Each picture is drawn into its own bitmap over magenta and added masked, so magenta becomes
// transparent in the list.
HIMAGELIST VytvorSeznamObrazku(const ImageList& model) {
  const int s = model.Size();
  // Room for the model's count up front, growing by one beyond it.
  HIMAGELIST himl = ImageList_Create(s, s, ILC_COLOR24 | ILC_MASK, model.Count(), 1);
  const COLORREF maska = RGB(255, 0, 255);
  HDC obrazovka = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(obrazovka);
  for (int i = 0; i < model.Count(); ++i) {
    HBITMAP bmp = CreateCompatibleBitmap(obrazovka, s, s);
    HGDIOBJ stara = SelectObject(dc, bmp);
    RECT r{0, 0, s, s};
    HBRUSH b = CreateSolidBrush(maska);
    FillRect(dc, &r, b);
    DeleteObject(b);
    KresliObrazek(dc, model.ImageName(i), s);
    // The bitmap leaves the memory DC before it goes into the list.
    SelectObject(dc, stara);
    ImageList_AddMasked(himl, bmp, maska);
    // ImageList_AddMasked copies the bitmap, so the bitmap is deleted here.
    DeleteObject(bmp);
  }
  DeleteDC(dc);
  ReleaseDC(nullptr, obrazovka);
  return himl;
}

namespace {

// A panel's background: its own colour, or its parent's when it takes the parent's.
COLORREF BarvaPanelu(const Control* c) {
  // Climbs while panels take their parent's background; the first panel with its own colour
  // decides, and a non-panel or null ends at the button face colour.
  while (c != nullptr && c->GetKind() == Control::Kind::Panel) {
    const auto* panel = static_cast<const Panel*>(c);
    if (!panel->parentBackground) {
      return BarvaNaColorref(panel->color);
    }
    c = c->Parent();
  }
  return GetSysColor(COLOR_BTNFACE);
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Until VytvorPanel stores the pointer after creation, messages get default handling.
  const auto* panel = reinterpret_cast<const Panel*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (panel == nullptr) {
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  // The form gets the first say; when it answers, its result is returned.
  if (LRESULT odpoved = 0; PredejFormulari(hwnd, msg, wp, lp, odpoved)) {
    return odpoved;
  }
  switch (msg) {
  case WM_ERASEBKGND: {
    RECT r;
    GetClientRect(hwnd, &r);
    HDC dc = reinterpret_cast<HDC>(wp);
    SetDCBrushColor(dc, BarvaPanelu(panel));
    // DC_BRUSH takes the colour set just before, so no brush is made or freed; TRUE tells Windows
    // the background is erased.
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    return TRUE;
  }
  // Static and button children get the panel's colour both behind their text and as their
  // background brush.
  case WM_CTLCOLORSTATIC:
  case WM_CTLCOLORBTN: {
    HDC dc = reinterpret_cast<HDC>(wp);
    SetBkColor(dc, BarvaPanelu(panel));
    SetDCBrushColor(dc, BarvaPanelu(panel));
    return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
  }
  default:
    break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// A transparent picture: where it has the colour of its bottom-left pixel, the background
// shows instead.
void Pruhledne(HBITMAP bmp, COLORREF pozadi) {
  BITMAP b{};
  if (GetObjectW(bmp, sizeof b, &b) == 0 || b.bmWidth <= 0 || b.bmHeight <= 0) {
    return;
  }
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = b.bmWidth;
  bi.bmiHeader.biHeight = -b.bmHeight; // rows from the top
  bi.bmiHeader.biPlanes = 1;
  // 32-bit rows need no padding, so a pixel's index is y times the width plus x.
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint32_t> body(static_cast<std::size_t>(b.bmWidth) * b.bmHeight);
  HDC dc = GetDC(nullptr);
  // The colours change only when every row was read.
  if (GetDIBits(dc, bmp, 0, b.bmHeight, body.data(), &bi, DIB_RGB_COLORS) == b.bmHeight) {
    // With rows top-down, index size minus width is the first pixel of the last row, the
    // bottom-left; the top byte is masked off.
    const std::uint32_t klic = body[body.size() - b.bmWidth] & 0xFFFFFF;
    // A 32-bit BI_RGB pixel reads as 0x00RRGGBB, the reverse of a COLORREF's order, so e.g.
    // RGB(255,0,0) becomes 0xFF0000.
    const std::uint32_t nahrada =
        (GetRValue(pozadi) << 16) | (GetGValue(pozadi) << 8) | GetBValue(pozadi);
    for (std::uint32_t& bod : body) {
      if ((bod & 0xFFFFFF) == klic) {
        bod = nahrada;
      }
    }
    SetDIBits(dc, bmp, 0, b.bmHeight, body.data(), &bi, DIB_RGB_COLORS);
  }
  ReleaseDC(nullptr, dc);
}

} // namespace

void RegistrujTriduPanelu() {
  RegistrujTridu(kTridaPanelu, PanelProc);
}

HWND VytvorPopisek(const Label& l, const Misto& misto) {
  // `centered` wins over `wordWrap`.
  const DWORD zarovnani = l.centered ? SS_CENTER : (l.wordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP);
  return VytvorPotomka(0, L"STATIC", W(l.Caption()), zarovnani, misto);
}

HWND VytvorPanel(const Panel& panel, const Misto& misto) {
  // WS_EX_CONTROLPARENT lets dialog keyboard navigation reach the panel's children.
  HWND h = VytvorPotomka(WS_EX_CONTROLPARENT | (panel.lowered ? WS_EX_STATICEDGE : 0), kTridaPanelu,
                         W(panel.Caption()), WS_CLIPCHILDREN, misto);
  if (h != nullptr) {
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&panel));
  }
  return h;
}

bool ZmenaPanelu(HWND h, const std::string& vlastnost) {
  // Common properties are left to the caller (false); any other just repaints the panel.
  if (JeSpolecnaVlastnost(vlastnost)) {
    return false;
  }
  InvalidateRect(h, nullptr, TRUE);
  return true;
}

// A null list gives no image list; otherwise one is built on the first request for a control and
// list pair and reused after.
HIMAGELIST PrvkyFormu::Obrazky(const Control* kdo, const ImageList* il) {
  if (il == nullptr) {
    return nullptr;
  }
  auto it = obrazky.find({kdo, il});
  if (it == obrazky.end()) {
    it = obrazky.emplace(std::make_pair(kdo, il), VytvorSeznamObrazku(*il)).first;
  }
  return it->second;
}

HWND PrvkyFormu::VytvorObrazek(Image& im, const Misto& misto) {
  HWND h = VytvorPotomka(0, L"STATIC", L"", SS_BITMAP | SS_CENTERIMAGE, misto);
  if (h != nullptr) {
    okna[&im] = h;
    // NastavObrazek reads `okna`, so the window is entered first.
    NastavObrazek(im);
  }
  return h;
}

bool PrvkyFormu::ZmenaObrazku(Image& im, const std::string& vlastnost) {
  if (vlastnost != "Picture") {
    return false;
  }
  NastavObrazek(im);
  return true;
}

// The picture from its data: a Windows bitmap file ("BM"); other data shows nothing.
void PrvkyFormu::NastavObrazek(Image& im) {
  HWND h = okna[&im];
  HBITMAP novy = nullptr;
  const std::string& data = im.Data();
  // Only data longer than both headers and starting with "BM" is read as a bitmap file.
  if (data.size() > sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) && data[0] == 'B' &&
      data[1] == 'M') {
    BITMAPFILEHEADER soubor;
    // The header is copied out rather than read in place.
    std::copy_n(data.data(), sizeof soubor, reinterpret_cast<char*>(&soubor));
    const auto* info = reinterpret_cast<const BITMAPINFO*>(data.data() + sizeof soubor);
    // The pixels must start inside the data.
    if (soubor.bfOffBits < data.size()) {
      HDC dc = GetDC(nullptr);
      novy = CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, data.data() + soubor.bfOffBits, info,
                            DIB_RGB_COLORS);
      ReleaseDC(nullptr, dc);
      if (novy != nullptr && im.transparent) {
        // A transparent picture takes the background of its parent panel chain.
        Pruhledne(novy, BarvaPanelu(im.Parent()));
      }
    }
  }
  if (novy == nullptr && im.images != nullptr && im.imageIndex >= 0) {
    // No data: the picture of its image list, in the list's size.
    const int s = im.images->Size();
    HDC dc = GetDC(nullptr);
    HDC pamet = CreateCompatibleDC(dc);
    novy = CreateCompatibleBitmap(dc, s, s);
    HGDIOBJ puvodni = SelectObject(pamet, novy);
    RECT plocha{0, 0, s, s};
    // Button face behind the picture, which ILD_TRANSPARENT draws through its mask.
    FillRect(pamet, &plocha, GetSysColorBrush(COLOR_BTNFACE));
    ImageList_Draw(Obrazky(&im, im.images), im.imageIndex, pamet, 0, 0, ILD_TRANSPARENT);
    SelectObject(pamet, puvodni);
    DeleteDC(pamet);
    ReleaseDC(nullptr, dc);
  }
  if (novy == nullptr && !im.pictureName.empty()) {
    // No data: the named picture of the renderer's own set, in the control's size.
    const int s = std::max(1, std::min(im.Bounds().width, im.Bounds().height));
    HDC dc = GetDC(nullptr);
    HDC pamet = CreateCompatibleDC(dc);
    novy = CreateCompatibleBitmap(dc, s, s);
    HGDIOBJ puvodni = SelectObject(pamet, novy);
    RECT plocha{0, 0, s, s};
    FillRect(pamet, &plocha, GetSysColorBrush(COLOR_BTNFACE));
    KresliObrazek(pamet, im.pictureName, s);
    SelectObject(pamet, puvodni);
    DeleteDC(pamet);
    ReleaseDC(nullptr, dc);
  }
  // The control gets the new bitmap (or none) before the old one is deleted.
  SendMessageW(h, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(novy));
  if (auto it = bitmapy.find(&im); it != bitmapy.end()) {
    DeleteObject(it->second);
    bitmapy.erase(it);
  }
  // Only a real bitmap is kept, so `bitmapy` holds at most the one shown per image.
  if (novy != nullptr) {
    bitmapy[&im] = novy;
  }
}

} // namespace plg::ui::win32

/*
 * Shows the plugin's message dialogs as its own popup window and the save dialog as the common
 * Save As box. MessageDialog measures the text and the button captions with the dialog font, lays
 * out an icon, the text and a centred row of buttons, and then runs its own message loop until a
 * button, Enter, Escape or the close box sets the result. DialogProc finds the running dialog's
 * state through the window's user data, which points to a Dialog on MessageDialog's stack for as
 * long as the loop runs. SaveDialog fills OPENFILENAMEW from the spec and returns the chosen path,
 * or nothing when the box is cancelled.
 */
#include "win/uiWin32Toolkit.h"

#include "platform/exceptions.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

namespace plg::ui::win32 {

namespace {

const wchar_t* const kTridaDialogu = L"PlgDialog";

// State of one running message dialog: the spec, the chosen modal result, the flag that ends the
// loop, the font it owns and its buttons in spec order.
struct Dialog {
  const DialogSpec* dialog = nullptr;
  int vysledek = mrNone;
  bool hotovo = false;
  HFONT pismo = nullptr;
  std::vector<HWND> tlacitka;
};

LRESULT CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* d = reinterpret_cast<Dialog*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (d == nullptr) {
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  switch (msg) {
  case WM_COMMAND: {
    // Buttons get the IDs kPrvniId, kPrvniId + 1, … in spec order, so the ID minus kPrvniId is the
    // button's index; any other ID falls outside the range and is ignored.
    const int i = LOWORD(wp) - kPrvniId;
    if (HIWORD(wp) == BN_CLICKED && i >= 0 && i < static_cast<int>(d->dialog->buttons.size())) {
      d->vysledek = d->dialog->buttons[static_cast<std::size_t>(i)].modalResult;
      d->hotovo = true;
    }
    return 0;
  }
  case WM_CLOSE: {
    // The close box answers as Cancel, or as the only button.
    for (const DialogButton& b : d->dialog->buttons) {
      // With several Cancel buttons the last one wins; a single button of any result answers the
      // close box.
      if (b.modalResult == mrCancel || d->dialog->buttons.size() == 1) {
        d->vysledek = b.modalResult;
        d->hotovo = true;
      }
    }
    return 0;
  }
  default:
    break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Line breaks of the plugin's messages are CR alone; the dialog draws CR LF.
std::string SRadky(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR already followed by LF is copied as it is, and the LF follows it on the next pass; for
    // example "a\rb" becomes "a\r\nb", while "a\r\nb" stays as it was.
    if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) {
      out += "\r\n";
    } else if (text[i] == '\x01') {
      continue; // emphasis marks of the host's message boxes
    } else {
      out += text[i];
    }
  }
  return out;
}

void RegistrujTriduDialogu() {
  RegistrujTridy();
  static bool hotovo = false;
  if (!hotovo) {
    RegistrujTridu(kTridaDialogu, DialogProc);
    hotovo = true;
  }
}

} // namespace

int Win32ToolkitImpl::MessageDialog(const DialogSpec& dialog) {
  RegistrujTriduDialogu();
  Dialog d;
  d.dialog = &dialog;
  d.pismo = VytvorPismo();
  static const LPCWSTR kIkony[] = {MAKEINTRESOURCEW(32515), MAKEINTRESOURCEW(32513),
                                   MAKEINTRESOURCEW(32516), MAKEINTRESOURCEW(32514)};
  // The mask keeps the index in the four entries of the table, whatever value the kind has.
  HICON ikona = LoadIconW(nullptr, kIkony[static_cast<int>(dialog.kind) & 3]);

  // Size: the text beside the icon, the buttons in a row below, centred.
  const std::wstring text = W(SRadky(dialog.text));
  HDC dc = GetDC(nullptr);
  HGDIOBJ stare = SelectObject(dc, d.pismo);
  // With DT_CALCRECT the text is measured, not drawn: it wraps at 420 pixels, and right and bottom
  // come back as the size it needs.
  RECT tr{0, 0, 420, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &tr,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  int sirkaTlacitek = 0;
  std::vector<int> sirky;
  for (const DialogButton& b : dialog.buttons) {
    const std::wstring popis = W(b.caption);
    RECT br{0, 0, 0, 0};
    DrawTextW(dc, popis.c_str(), static_cast<int>(popis.size()), &br, DT_CALCRECT | DT_SINGLELINE);
    // A button is at least 75 pixels wide, otherwise its caption plus 20; each one also adds an
    // 8-pixel gap to the row's total.
    sirky.push_back(std::max<int>(75, br.right + 20));
    sirkaTlacitek += sirky.back() + 8;
  }
  SelectObject(dc, stare);
  ReleaseDC(nullptr, dc);
  const int vyskaTlacitka = std::max<int>(25, tm.tmHeight + 10);
  const int textVlevo = 60;
  const int klientW = std::max<int>(textVlevo + tr.right + 20, sirkaTlacitek + 24);
  const int textVyska = std::max<int>(tr.bottom, 32);
  // A 14-pixel margin above the text, an 18-pixel gap before the buttons and 12 pixels below them.
  const int klientH = 14 + textVyska + 18 + vyskaTlacitka + 12;

  const DWORD styl = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  RECT okno{0, 0, klientW, klientH};
  AdjustWindowRectEx(&okno, styl, FALSE, WS_EX_DLGMODALFRAME);
  const int w = okno.right - okno.left;
  const int h = okno.bottom - okno.top;
  HWND vlastnik = GetActiveWindow();
  if (vlastnik == nullptr) {
    vlastnik = OknoAplikace();
  }
  RECT oblast;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &oblast, 0);
  const int x = oblast.left + (oblast.right - oblast.left - w) / 2;
  const int y = oblast.top + (oblast.bottom - oblast.top - h) / 2;
  HWND hwnd = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kTridaDialogu,
                              W(dialog.caption).c_str(), styl, x, y, w, h, vlastnik, nullptr,
                              Modul(), nullptr);
  if (hwnd == nullptr) {
    DeleteObject(d.pismo);
    throw Exception("Dialog nelze vytvořit.");
  }
  // Messages sent before this point, during creation, find no state and go to DefWindowProcW.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&d));
  // The icon and the text are static controls, readable like any other window text.
  HWND obrazek = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_ICON, 14, 14, 32, 32,
                                 hwnd, nullptr, Modul(), nullptr);
  SendMessageW(obrazek, STM_SETICON, reinterpret_cast<WPARAM>(ikona), 0);
  HWND popis = CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX,
                               textVlevo, 14 + (textVyska - tr.bottom) / 2, tr.right + 4, tr.bottom,
                               hwnd, nullptr, Modul(), nullptr);
  SendMessageW(popis, WM_SETFONT, reinterpret_cast<WPARAM>(d.pismo), FALSE);
  // The row's total counts a trailing 8-pixel gap, and adding 8 back cancels it: two 75-pixel
  // buttons give 166, so in a 300-pixel client the row starts at (300 - 166 + 8) / 2 = 71 and ends
  // at 229, 71 pixels from each edge.
  int bx = (klientW - sirkaTlacitek + 8) / 2;
  const int by = klientH - 12 - vyskaTlacitka;
  for (std::size_t i = 0; i < dialog.buttons.size(); ++i) {
    HWND b = CreateWindowExW(
        0, L"BUTTON", W(dialog.buttons[i].caption).c_str(),
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), bx, by,
        sirky[i], vyskaTlacitka, hwnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPrvniId + static_cast<int>(i))), Modul(),
        nullptr);
    SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(d.pismo), FALSE);
    d.tlacitka.push_back(b);
    bx += sirky[i] + 8;
  }
  // The set returned here is passed back to EnableWindows once the loop is over.
  const WindowSet sada = ZakazOkna(hwnd);
  ShowWindow(hwnd, SW_SHOW);
  if (!d.tlacitka.empty()) {
    SetFocus(d.tlacitka.front());
  }
  UpdateWindow(hwnd);
  MSG msg;
  while (!d.hotovo) {
    const BOOL r = GetMessageW(&msg, nullptr, 0, 0);
    if (r == 0 || r == -1) {
      // The quit message was taken off the queue, so it is posted again for the outer loop.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // Keys pressed anywhere in the dialog, its buttons included, are handled here before
    // IsDialogMessageW sees them.
    if (msg.message == WM_KEYDOWN && GetAncestor(msg.hwnd, GA_ROOT) == hwnd) {
      if (msg.wParam == VK_ESCAPE) {
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
        continue;
      }
      if (msg.wParam == VK_RETURN) {
        HWND fokus = GetFocus();
        const auto it = std::find(d.tlacitka.begin(), d.tlacitka.end(), fokus);
        // Enter chooses the focused button, or the first one when the focus is elsewhere.
        const int i = it == d.tlacitka.end() ? 0 : static_cast<int>(it - d.tlacitka.begin());
        if (!dialog.buttons.empty()) {
          d.vysledek = dialog.buttons[static_cast<std::size_t>(i)].modalResult;
          d.hotovo = true;
        }
        continue;
      }
    }
    // IsDialogMessageW moves the focus between the WS_TABSTOP buttons with Tab and the arrow keys.
    if (!IsDialogMessageW(hwnd, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  EnableWindows(sada);
  // The user data is cleared before destruction so that DialogProc no longer reaches the stack
  // state.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  DestroyWindow(hwnd);
  DeleteObject(d.pismo);
  // The loop ended on a quit message or on an error without a choice.
  if (!d.hotovo) {
    return dialog.buttons.empty() ? mrOk : mrCancel;
  }
  return d.vysledek;
}

std::optional<std::string> Win32ToolkitImpl::SaveDialog(const SaveDialogSpec& dialog) {
  std::wstring filtr = W(dialog.filter);
  // Filter parts separated by '|' become the NUL-separated list that OPENFILENAMEW takes, ended by
  // the two NULs added below.
  std::replace(filtr.begin(), filtr.end(), L'|', L'\0');
  filtr.push_back(L'\0');
  filtr.push_back(L'\0');
  const std::wstring pripona = W(dialog.defaultExt);
  // 32768 characters, all zero, so the box starts with an empty name.
  std::vector<wchar_t> soubor(32768, L'\0');
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = GetActiveWindow();
  ofn.lpstrFilter = filtr.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = soubor.data();
  ofn.nMaxFile = static_cast<DWORD>(soubor.size());
  ofn.lpstrDefExt = pripona.empty() ? nullptr : pripona.c_str();
  // OFN_NOCHANGEDIR keeps the process's current directory unchanged.
  ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR;
  if (dialog.overwritePrompt) {
    ofn.Flags |= OFN_OVERWRITEPROMPT;
  }
  if (dialog.hideReadOnly) {
    ofn.Flags |= OFN_HIDEREADONLY;
  }
  if (dialog.pathMustExist) {
    ofn.Flags |= OFN_PATHMUSTEXIST;
  }
  if (dialog.sizable) {
    ofn.Flags |= OFN_ENABLESIZING;
  }
  // Returns nothing on Cancel and also on any failure of the box.
  if (!GetSaveFileNameW(&ofn)) {
    return std::nullopt;
  }
  return U(soubor.data());
}

} // namespace plg::ui::win32

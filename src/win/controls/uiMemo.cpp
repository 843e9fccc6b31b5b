#include "win/controls/uiMemo.h"

namespace plg::ui::win32 {

namespace {

// Line breaks of any kind as the edit control draws them (CR LF).
std::wstring TextMema(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out += "\r\n";
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
    } else {
      out += text[i];
    }
  }
  return W(out);
}

} // namespace

HWND VytvorMemo(const Memo& memo, const Misto& misto) {
  return VytvorPotomka(WS_EX_CLIENTEDGE, L"EDIT", TextMema(memo.Text()),
                       WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL |
                           (memo.verticalScrollBar ? WS_VSCROLL : 0) |
                           (memo.readOnly ? ES_READONLY : 0),
                       misto);
}

bool ZmenaMema(const Memo& memo, HWND h, const std::string& vlastnost) {
  if (vlastnost == "ReadOnly") {
    SendMessageW(h, EM_SETREADONLY, memo.readOnly ? TRUE : FALSE, 0);
    return true;
  }
  if (vlastnost != "Text") {
    return false;
  }
  // The user's own typing is already in the window (and moving the caret would hurt).
  std::wstring nyni(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
  GetWindowTextW(h, nyni.data(), static_cast<int>(nyni.size()));
  const std::wstring novy = TextMema(memo.Text());
  if (novy != nyni.c_str()) {
    SetWindowTextW(h, novy.c_str());
  }
  return true;
}

void PrikazMema(Memo& memo, HWND h, WORD kod, bool synchronizuji) {
  if (kod != EN_CHANGE || synchronizuji) {
    return;
  }
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
  GetWindowTextW(h, text.data(), static_cast<int>(text.size()));
  // The model's own text as the window shows it (line breaks as CR LF) is no typing.
  if (TextMema(memo.Text()) != text.c_str()) {
    memo.Type(U(text.c_str()));
  }
}

} // namespace plg::ui::win32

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
  if (vlastnost != "Text") {
    return false;
  }
  SetWindowTextW(h, TextMema(memo.Text()).c_str());
  return true;
}

} // namespace plg::ui::win32

/*
 * Wraps the clipboard, the shell's "open" verb and the folder picker in UTF-8 functions. Text
 * crosses to the wide Win32 API through W and comes back through U. COM interfaces sit in Uvolni,
 * so every early return releases them.
 */
#include "win/uiWin32Shell.h"

#include "platform/bstr.h"
#include "platform/exceptions.h"

#include <windows.h>

#include <shellapi.h>
#include <shobjidl.h>

#include <cstring>
#include <string>

namespace plg::ui {

namespace {

// Copies the UTF-16 units one by one into a wstring, which holds them unchanged because wchar_t is
// 16 bits on Windows.
std::wstring W(const std::string& utf8) {
  const std::u16string u = Utf8ToUtf16(utf8);
  return {u.begin(), u.end()};
}

// The cast relies on wchar_t and char16_t both being 16-bit units on Windows.
std::string U(const wchar_t* text) {
  return Utf16ToUtf8(reinterpret_cast<const char16_t*>(text));
}

// Releases a COM interface however the scope ends.
template <class T>
struct Uvolni {
  T* p = nullptr;
  ~Uvolni() {
    if (p != nullptr) {
      p->Release();
    }
  }
};

} // namespace

void Win32NastavSchranku(const std::string& text) {
  const std::wstring w = W(text);
  // Counts the terminating null, so "ab" needs (2 + 1) * 2 = 6 bytes.
  const std::size_t bajty = (w.size() + 1) * sizeof(wchar_t);
  HGLOBAL pamet = GlobalAlloc(GMEM_MOVEABLE, bajty);
  if (pamet == nullptr) {
    throw Exception("Out of memory for the clipboard.");
  }
  std::memcpy(GlobalLock(pamet), w.c_str(), bajty);
  GlobalUnlock(pamet);
  // The memory has not been handed over yet, so it is freed here before throwing.
  if (!OpenClipboard(GetActiveWindow())) {
    GlobalFree(pamet);
    throw Exception("Cannot open clipboard.");
  }
  EmptyClipboard();
  // On success the clipboard owns the memory, so it is freed only when the hand-over fails.
  if (SetClipboardData(CF_UNICODETEXT, pamet) == nullptr) {
    GlobalFree(pamet);
  }
  CloseClipboard();
}

void Win32OtevriVShellu(const std::string& path) {
  const std::wstring w = W(path);
  ShellExecuteW(GetActiveWindow(), L"open", w.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

std::optional<std::string> Win32VyberSlozku(const std::string& title, const std::string& start) {
  Uvolni<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IFileOpenDialog, reinterpret_cast<void**>(&dialog.p)))) {
    throw Exception("The folder selection dialog is not available.");
  }
  FILEOPENDIALOGOPTIONS volby = 0;
  dialog.p->GetOptions(&volby);
  // Keeps the dialog's own options and adds folder picking, file-system items only and an existing
  // path.
  dialog.p->SetOptions(volby | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog.p->SetTitle(W(title).c_str());
  // An empty start keeps the dialog's default folder, and a start that cannot be parsed is skipped
  // without error.
  if (!start.empty()) {
    Uvolni<IShellItem> slozka;
    if (SUCCEEDED(SHCreateItemFromParsingName(W(start).c_str(), nullptr, IID_IShellItem,
                                              reinterpret_cast<void**>(&slozka.p)))) {
      dialog.p->SetFolder(slozka.p);
    }
  }
  // Show also fails when the user cancels, so a cancel and an error both give nullopt.
  if (FAILED(dialog.p->Show(GetActiveWindow()))) {
    return std::nullopt;
  }
  Uvolni<IShellItem> vysledek;
  if (FAILED(dialog.p->GetResult(&vysledek.p))) {
    return std::nullopt;
  }
  wchar_t* cesta = nullptr;
  if (FAILED(vysledek.p->GetDisplayName(SIGDN_FILESYSPATH, &cesta))) {
    return std::nullopt;
  }
  // Converts before the shell-allocated string is freed.
  std::string text = U(cesta);
  CoTaskMemFree(cesta);
  return text;
}

} // namespace plg::ui

/*
 * Wraps the Win32 calls for loading a DLL, finding an export, freeing the DLL and reading its
 * group-icon resources, converting between UTF-8 strings and the system's UTF-16 text. A failed
 * load or lookup stores the system's error text in a per-thread string, which plgChybaKnihovny
 * returns afterwards; a failed load also throws that text. The path of the running module comes
 * from an override set with NastavCestuModulu when one is set, otherwise from the system.
 */
#include "platform/library.h"

#include "platform/bstr.h"
#include "platform/exceptions.h"

#include <windows.h>

namespace plg {

namespace {

// thread_local, so one thread's failed load or lookup does not replace the text another thread is
// about to read.
thread_local std::string posledniChyba;

// A function-local static, created on first use and shared by every thread; an empty string means
// no override is set.
std::string& cestaModuluNastavena() {
  static std::string path;
  return path;
}

// Copies each UTF-16 unit into a wchar_t, which on Windows holds the same 16 bits.
std::wstring Siroka(const std::string& text) {
  const std::u16string wide = Utf8ToUtf16(text);
  return std::wstring(wide.begin(), wide.end());
}

// The system's text for an error code, without the closing line break.
std::string TextChyby(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
  std::u16string text;
  if (n > 0 && buffer != nullptr) {
    text.assign(reinterpret_cast<const char16_t*>(buffer), n);
  }
  LocalFree(buffer);
  // Messages from the system end in a line break, and some in a space before it.
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' ')) {
    text.pop_back();
  }
  // For example, code 5 gives "System Error.  Code: 5." followed by CRLF and the system's text;
  // when the system has no text for the code, only the first part is returned.
  std::string result = "System Error.  Code: " + std::to_string(code) + ".";
  if (!text.empty()) {
    result += "\r\n" + Utf16ToUtf8(text);
  }
  return result;
}

} // namespace

TKnihovna plgNactiKnihovnu(const std::string& path) {
  // No system error dialog for a damaged or missing dependency: the caller reports it.
  const UINT stary = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE handle = LoadLibraryW(Siroka(path).c_str());
  // Read before SetErrorMode runs again, so that call cannot replace the load's error code.
  const DWORD code = GetLastError();
  SetErrorMode(stary);
  if (handle == nullptr) {
    posledniChyba = TextChyby(code);
    throw Exception(posledniChyba);
  }
  return reinterpret_cast<TKnihovna>(handle);
}

void* plgNajdiExport(TKnihovna library, const char* name) {
  FARPROC proc = GetProcAddress(static_cast<HMODULE>(library), name);
  if (proc == nullptr) {
    // Only stored, not thrown: callers get nullptr and can read the text through plgChybaKnihovny.
    posledniChyba = TextChyby(GetLastError());
    return nullptr;
  }
  return reinterpret_cast<void*>(proc);
}

void plgUvolniKnihovnu(TKnihovna library) {
  if (library != nullptr) {
    FreeLibrary(static_cast<HMODULE>(library));
  }
}

std::string plgChybaKnihovny() {
  return posledniChyba;
}

std::string plgCestaModulu() {
  if (!cestaModuluNastavena().empty()) {
    return cestaModuluNastavena();
  }
  // The module that holds this very function: the plugin DLL, not the host program.
  HMODULE module = nullptr;
  // The unchanged-refcount flag takes no reference on the module, so the handle needs no
  // FreeLibrary.
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&plgCestaModulu), &module)) {
    return {};
  }
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) {
      return {};
    }
    // A result equal to the buffer size means the path was cut off. With a 300-character path, the
    // first call on 260 characters returns 260, the buffer grows to 520, and the second call
    // returns 300, which is kept.
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  return Utf16ToUtf8(std::u16string(buffer.begin(), buffer.end()));
}

void NastavCestuModulu(const std::string& path) {
  cestaModuluNastavena() = path;
}

namespace {

BOOL CALLBACK PridejIkonu(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR seznam) {
  auto* ikony = reinterpret_cast<std::vector<std::string>*>(seznam);
  if (IS_INTRESOURCE(name)) {
    // Integer resource IDs become "#" plus the number, for example "#1", and string names are kept
    // as text.
    ikony->push_back("#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)));
  } else {
    const std::wstring w(name);
    ikony->push_back(Utf16ToUtf8(std::u16string(w.begin(), w.end())));
  }
  // TRUE lets the enumeration go on to the next icon group.
  return TRUE;
}

} // namespace

std::vector<std::string> plgIkonyModulu(const std::string& moduleName) {
  std::vector<std::string> ikony;
  const std::u16string jmeno = Utf8ToUtf16(moduleName);
  HMODULE module = GetModuleHandleW(reinterpret_cast<LPCWSTR>(jmeno.c_str()));
  // Only a module that is already loaded in the process is searched; otherwise the list is empty.
  if (module == nullptr) {
    return ikony;
  }
  EnumResourceNamesW(module, RT_GROUP_ICON, PridejIkonu, reinterpret_cast<LONG_PTR>(&ikony));
  return ikony;
}

} // namespace plg

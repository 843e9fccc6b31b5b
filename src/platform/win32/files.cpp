/*
 * Wraps Win32 file calls for UTF-8 paths. Each path is widened to UTF-16 before the call, and each
 * failure becomes an EInOutError carrying the system's message text. OutputFile holds its handle
 * in an Impl. A moved-from OutputFile has no Impl, so each method checks for one before touching
 * the handle.
 */
#include "platform/files.h"

#include "platform/bstr.h"

#include <windows.h>

namespace plg {

namespace {

std::wstring Siroka(const std::string& path) {
  const std::u16string w = Utf8ToUtf16(path);
  // Copies each UTF-16 unit into a wchar_t, which on Windows is the same 16-bit unit.
  return std::wstring(w.begin(), w.end());
}

std::string TextChyby(DWORD err) {
  wchar_t* buf = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text itself and stores its
  // address in buf, hence the cast of &buf. The buffer must be released with LocalFree.
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, err, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
  std::string text;
  if (n > 0 && buf != nullptr) {
    text = Utf16ToUtf8(std::u16string(buf, buf + n));
    // System messages end in a line break, which is stripped so the text can close the exception
    // message.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
      text.pop_back();
    }
  }
  if (buf != nullptr) {
    LocalFree(buf);
  }
  if (text.empty()) {
    text = "System error " + std::to_string(err);
  }
  return text;
}

[[noreturn]] void Chyba(const char* what, const std::string& path, DWORD err) {
  throw EInOutError(std::string(what) + " \"" + path + "\". " + TextChyby(err));
}

} // namespace

struct OutputFile::Impl {
  HANDLE h = INVALID_HANDLE_VALUE;
};

OutputFile::OutputFile(std::string path, std::unique_ptr<Impl> impl)
    : path_(std::move(path)), impl_(std::move(impl)) {}
OutputFile::OutputFile(OutputFile&&) noexcept = default;
// The handle this object already holds is closed before it takes over the other's Impl. A failed
// close is ignored here.
OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    if (impl_ && impl_->h != INVALID_HANDLE_VALUE) {
      CloseHandle(impl_->h);
    }
    path_ = std::move(other.path_);
    impl_ = std::move(other.impl_);
  }
  return *this;
}
OutputFile::~OutputFile() {
  if (impl_ && impl_->h != INVALID_HANDLE_VALUE) {
    CloseHandle(impl_->h);
  }
}

OutputFile OutputFile::Create(const std::string& path, bool exclusive) {
  OverDelkuCesty("Cannot create file", path);
  // Share mode 0 keeps other openers out while the file is open. exclusive selects CREATE_NEW,
  // which fails on an existing file; otherwise CREATE_ALWAYS truncates it.
  const HANDLE h =
      CreateFileW(Siroka(path).c_str(), GENERIC_WRITE, 0, nullptr,
                  exclusive ? CREATE_NEW : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    Chyba("Cannot create file", path, GetLastError());
  }
  auto impl = std::make_unique<Impl>();
  impl->h = h;
  return OutputFile(path, std::move(impl));
}

void OutputFile::Write(std::string_view bytes) {
  if (!impl_ || impl_->h == INVALID_HANDLE_VALUE) {
    Chyba("Cannot write file", path_, ERROR_INVALID_HANDLE);
  }
  while (!bytes.empty()) {
    // Each WriteFile call gets at most 0x40000000 bytes (1 GiB), which fits its DWORD count. The
    // loop also repeats when fewer bytes were written than asked.
    const DWORD chunk = bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(impl_->h, bytes.data(), chunk, &written, nullptr)) {
      Chyba("Cannot write file", path_, GetLastError());
    }
    bytes.remove_prefix(written);
  }
}

void OutputFile::Flush() {
  if (!impl_ || impl_->h == INVALID_HANDLE_VALUE) {
    Chyba("Cannot write file", path_, ERROR_INVALID_HANDLE);
  }
  if (!FlushFileBuffers(impl_->h)) {
    Chyba("Cannot write file", path_, GetLastError());
  }
}

void OutputFile::Close() {
  if (!impl_ || impl_->h == INVALID_HANDLE_VALUE) {
    return;
  }
  // The handle is marked closed before CloseHandle runs, so after a failed close the destructor
  // does not close it again.
  const HANDLE h = impl_->h;
  impl_->h = INVALID_HANDLE_VALUE;
  if (!CloseHandle(h)) {
    Chyba("Cannot close file", path_, GetLastError());
  }
}

void PrejmenujSoubor(const std::string& from, const std::string& to) {
  OverDelkuCesty("Cannot rename file to", to);
  // MOVEFILE_WRITE_THROUGH returns only after the move reaches the disk, and an existing target is
  // replaced.
  if (!MoveFileExW(Siroka(from).c_str(), Siroka(to).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    Chyba("Cannot rename file to", to, GetLastError());
  }
}

void PrejmenujNaNovySoubor(const std::string& from, const std::string& to) {
  OverDelkuCesty("Cannot rename file to", to);
  // Without MOVEFILE_REPLACE_EXISTING the move fails when the target exists.
  if (!MoveFileExW(Siroka(from).c_str(), Siroka(to).c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD err = GetLastError();
    // Both codes mean the target exists. The caller then gets ESouborExistuje, which carries the
    // path, so it can tell this case from other failures.
    if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS) {
      throw ESouborExistuje("Cannot rename file to \"" + to + "\". " + TextChyby(err), to);
    }
    Chyba("Cannot rename file to", to, err);
  }
}

int SmazStareDocasneSoubory(const std::string& slozka, long long stari) {
  try {
    std::string vzor = slozka;
    // A backslash is added unless the folder already ends in a separator or a drive colon. An
    // empty folder searches the current directory.
    if (!vzor.empty() && vzor.back() != '\\' && vzor.back() != '/' && vzor.back() != ':') {
      vzor += '\\';
    }
    const std::string prefix = vzor;
    vzor += "~plg*.tmp";
    WIN32_FIND_DATAW data{};
    const HANDLE h = FindFirstFileExW(Siroka(vzor).c_str(), FindExInfoBasic, &data,
                                      FindExSearchNameMatch, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) {
      return 0;
    }
    FILETIME ted{};
    GetSystemTimeAsFileTime(&ted);
    // cislo joins the two halves into one count of 100-ns steps, so times compare as integers. The
    // bound is now minus stari seconds; for example, stari 3600 subtracts 36,000,000,000 steps.
    const auto cislo = [](const FILETIME& t) {
      return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    // FILETIME counts 100-nanosecond steps.
    const unsigned long long hranice =
        cislo(ted) - static_cast<unsigned long long>(stari) * 10000000ull;
    int smazano = 0;
    do {
      const std::u16string w(data.cFileName, data.cFileName + wcslen(data.cFileName));
      const std::string nazev = Utf16ToUtf8(w);
      // The wildcard pattern only narrows the search; JeDocasnySoubor decides which names count,
      // and directories are skipped. Only deletions that succeed are counted.
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && JeDocasnySoubor(nazev) &&
          cislo(data.ftLastWriteTime) <= hranice && DeleteFileW(Siroka(prefix + nazev).c_str())) {
        ++smazano;
      }
    } while (FindNextFileW(h, &data));
    FindClose(h);
    return smazano;
  } catch (...) {
    return 0;
  }
}

bool SmazSoubor(const std::string& path) noexcept {
  try {
    return DeleteFileW(Siroka(path).c_str()) != 0;
  } catch (...) {
    return false;
  }
}

bool SouborExistuje(const std::string& path) {
  const DWORD a = GetFileAttributesW(Siroka(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool SlozkaExistuje(const std::string& path) {
  const DWORD a = GetFileAttributesW(Siroka(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<TDateTime> DatumSouboru(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(Siroka(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  FILETIME local{};
  SYSTEMTIME st{};
  // The write time is converted to local time before it is split into date parts.
  if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) ||
      !FileTimeToSystemTime(&local, &st)) {
    return std::nullopt;
  }
  DateParts parts;
  parts.year = st.wYear;
  parts.month = st.wMonth;
  parts.day = st.wDay;
  parts.hour = st.wHour;
  parts.minute = st.wMinute;
  parts.second = st.wSecond;
  parts.millisecond = st.wMilliseconds;
  return EncodeDateTime(parts);
}

} // namespace plg

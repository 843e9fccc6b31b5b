// Files on disk. Paths are UTF-8 in their Windows form ("C:\EDI\x.txt"); the posix layer maps
// "\" to "/" when it touches the file system. Every failure throws EInOutError with the
// system's text.
#pragma once

#include "platform/datetime.h"
#include "platform/exceptions.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace plg {

// An input/output failure: the message names the operation, the path and the system's reason.
class EInOutError : public Exception {
public:
  using Exception::Exception;
};

// Longest full path the file system takes (the Windows limit without the long-path prefix);
// the posix layer enforces it too, so that both targets refuse the same names.
inline constexpr int MaxDelkaCesty = 259;

// Refuses a path longer than MaxDelkaCesty UTF-16 units with the same EInOutError on every
// target: `what` "path". The path is longer than 259 characters.
void OverDelkuCesty(const char* what, const std::string& path);

// One file opened for writing. Closing happens on destruction when `Close` was not called;
// errors of that late close are swallowed, so call `Close` to see them.
class OutputFile {
public:
  // Creates the file, replacing an existing one, or with `exclusive` failing when it exists.
  static OutputFile Create(const std::string& path, bool exclusive = false);

  OutputFile(OutputFile&&) noexcept;
  OutputFile& operator=(OutputFile&&) noexcept;
  ~OutputFile();

  void Write(std::string_view bytes);
  // Hands the written bytes to the storage (not only to the system's cache).
  void Flush();
  void Close();
  const std::string& Path() const { return path_; }

  struct Impl;

private:
  OutputFile(std::string path, std::unique_ptr<Impl> impl);
  std::string path_;
  std::unique_ptr<Impl> impl_;
};

// The target of a rename or an atomic write is already there: the message names it.
class ESouborExistuje : public EInOutError {
public:
  ESouborExistuje(const std::string& message, std::string path)
      : EInOutError(message), path_(std::move(path)) {}
  const std::string& Path() const { return path_; }

private:
  std::string path_;
};

// What a write or a rename does with a file that already has the target name.
enum class ExistujiciSoubor {
  Nahradit, // replace it
  Ponechat, // leave it untouched and fail with ESouborExistuje
};

// Writes the bytes under the path so that the path holds either its previous content or the
// complete new content, never a part: a temporary file (see JeDocasnySoubor) in the same
// folder is written, flushed and renamed to the path. With ExistujiciSoubor::Ponechat a file
// already under the path stays as it is and ESouborExistuje is thrown, even when it appears
// while the temporary file is written. On failure the temporary file is removed and
// EInOutError thrown.
void ZapisSouborAtomicky(const std::string& path, std::string_view bytes,
                         ExistujiciSoubor existujici);

// Renames a file, replacing an existing target.
void PrejmenujSoubor(const std::string& from, const std::string& to);
// Renames a file only when the target does not exist, in one step of the file system (no
// other process can put a file there in between); otherwise throws ESouborExistuje and both
// files stay as they were.
void PrejmenujNaNovySoubor(const std::string& from, const std::string& to);

// Whether a file name (without its folder) is one of the temporary files ZapisSouborAtomicky
// writes: "~plg", 16 hexadecimal digits, ".tmp".
bool JeDocasnySoubor(std::string_view name);
// Removes from the folder (with or without its closing backslash) the temporary files of
// ZapisSouborAtomicky whose last write is at least `stari` seconds old: a process that was
// ended while writing leaves them behind. Younger ones may belong to a write in progress and
// stay. Never throws; returns how many were removed.
int SmazStareDocasneSoubory(const std::string& slozka, long long stari = 3600);
// Removes a file; returns false when there was none or it could not be removed.
bool SmazSoubor(const std::string& path) noexcept;
bool SouborExistuje(const std::string& path);
// Whether the path names an existing folder.
bool SlozkaExistuje(const std::string& path);
// Last write time of the file in local time, empty when there is no such file.
std::optional<TDateTime> DatumSouboru(const std::string& path);
// The folder part of a path including its closing backslash ("C:\EDI\" of "C:\EDI\a.txt");
// empty when the path has no folder.
std::string SlozkaSouboru(std::string_view path);

} // namespace plg

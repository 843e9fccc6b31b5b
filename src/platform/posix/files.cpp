/*
 * Wraps POSIX descriptors and path calls for writing files, renaming them, clearing old temporary
 * files, and checking existence and dates. Failures become EInOutError carrying the system's
 * message. Every path goes through NativniCesta before it reaches the system, and the calls that
 * create or rename a file first check the target with OverDelkuCesty. An OutputFile comes only
 * from Create. It is filled with Write, made durable with Flush, and ended with Close or its
 * destructor. Moving an OutputFile hands its descriptor over.
 */
#include "platform/files.h"
#include "platform/posix/cesta.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plg {

namespace {

// The message is what, then the quoted path, then the strerror text, e.g. Cannot create file
// "a.txt". No such file or directory.
[[noreturn]] void Chyba(const char* what, const std::string& path, int err) {
  throw EInOutError(std::string(what) + " \"" + path + "\". " + std::strerror(err));
}

} // namespace

struct OutputFile::Impl {
  int fd = -1;
};

OutputFile::OutputFile(std::string path, std::unique_ptr<Impl> impl)
    : path_(std::move(path)), impl_(std::move(impl)) {}
OutputFile::OutputFile(OutputFile&&) noexcept = default;
// The descriptor this object holds is closed before it takes the other's. The moved-from object is
// left without an Impl, so its destructor closes nothing.
OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    if (impl_ && impl_->fd >= 0) {
      ::close(impl_->fd);
    }
    path_ = std::move(other.path_);
    impl_ = std::move(other.impl_);
  }
  return *this;
}
// Closes quietly; an error from close is reported only through Close.
OutputFile::~OutputFile() {
  if (impl_ && impl_->fd >= 0) {
    ::close(impl_->fd);
  }
}

OutputFile OutputFile::Create(const std::string& path, bool exclusive) {
  OverDelkuCesty("Cannot create file", path);
  // With exclusive, open fails with EEXIST when the file is already there; otherwise an existing
  // file is cut to zero length. The 0666 mode is still reduced by the process umask.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
  const int fd = ::open(NativniCesta(path).c_str(), flags, 0666);
  if (fd < 0) {
    Chyba("Cannot create file", path, errno);
  }
  auto impl = std::make_unique<Impl>();
  impl->fd = fd;
  return OutputFile(path, std::move(impl));
}

// A short write is not an error: the loop drops the bytes already written and writes the rest. A
// call interrupted by a signal is repeated. After Close, or on a moved-from object, it throws with
// EBADF.
void OutputFile::Write(std::string_view bytes) {
  if (!impl_ || impl_->fd < 0) {
    Chyba("Cannot write file", path_, EBADF);
  }
  while (!bytes.empty()) {
    const ssize_t n = ::write(impl_->fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      Chyba("Cannot write file", path_, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void OutputFile::Flush() {
  // fsync pushes the written data to the device. A closed or missing descriptor is reported as
  // EBADF, and a failing fsync with its own errno.
  if (!impl_ || impl_->fd < 0 || ::fsync(impl_->fd) != 0) {
    Chyba("Cannot write file", path_, impl_ && impl_->fd >= 0 ? errno : EBADF);
  }
}

void OutputFile::Close() {
  if (!impl_ || impl_->fd < 0) {
    return;
  }
  // The descriptor is marked closed before close runs, so a throw here does not leave it for the
  // destructor to close a second time.
  const int fd = impl_->fd;
  impl_->fd = -1;
  if (::close(fd) != 0) {
    Chyba("Cannot close file", path_, errno);
  }
}

void PrejmenujSoubor(const std::string& from, const std::string& to) {
  OverDelkuCesty("Cannot rename file to", to);
  // rename replaces an existing target; PrejmenujNaNovySoubor is the variant that refuses to.
  if (::rename(NativniCesta(from).c_str(), NativniCesta(to).c_str()) != 0) {
    Chyba("Cannot rename file to", to, errno);
  }
}

void PrejmenujNaNovySoubor(const std::string& from, const std::string& to) {
  OverDelkuCesty("Cannot rename file to", to);
  const std::string z = NativniCesta(from);
  const std::string na = NativniCesta(to);
  int err = 0;
  if (::renameat2(AT_FDCWD, z.c_str(), AT_FDCWD, na.c_str(), RENAME_NOREPLACE) == 0) {
    return;
  }
  // EINVAL, ENOSYS or ENOTSUP mean the kernel or file system does not offer RENAME_NOREPLACE; any
  // other error goes straight to reporting.
  err = errno;
  if (err == EINVAL || err == ENOSYS || err == ENOTSUP) {
    // A file system without the no-replace rename: a second name made by link() is refused
    // just as atomically when the target exists; then the first name goes.
    if (::link(z.c_str(), na.c_str()) == 0) {
      ::unlink(z.c_str());
      return;
    }
    err = errno;
  }
  // Only an existing target gets ESouborExistuje, which carries the target path, so a caller can
  // tell this case from other failures.
  if (err == EEXIST) {
    throw ESouborExistuje("Cannot rename file to \"" + to + "\". " + std::strerror(err), to);
  }
  Chyba("Cannot rename file to", to, err);
}

// Deletes the regular files in slozka that JeDocasnySoubor accepts and that were last modified at
// least stari seconds ago, and returns how many were unlinked. A folder that cannot be opened, or
// any exception, gives 0. Example: with stari 3600 at time T, a file modified at T-10 stays and
// one modified at T-7200 goes.
int SmazStareDocasneSoubory(const std::string& slozka, long long stari) {
  try {
    std::string cesta = NativniCesta(slozka);
    // An empty path stands for the current directory.
    if (cesta.empty()) {
      cesta = ".";
    }
    DIR* dir = ::opendir(cesta.c_str());
    if (dir == nullptr) {
      return 0;
    }
    const int dfd = ::dirfd(dir);
    const time_t hranice = ::time(nullptr) - static_cast<time_t>(stari);
    int smazano = 0;
    while (const dirent* e = ::readdir(dir)) {
      struct stat st {};
      // AT_SYMLINK_NOFOLLOW judges a symbolic link itself, not its target, so a link is never a
      // regular file here and is skipped.
      if (!JeDocasnySoubor(e->d_name) || ::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
          !S_ISREG(st.st_mode) || st.st_mtime > hranice) {
        continue;
      }
      smazano += ::unlinkat(dfd, e->d_name, 0) == 0 ? 1 : 0;
    }
    ::closedir(dir);
    return smazano;
  } catch (...) {
    return 0;
  }
}

// A failed unlink, or an exception from NativniCesta, gives false instead of throwing.
bool SmazSoubor(const std::string& path) noexcept {
  try {
    return ::unlink(NativniCesta(path).c_str()) == 0;
  } catch (...) {
    return false;
  }
}

bool SouborExistuje(const std::string& path) {
  struct stat st {};
  // stat follows links, and only a regular file counts, so a directory of that name gives false.
  return ::stat(NativniCesta(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool SlozkaExistuje(const std::string& path) {
  struct stat st {};
  return ::stat(NativniCesta(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Returns the modification time in local time as a TDateTime. Gives nullopt when the path is not a
// regular file or the time cannot be converted.
std::optional<TDateTime> DatumSouboru(const std::string& path) {
  struct stat st {};
  if (::stat(NativniCesta(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return std::nullopt;
  }
  std::tm tm{};
  const time_t t = st.st_mtime;
  if (localtime_r(&t, &tm) == nullptr) {
    return std::nullopt;
  }
  DateParts parts;
  // tm counts years from 1900 and months from zero, so both are shifted into calendar numbers.
  parts.year = tm.tm_year + 1900;
  parts.month = tm.tm_mon + 1;
  parts.day = tm.tm_mday;
  parts.hour = tm.tm_hour;
  parts.minute = tm.tm_min;
  // tm_sec may be 60 during a leap second; it is held at 59.
  parts.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
  return EncodeDateTime(parts);
}

} // namespace plg

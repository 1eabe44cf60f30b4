// ReadWholeFile on POSIX systems: stat / open / read.
#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/WholeFileRead.h"

namespace veldra::platform {

namespace {

WholeFile Failed(FileReadStatus status, int error) {
  WholeFile file;
  file.status = status;
  file.reason = std::strerror(error);
  return file;
}

// Not a regular file: no whole content to read. A pipe would block the open.
WholeFile NotAFile(const struct stat& info) {
  return Failed(S_ISDIR(info.st_mode) ? FileReadStatus::kFolder : FileReadStatus::kNotAFile,
                S_ISDIR(info.st_mode) ? EISDIR : ENOTSUP);
}

// Why the path cannot be looked up (stat failed with error).
FileReadStatus LookupStatus(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return FileReadStatus::kMissing;
    case EACCES:
      return FileReadStatus::kPathDenied;
    case ELOOP:
      return FileReadStatus::kLinkLoop;
    default:
      return FileReadStatus::kLookupFailed;
  }
}

// Why a file that was looked up cannot be opened (open failed with error).
FileReadStatus OpenStatus(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return FileReadStatus::kDenied;
    case ENOENT:  // removed since it was looked up
      return FileReadStatus::kMissing;
    case ELOOP:
      return FileReadStatus::kLinkLoop;
    default:
      return FileReadStatus::kOpenFailed;
  }
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

WholeFile ReadWholeFile(const std::string& path, std::size_t maxBytes) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    const int error = errno;
    return Failed(LookupStatus(error), error);
  }
  if (!S_ISREG(info.st_mode)) return NotAFile(info);
  if (static_cast<unsigned long long>(info.st_size) > maxBytes)
    return Failed(FileReadStatus::kTooLarge, EFBIG);

  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.Get() < 0) {
    const int error = errno;
    return Failed(OpenStatus(error), error);
  }
  // The path may have been replaced since the stat.
  if (::fstat(fd.Get(), &info) != 0) return Failed(FileReadStatus::kReadFailed, errno);
  if (!S_ISREG(info.st_mode)) return NotAFile(info);

  WholeFile file;
  std::vector<std::uint8_t>& bytes = file.bytes;
  bytes.resize(static_cast<std::size_t>(
      std::min<unsigned long long>(static_cast<unsigned long long>(info.st_size), maxBytes)));
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(fd.Get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Failed(FileReadStatus::kReadFailed, errno);
    }
    if (got == 0) break;  // it shrank since the stat
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  // It may have grown since the stat: read on to its end, within the limit.
  std::uint8_t more[4096];
  for (;;) {
    const ssize_t got = ::read(fd.Get(), more, sizeof more);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Failed(FileReadStatus::kReadFailed, errno);
    }
    if (got == 0) break;
    if (static_cast<std::size_t>(got) > maxBytes - bytes.size())
      return Failed(FileReadStatus::kTooLarge, EFBIG);
    bytes.insert(bytes.end(), more, more + got);
  }
  file.status = FileReadStatus::kRead;
  return file;
}

FileReadStatus LookUpPath(const std::string& path, std::string* reason) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return FileReadStatus::kRead;
  const int error = errno;
  if (reason != nullptr) *reason = std::strerror(error);
  return LookupStatus(error);
}

FileReadStatus FolderReadStatus(const std::string& folder, std::string* reason) {
  struct stat info {};
  int error = 0;
  FileReadStatus status = FileReadStatus::kRead;
  if (::stat(folder.c_str(), &info) != 0) {
    error = errno;
    status = LookupStatus(error);
  } else if (!S_ISDIR(info.st_mode)) {
    error = ENOTDIR;
    status = FileReadStatus::kNotAFile;
  } else if (DIR* dir = ::opendir(folder.c_str())) {
    ::closedir(dir);
  } else {
    error = errno;
    status = OpenStatus(error);
  }
  if (reason != nullptr && error != 0) *reason = std::strerror(error);
  return status;
}

}  // namespace veldra::platform
#endif

// WriteFileAtomically on POSIX systems: open / write / fsync / rename.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/AtomicFileWriteOs.h"

namespace veldra::atomic_os {

namespace {

Failure FromErrno(int error) {
  FileWriteFailure kind = FileWriteFailure::kOther;
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      kind = FileWriteFailure::kFolderReadOnly;
      break;
    case ENOENT:
    case ENOTDIR:
      kind = FileWriteFailure::kFolderMissing;
      break;
    case EISDIR:
      kind = FileWriteFailure::kIsFolder;
      break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      kind = FileWriteFailure::kDiskFull;
      break;
    case EBUSY:
    case ETXTBSY:
      kind = FileWriteFailure::kInUse;
      break;
    default:
      break;
  }
  return Failure{kind, std::strerror(error)};
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int Fd(const TempFile& t) {
  return static_cast<int>(t.handle);
}

}  // namespace

Result InspectTarget(const std::string& path, Target& target) {
  target.path = path;
  struct stat linkInfo {};
  if (::lstat(path.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode)) {
    // Replace the file the link names, not the link.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return FromErrno(errno);
    target.path = resolved;
    std::free(resolved);
  }
  struct stat info {};
  if (::stat(target.path.c_str(), &info) != 0) {
    if (errno == ENOENT) {
      target.exists = false;
      return std::nullopt;
    }
    return FromErrno(errno);
  }
  target.exists = true;
  if (S_ISDIR(info.st_mode)) return Failure{FileWriteFailure::kIsFolder, "Is a directory"};
  // Renaming over a device or a pipe would replace it with a plain file (for
  // root, even /dev/null): such a target is refused. See docs/decisions.md,
  // "Writes never replace a device".
  if (!S_ISREG(info.st_mode)) return Failure{FileWriteFailure::kNotAFile, "not a regular file"};
  if (::access(target.path.c_str(), W_OK) != 0)
    return Failure{FileWriteFailure::kFileReadOnly, std::strerror(errno)};
  return std::nullopt;
}

Result CreateTemp(const Target& target, TempFile& temp) {
  static std::atomic<unsigned> counter{0};
  const std::string folder = FolderOf(target.path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp.path = folder + "/." + NameOf(target.path) + "." + std::to_string(::getpid()) + "." +
                std::to_string(counter++) + ".tmp";
    const int fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temp.handle = fd;
      return std::nullopt;
    }
    if (errno != EEXIST) {
      temp.path.clear();
      return FromErrno(errno);
    }
  }
  temp.path.clear();
  return FromErrno(EEXIST);
}

Result WriteTemp(TempFile& temp, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(Fd(temp), data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return FromErrno(errno);
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return std::nullopt;
}

Result CopyPermissions(const Target& target, TempFile& temp) {
  struct stat info {};
  if (::stat(target.path.c_str(), &info) != 0) return FromErrno(errno);
  if (::fchmod(Fd(temp), info.st_mode & 07777) != 0) return FromErrno(errno);
  return std::nullopt;
}

Result FlushTemp(TempFile& temp) {
  if (::fsync(Fd(temp)) != 0) return FromErrno(errno);
  return std::nullopt;
}

Result CloseTemp(TempFile& temp) {
  const int fd = Fd(temp);
  temp.handle = -1;
  if (::close(fd) != 0) return FromErrno(errno);
  return std::nullopt;
}

Result ReplaceTarget(const Target& target, TempFile& temp) {
  if (::rename(temp.path.c_str(), target.path.c_str()) != 0) return FromErrno(errno);
  temp.path.clear();
  return std::nullopt;
}

void DiscardTemp(TempFile& temp) {
  if (temp.handle >= 0) ::close(Fd(temp));
  temp.handle = -1;
  if (!temp.path.empty()) ::unlink(temp.path.c_str());
  temp.path.clear();
}

void FlushFolder(const Target& target) {
  const int dir = ::open(FolderOf(target.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

}  // namespace veldra::atomic_os
#endif

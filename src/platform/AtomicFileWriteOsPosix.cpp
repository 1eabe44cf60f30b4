// WriteFileAtomically on POSIX systems: open / write / fsync / rename.
#ifndef _WIN32
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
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

// A symbolic link to nothing: writing through it would make a file somewhere
// the user did not name, and "no such folder" would be the wrong cause.
Failure DanglingLink(const std::string& path) {
  std::string text(4096, '\0');
  const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return Failure{FileWriteFailure::kDanglingLink, text};
}

}  // namespace

Result InspectTarget(const std::string& path, Target& target) {
  target.path = path;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    const int error = errno;
    if (error != ENOENT) return FromErrno(error);
    struct stat linkInfo {};
    if (::lstat(path.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode))
      return DanglingLink(path);
    target.exists = false;
    return std::nullopt;
  }
  target.exists = true;
  if (S_ISDIR(info.st_mode)) return Failure{FileWriteFailure::kIsFolder, "Is a directory"};
  // Renaming over a device or a pipe would replace it with a plain file (for
  // root, even /dev/null): a character device or a pipe is written into, as
  // the path as given (/dev/stdout is a link the system resolves itself). A
  // disk or a socket is refused. See docs/decisions.md, "Writes never replace
  // a device".
  if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) {
    target.device = true;
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode))
    return Failure{FileWriteFailure::kNotAFile, "a disk device or a socket"};
  struct stat linkInfo {};
  if (::lstat(path.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode)) {
    // Replace the file the link names, not the link.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return FromErrno(errno);
    target.path = resolved;
    std::free(resolved);
  }
  if (::access(target.path.c_str(), W_OK) != 0)
    return Failure{FileWriteFailure::kFileReadOnly, std::strerror(errno)};
  return std::nullopt;
}

Result OpenDevice(const Target& target, TempFile& temp) {
  int fd;
  do {
    fd = ::open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return FromErrno(errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) {
    ::close(fd);  // replaced since it was looked at
    return Failure{FileWriteFailure::kOther, "it is no longer a device or a pipe"};
  }
  temp.handle = fd;
  temp.path.clear();
  return std::nullopt;
}

namespace {

// Keeps SIGPIPE from this thread while it lives: a pipe whose reader has gone
// makes write fail with EPIPE instead of ending the program. A SIGPIPE raised
// meanwhile is taken off again.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    alreadyPending_ = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    ::pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  ~SigpipeHeld() {
    sigset_t pending;
    sigemptyset(&pending);
    if (!alreadyPending_ && ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
      const timespec now{0, 0};
      while (::sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
      }
    }
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;

 private:
  sigset_t pipe_;
  sigset_t previous_;
  bool alreadyPending_ = false;
};

}  // namespace

Result WriteDevice(TempFile& temp, const std::uint8_t* data, std::size_t size) {
  const SigpipeHeld held;
  return WriteTemp(temp, data, size);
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
      const int error = errno;
      temp.path.clear();
      // A folder that is there but makes no new file (such as /proc) does not
      // take the file: it is not missing.
      struct stat info {};
      if (error == ENOENT && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return Failure{FileWriteFailure::kFolderReadOnly, std::strerror(error)};
      return FromErrno(error);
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

// The instance marker on POSIX: "<runtime folder>/<name>.lock", held with an
// exclusive flock by the running instance. The lock belongs to the open file,
// so it goes when the process ends; the file itself may stay behind.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/SingleInstance.h"

namespace veldra::platform {

namespace {

// $XDG_RUNTIME_DIR, or a private folder /tmp/veldra-<uid> when it is unset.
std::string RuntimeFolder() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg && *xdg) return xdg;
  std::string folder = "/tmp/veldra-" + std::to_string(::getuid());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st {};
  // Somebody else's folder of that name is not used: its lock would mean nothing.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
    return {};
  return folder;
}

std::string MarkerPath(const char* name) {
  const std::string folder = RuntimeFolder();
  if (folder.empty() || !name || !*name) return {};
  return folder + "/" + name + ".lock";
}

int heldMarker = -1;  // kept open for the life of the process

}  // namespace

bool InstanceMarkerExists(const char* name) {
  const std::string path = MarkerPath(name);
  if (path.empty()) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  bool held = false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    held = (errno == EWOULDBLOCK);
  else
    ::flock(fd, LOCK_UN);
  ::close(fd);
  return held;
}

MarkerCreation CreateInstanceMarker(const char* name) {
  const std::string path = MarkerPath(name);
  if (path.empty()) return MarkerCreation::kFailed;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return MarkerCreation::kFailed;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return held ? MarkerCreation::kHeldByAnother : MarkerCreation::kFailed;
  }
  if (heldMarker >= 0) ::close(heldMarker);
  heldMarker = fd;
  return MarkerCreation::kCreated;
}

std::string InstanceChannelName(const char* name) {
  const std::string folder = RuntimeFolder();
  if (folder.empty() || !name || !*name) return {};
  return folder + "/" + name + ".channel";
}

}  // namespace veldra::platform
#endif

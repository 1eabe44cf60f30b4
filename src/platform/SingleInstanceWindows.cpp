// The instance marker on Windows: a named mutex without namespace prefix, so
// it is private to the Windows session. The handles are kept for the life of
// the process and closed by the system when it ends.
#ifdef _WIN32
#include <windows.h>

#include <string>

#include "platform/SingleInstance.h"

namespace veldra::platform {

namespace {
HANDLE openedMutex = nullptr;
HANDLE createdMutex = nullptr;
}  // namespace

bool InstanceMarkerExists(const char* name) {
  // 0x001F0001: MUTEX_ALL_ACCESS.
  openedMutex = OpenMutexA(0x001F0001, FALSE, name);
  return openedMutex != nullptr;
}

MarkerCreation CreateInstanceMarker(const char* name) {
  createdMutex = CreateMutexA(nullptr, TRUE, name);
  if (createdMutex == nullptr) return MarkerCreation::kFailed;
  // The mutex existed already: another start made it between our look and now.
  if (GetLastError() == ERROR_ALREADY_EXISTS) return MarkerCreation::kHeldByAnother;
  return MarkerCreation::kCreated;
}

std::string InstanceChannelName(const char* name) {
  if (!name || !*name) return {};
  // Pipe names are seen by every session: the user's name and the session
  // keep one user's channel from another's.
  char user[257] = {};
  DWORD size = sizeof user;
  if (!GetUserNameA(user, &size)) return {};
  DWORD session = 0;
  ProcessIdToSessionId(GetCurrentProcessId(), &session);
  return std::string(name) + "-" + user + "-" + std::to_string(session);
}

}  // namespace veldra::platform
#endif

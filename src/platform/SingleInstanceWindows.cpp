// The instance marker on Windows: a named mutex without namespace prefix, so
// it is private to the Windows session. The handles are kept for the life of
// the process and closed by the system when it ends.
#ifdef _WIN32
#include <windows.h>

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

}  // namespace veldra::platform
#endif

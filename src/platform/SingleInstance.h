#pragma once

#include <string>

namespace veldra::platform {

// A named marker that tells whether another instance of the program runs in
// the user's session: a named mutex on Windows, a lock file held with flock in
// the user's runtime folder elsewhere. The system drops the marker when the
// process that made it ends, however it ends.

// Whether another process holds the marker `name`. Any failure to look counts
// as "no": the caller then behaves as the first instance.
bool InstanceMarkerExists(const char* name);

enum class MarkerCreation {
  kCreated,        // this process holds the marker now
  kHeldByAnother,  // another process made it first: this one is a second instance
  kFailed,         // it could not be made (no single-instance protection)
};

// Makes this process the holder of the marker `name` for the rest of its life;
// it is never released by the program. Two starts at the same moment both find
// no marker; the one that makes it second learns so here.
MarkerCreation CreateInstanceMarker(const char* name);

// The name of the local channel over which a second start hands its command
// line to the instance holding the marker `name`, private to the user: a
// socket path in the user's runtime folder on POSIX, a pipe name with the
// user's name on Windows. Empty when there is none.
std::string InstanceChannelName(const char* name);

}  // namespace veldra::platform

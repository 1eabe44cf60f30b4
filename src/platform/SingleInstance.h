#pragma once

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

}  // namespace veldra::platform

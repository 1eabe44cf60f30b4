#include <gtest/gtest.h>

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

#include <string>

#include "platform/SingleInstance.h"

namespace veldra {
namespace {

// The marker is held by an open file, so a second look from this same process
// sees it as another instance would. The lock goes with the process, so the
// next run of the test finds the same name free again.
TEST(SingleInstance, MarkerIsSeenOnceMade) {
  // Named after the process, so test runs side by side do not meet.
  const std::string name = "veldra-core-test-marker-" + std::to_string(::getpid());
  EXPECT_FALSE(platform::InstanceMarkerExists(name.c_str()));
  EXPECT_FALSE(platform::InstanceMarkerExists(name.c_str()));  // looking makes nothing
  ASSERT_EQ(platform::CreateInstanceMarker(name.c_str()), platform::MarkerCreation::kCreated);
  EXPECT_TRUE(platform::InstanceMarkerExists(name.c_str()));
  EXPECT_FALSE(platform::InstanceMarkerExists((name + "-other").c_str()));
  // A second start that looked before the marker existed and makes it now
  // learns that another start holds it.
  EXPECT_EQ(platform::CreateInstanceMarker(name.c_str()), platform::MarkerCreation::kHeldByAnother);
  EXPECT_TRUE(platform::InstanceMarkerExists(name.c_str()));
}

}  // namespace
}  // namespace veldra

/*
 * Checks that impacts are accepted quietly where no rumble device exists; on a machine with one,
 * the test skips.
 */
#include "platform/services/sdl/SdlHaptics.h"

#include <gtest/gtest.h>

namespace br {
namespace {

TEST(SdlHaptics, WithoutARumbleDeviceImpactsAreIgnored) {
    SdlHaptics haptics;
    if (haptics.hasDevice()) GTEST_SKIP() << "this machine has a rumble device";
    haptics.Impact(HapticStrength::Medium);
    haptics.Impact(HapticStrength::Heavy);
    EXPECT_FALSE(haptics.hasDevice());
}

} // namespace
} // namespace br

#include "FlowFixture.h"

#include "flow/ProgressData.h"
#include "platform/store/Prefs.h"

#include <climits>

namespace br::game {
namespace {

struct ProgressDataTest : test::FlowFixture {};

TEST_F(ProgressDataTest, AStoredLevelThatNamesNoSceneStillLeadsSomewherePlayable) {
    // The fixture's build holds 14 scenes: 0 to 13, the levels 3 to 12.
    const struct {
        int stored;
        int expected;
    } cases[] = {
        {8, 8},        {2, 2},        {12, 12},
        {0, 0},        {13, 13}, // scenes of the build, though not levels: loaded as they are
        {14, 12},      {99, 12},      {INT_MAX, 12}, // past the build: the last level
        {-1, 2},       {INT_MIN, 2}, // before it: the tutorial
    };
    for (const auto& c : cases) {
        Prefs::Of(*world).SetInt(ProgressData::lastLevelIndexKey, c.stored);
        const auto level = ProgressData::GetCurrentLevel(*world);
        EXPECT_EQ(level.index, c.expected) << "stored " << c.stored;
        EXPECT_TRUE(world->LoadScene(level.index)) << "stored " << c.stored << ": Play would go nowhere";
    }
    EXPECT_EQ(Prefs::Of(*world).GetInt(ProgressData::lastLevelIndexKey, 0), INT_MIN) << "the stored value is only read";

    World bare; // no build list: nothing to measure against
    Prefs::Of(bare).SetInt(ProgressData::lastLevelIndexKey, 99);
    EXPECT_EQ(ProgressData::GetCurrentLevel(bare).index, 99);
}

} // namespace
} // namespace br::game

/*
 * Checks how a World hands out its Prefs: Prefs::Of makes a memory-only one on first request and
 * then keeps it, while a Prefs added beforehand over a caller's store passes reads, writes and
 * deletes on to that store.
 */
#include "platform/core/World.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/Prefs.h"

#include <gtest/gtest.h>

namespace br {
namespace {

TEST(Prefs, AWorldWithoutSettingsGetsAnInMemoryStoreOfItsOwnOnFirstUse) {
    World a, b;
    // A plain service lookup must not create anything; the Prefs::Of call below does.
    EXPECT_EQ(a.service<Prefs>(), nullptr);
    Prefs& prefs = Prefs::Of(a);
    EXPECT_EQ(&Prefs::Of(a), &prefs) << "made once, then kept";
    EXPECT_FALSE(prefs.store().persistent());
    EXPECT_EQ(prefs.GetInt("gk_mute", -1), -1);
    prefs.SetInt("gk_mute", 1);
    EXPECT_TRUE(Prefs::Of(a).HasKey("gk_mute"));
    EXPECT_FALSE(Prefs::Of(b).HasKey("gk_mute")) << "another world's settings are its own";
}

TEST(Prefs, OverAGivenStoreEveryOperationReachesIt) {
    MemorySettingsStore store;
    store.SetInt("kept", 4);
    World w;
    w.AddService<Prefs>(store);
    Prefs& prefs = Prefs::Of(w);
    EXPECT_EQ(&prefs.store(), &store);
    EXPECT_EQ(prefs.GetInt("kept", 0), 4);
    prefs.SetInt("new", 5);
    EXPECT_EQ(store.GetInt("new", 0), 5);
    prefs.DeleteKey("kept");
    EXPECT_FALSE(store.HasKey("kept"));
    prefs.DeleteAll();
    EXPECT_FALSE(store.HasKey("new"));
}

} // namespace
} // namespace br

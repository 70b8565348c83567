// Two worlds in one process, each with the services the shell installs (as the bot will run
// levels side by side): nothing one of them does reaches the other.
#include "app/catalogue/GameServices.h"

#include "flow/Analytics.h"
#include "flow/FlowTypes.h"
#include "flow/GameManager.h"
#include "flow/LevelEvents.h"
#include "flow/ProgressData.h"
#include "platform/runtime/StandardServices.h"
#include "platform/services/ConsoleLog.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/Prefs.h"
#include "units/UnitCore.h"
#include "units/UnitEvents.h"
#include "units/UnitTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace br::game {
namespace {

struct Side {
    MemorySettingsStore store;
    std::unique_ptr<World> world = std::make_unique<World>();
    std::vector<std::string> heard; ///< what this world's unit and level events reported

    explicit Side(bool ownStore) {
        StandardServiceOptions o;
        o.settings = ownStore ? &store : nullptr;
        o.console = ConsoleKind::Memory;
        AddStandardServices(*world, o);
        app::AddGameServices(*world);
        auto* units = world->service<UnitEvents>();
        units->Damaged.Subscribe([this](UnitCore& u, float) { heard.push_back("damaged " + u.gameObject().name); });
        units->Died.Subscribe([this](UnitCore& u, float) { heard.push_back("died " + u.gameObject().name); });
        auto* level = world->service<LevelEvents>();
        level->LevelStarted.Subscribe([this] { heard.push_back("level started"); });
    }
    const std::vector<std::string>& console() const { return world->service<MemoryConsoleLog>()->lines(); }
};

TEST(GameServices, TwoWorldsShareNoSingletonEventsSettingsOrConsole) {
    RegisterFlowTypes();
    RegisterUnitTypes();
    // The first keeps its settings in the given store, the second in one made for it.
    Side a(true), b(false);

    auto* gameA = a.world->CreateObject("Game A").AddComponent<GameManager>();
    auto* gameB = b.world->CreateObject("Game B").AddComponent<GameManager>();
    EXPECT_EQ(GameManager::instance(*a.world), gameA);
    EXPECT_EQ(GameManager::instance(*b.world), gameB);
    EXPECT_FALSE(gameB->IsStray()) << "the other world's game manager is no duplicate";

    auto* trollA = a.world->CreateObject("Troll A").AddComponent<UnitCore>();
    auto* trollB = b.world->CreateObject("Troll B").AddComponent<UnitCore>();
    trollA->Damage(20.0f);
    gameB->StartGame();
    trollB->Damage(1.0f);
    EXPECT_EQ(a.heard, (std::vector<std::string>{"damaged Troll A", "died Troll A"}));
    EXPECT_EQ(b.heard, (std::vector<std::string>{"level started", "damaged Troll B"}));

    ProgressData::SetTutorialState(*a.world, true);
    EXPECT_TRUE(ProgressData::GetTutorialState(*a.world));
    EXPECT_FALSE(ProgressData::GetTutorialState(*b.world));
    EXPECT_EQ(a.store.GetInt(ProgressData::tutorialStateKey, 0), 1);
    EXPECT_FALSE(b.store.HasKey(ProgressData::tutorialStateKey)) << "the second world never saw this store";

    // The level report of the second world is on its console only.
    EXPECT_TRUE(a.console().empty());
    ASSERT_EQ(b.console().size(), 1u);
    EXPECT_EQ(b.console()[0], "(Analytics - Not Initialized) LevelStarted: -3");
    Analytics::Log(*a.world, "only here");
    EXPECT_EQ(a.console(), (std::vector<std::string>{"(Analytics - Not Initialized) only here"}));
    EXPECT_EQ(b.console().size(), 1u);
}

} // namespace
} // namespace br::game

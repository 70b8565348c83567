/*
 * Keeps score for a level being played by hanging callbacks on the world's event services and
 * sampling the leader's place on the road once per Step. The constructor does all the subscribing;
 * from then on the events fill the tally, the arena and wave, and the result, and many of them
 * also push lastProgress_ forward. Step measures game time against lastProgress_ and turns a long
 * silence into Stuck. Once the result is anything but Playing it stays as it is, though the tally
 * still follows events until destruction.
 */
#include "app/bot/RunWatch.h"

#include "arenas/ArenaEvents.h"
#include "arenas/BaseArena.h"
#include "platform/core/GameObject.h"
#include "course/secrets/SecretEvents.h"
#include "course/track/LevelTrackManager.h"
#include "economy/CurrencyCanvasController.h"
#include "economy/loot/LootEvents.h"
#include "flow/LevelEvents.h"
#include "heroes/HeroUnitCore.h"
#include "heroes/PartyView.h"
#include "platform/camera/SmoothPath.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "units/UnitEvents.h"

#include <algorithm>

namespace br::app {

namespace {
/// Path positions (waypoint steps) the leader must get past its furthest point to count as
/// walking on: less is a party shuffling at a wall.
constexpr float kRoadGain = 0.05f;

/// Subscribes `callback` to `event` and keeps the way to undo it.
template <class E, class F>
void Listen(std::vector<std::function<void()>>& undo, E& event, F callback) {
    // The undo entry keeps a reference to the event and a copy of the token, so the event must
    // still exist when the entry is run.
    const auto token = event.Subscribe(std::move(callback));
    undo.push_back([&event, token] { event.Unsubscribe(token); });
}
} // namespace

RunWatch::RunWatch(World& world, double stuckAfter) : world_(world), stuckAfter_(stuckAfter) {
    // The clock starts at the world's present time, not at 0: a watch made at 40 s with a limit of
    // 10 s would otherwise be stuck at its first Step.
    lastProgress_ = world_.time().time;
    if (auto* level = world_.service<game::LevelEvents>()) {
        Listen(unsubscribe_, level->LevelStarted, [this] {
            // The wallet carries over from earlier levels (and is read in as the scene starts):
            // only what changes once the level runs is counted.
            if (const auto* wallet = game::CurrencyCanvasController::instance(world_)) gold_ = wallet->goldCount;
            Progressed();
        });
        Listen(unsubscribe_, level->LevelEnded, [this](bool success) {
            // The first outcome holds, so a level that ends after the run was found stuck stays
            // Stuck and keeps its endedAt_.
            if (result_ != Result::Playing) return;
            result_ = success ? Result::Won : Result::Lost;
            endedAt_ = world_.time().time;
        });
        Listen(unsubscribe_, level->WalletChanged, [this](int gold, int) {
            // Each report is compared with the one before: from 50, a wallet of 80 adds 30 to
            // goldEarned, and 60 after that adds 20 to goldSpent. While gold_ is -1 a report only
            // sets the starting value.
            if (gold_ >= 0 && gold > gold_) tally_.goldEarned += gold - gold_;
            if (gold_ >= 0 && gold < gold_) tally_.goldSpent += gold_ - gold;
            gold_ = gold;
        });
    }
    if (auto* units = world_.service<game::UnitEvents>()) {
        Listen(unsubscribe_, units->Damaged, [this](game::UnitCore& u, float amount) {
            // Hits on heroes and hits of zero do not count, so a party that is struck without ever
            // striking back can still be found stuck.
            if (amount > 0.0f && !dynamic_cast<game::HeroUnitCore*>(&u)) Progressed();
        });
        Listen(unsubscribe_, units->Died, [this](game::UnitCore& u, float) {
            if (dynamic_cast<game::HeroUnitCore*>(&u)) ++tally_.deaths;
        });
    }
    if (auto* arenas = world_.service<game::ArenaEvents>()) {
        // An arena announces its first wave before it says it started.
        Listen(unsubscribe_, arenas->ArenaStarted, [this](game::BaseArena& a) {
            // wave_ is left alone here: the first wave's announcement has already set it to 1, and
            // clearing it would lose that.
            arena_ = a.gameObject().name;
            Progressed();
        });
        Listen(unsubscribe_, arenas->ArenaEnded, [this](game::BaseArena&) {
            arena_.clear();
            wave_ = 0;
            Progressed();
        });
        Listen(unsubscribe_, arenas->WaveStarted, [this](game::BaseArena& a, int wave, int) {
            arena_ = a.gameObject().name;
            wave_ = wave + 1;  // announced from 0
            Progressed();
        });
    }
    if (auto* secrets = world_.service<game::SecretEvents>()) {
        // A secret path leads off the road: walking it in and out gains no road, and is not stuck.
        Listen(unsubscribe_, secrets->SecretEntered, [this](game::SecretPathCamController&, bool) { Progressed(); });
        Listen(unsubscribe_, secrets->SecretLeft, [this](game::SecretPathCamController&, bool) { Progressed(); });
    }
    if (auto* loot = world_.service<game::LootEvents>()) {
        Listen(unsubscribe_, loot->Bought, [this](game::BuyableController&, game::CostType, int) {
            ++tally_.purchases;
            Progressed();
        });
        Listen(unsubscribe_, loot->ChestOpened, [this](game::ChestController&) { Progressed(); });
    }
    if (auto* party = world_.service<game::PartyView>()) {
        Listen(unsubscribe_, party->HeroUpgradedEvent, [this](game::HeroUnitCore& h) {
            ++tally_.upgrades;
            tally_.topTier = std::max(tally_.topTier, static_cast<int>(h.heroTier));
        });
        Listen(unsubscribe_, party->HeroSpawnedEvent, [this](game::HeroUnitCore& h) {
            // A hero that joins above the first tier raises topTier without counting as an
            // upgrade.
            tally_.topTier = std::max(tally_.topTier, static_cast<int>(h.heroTier));
        });
    }
}

RunWatch::~RunWatch() {
    // The callbacks hold `this`, so they must be gone from the events before the watch is.
    for (auto& undo : unsubscribe_) undo();
}

void RunWatch::Progressed() { lastProgress_ = world_.time().time; }

void RunWatch::Step() {
    if (result_ != Result::Playing) return;
    // Watch runs before the time check, so ground gained in this frame still saves a run that has
    // just reached its limit.
    Watch();
    if (world_.time().time - lastProgress_ >= stuckAfter_) {
        result_ = Result::Stuck;
        endedAt_ = world_.time().time;
    }
}

void RunWatch::Watch() {
    const auto* party = world_.service<game::PartyView>();
    const game::HeroUnitCore* leader = party ? party->activeHero.get() : nullptr;
    auto* track = game::LevelTrackManager::instance(world_);
    const SmoothPath* road = track ? track->path.get() : nullptr;
    if (!leader || !road) return;
    const float here = road->FindClosestPoint(leader->transform().position(), 0, -1, 10);
    // furthest_ moves only when the gain counts, so slow steps add up: from 2.00, a reading of
    // 2.04 changes nothing and 2.06 is progress. It starts at -1, so a first reading of 0 counts
    // too.
    if (here > furthest_ + kRoadGain) {
        furthest_ = here;
        Progressed();
    }
}

int RunWatch::gold() const {
    // Read from the wallet itself rather than from gold_, which is only as fresh as the last
    // event.
    const auto* wallet = game::CurrencyCanvasController::instance(world_);
    return wallet ? wallet->goldCount : 0;
}

int RunWatch::ExitCode(Result r) {
    switch (r) {
    case Result::Won: return 0;
    case Result::Stuck: return 3;
    case Result::Lost: return 4;
    case Result::Playing: break;
    }
    return 5;
}

const char* RunWatch::Name(Result r) {
    switch (r) {
    case Result::Won: return "won";
    case Result::Lost: return "lost";
    case Result::Stuck: return "stuck";
    case Result::Playing: break;
    }
    return "unfinished";
}

} // namespace br::app

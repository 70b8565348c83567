#include "app/bot/RoadPlayer.h"

#include "arenas/ArenaController.h"
#include "arenas/ArenaEvents.h"
#include "combat/SkillshotPoolable.h"
#include "course/CameraManager.h"
#include "course/track/LevelTrackManager.h"
#include "economy/CurrencyCanvasController.h"
#include "economy/loot/BuyableController.h"
#include "economy/loot/ChestController.h"
#include "flow/GameManager.h"
#include "heroes/HeroUnitCore.h"
#include "heroes/JoystickManager.h"
#include "heroes/PartyView.h"
#include "platform/camera/Camera.h"
#include "platform/camera/SmoothPath.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/ScriptedInputSource.h"

#include <vector>

namespace br::app {

namespace {

// The knob's rest point and reach in pixels of the headless screen (1080 x 1920): a firm push,
// well inside the joystick's range, so the leader walks at nearly full speed.
constexpr glm::vec2 kBase{540.0f, 500.0f};
constexpr float kPush = 220.0f;
constexpr float kArrived = 2.0f;       ///< world units from a goal that count as there
constexpr float kArenaMiddle = 2.0f;   ///< how near its standing point the party stops to fight
constexpr float kHoldBack = 4.0f;      ///< world units short of an arena's middle it stands

/// The shipped telegraph's circle (fx/Skillshot) is one unit in radius at scale 1; its users scale it.
constexpr float kTelegraphRadius = 1.0f;
/// A charge this far grown is about to be released: walking out later is too late for a throw
/// that lands a second after, and walking out earlier is pointless while the ring follows.
constexpr float kDodgeFrom = 0.6f;
/// How far beyond a ring's edge counts as out of it: the leader's own body and a follower's lag.
constexpr float kDodgeMargin = 1.0f;

glm::vec3 Flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

} // namespace

RoadPlayer::RoadPlayer(World& world, ScriptedInputSource& pointer, Options options)
    : world_(world), pointer_(pointer), options_(options) {
    if (auto* arenas = world_.service<game::ArenaEvents>()) {
        started_ = arenas->ArenaStarted.Subscribe([this](game::BaseArena& a) { fighting_ = &a; });
        ended_ = arenas->ArenaEnded.Subscribe([this](game::BaseArena& a) {
            if (fighting_ == &a) fighting_ = nullptr;
            lastEnded_ = &a;
        });
    }
}

RoadPlayer::~RoadPlayer() {
    // A finger leaves the screen with the player: a pointer left down would be a drag from a stale
    // press for whoever plays next in this world (the next level of a soak). Not told to the
    // recording, which has ended by now.
    if (held_) pointer_.Release(0.0);
    // The world outlives the player (a run ends with the bot, the session after it).
    if (auto* arenas = world_.service<game::ArenaEvents>()) {
        arenas->ArenaStarted.Unsubscribe(started_);
        arenas->ArenaEnded.Unsubscribe(ended_);
    }
}

void RoadPlayer::Step() {
    const auto* game = game::GameManager::instance(world_);
    if (!game || !game->isLevelActive) {
        doing_ = "idle";
        LetGo();
        return;
    }
    const auto* party = world_.service<game::PartyView>();
    const game::HeroUnitCore* leader = party ? party->activeHero.get() : nullptr;
    if (!leader) {
        doing_ = "idle";
        LetGo();
        return;
    }
    const glm::vec3 at = leader->transform().position();
    glm::vec3 goal(0.0f);
    bool stand = false;
    if (!Goal(at, goal, stand) || stand) {
        LetGo();
        return;
    }
    SteerTowards(at, goal);
}

bool RoadPlayer::Dodge(const glm::vec3& leader, glm::vec3& goal) {
    telegraphs_.clear(); // kept between frames: the bot asks every frame
    world_.FindObjectsOfType(telegraphs_); // the active ones: a pooled telegraph is inactive
    for (const game::SkillshotPoolable* t : telegraphs_) {
        const GameObject* full = t->fullCircle.get();
        const GameObject* charge = t->innerCircle.get();
        const bool landing = (full && full->activeSelf()) || (charge && charge->transform().localScale.x >= kDodgeFrom);
        if (!landing) continue;
        const glm::vec3 centre = t->transform().position() - t->offset;
        const float reach = kTelegraphRadius * t->transform().lossyScale().x + kDodgeMargin;
        glm::vec3 out = Flat(leader - centre);
        const float d = glm::length(out);
        if (d >= reach) continue;
        // Dead centre: any way is the shortest; sideways to the road keeps the party on it.
        out = d > 1e-3f ? out / d : glm::vec3(1.0f, 0.0f, 0.0f);
        goal = centre + out * (reach + kArrived);
        return true;
    }
    return false;
}

bool RoadPlayer::Goal(const glm::vec3& leader, glm::vec3& goal, bool& stand) {
    if (Dodge(leader, goal)) {
        doing_ = "dodge";
        return true;
    }
    // In a fight: to the middle, then let the heroes work.
    if (fighting_) {
        doing_ = "arena";
        // Short of the middle on the entry side: the waves come from the far half, so the party
        // meets them together and the shooters stand behind the front line.
        goal = fighting_->transform().position() - kHoldBack * Flat(fighting_->transform().forward());
        stand = glm::length(Flat(goal - leader)) < kArenaMiddle;
        return true;
    }
    // The last fight's chest, when that fight ends the level.
    if (auto* ending = dynamic_cast<game::ArenaController*>(lastEnded_)) {
        game::ChestController* chest = ending->chest.get();
        if (ending->endsLevel && chest && !chest->triggered) {
            doing_ = "chest";
            goal = chest->transform().position();
            return true;
        }
    }
    // A spot the wallet can pay for, near enough.
    if (options_.buy) {
        const auto* wallet = game::CurrencyCanvasController::instance(world_);
        spots_.clear(); // kept between frames: the bot asks every frame
        world_.FindObjectsOfType(spots_);
        const game::BuyableController* best = nullptr;
        float bestDistance = options_.reachToBuy;
        for (const game::BuyableController* s : spots_) {
            const float d = glm::length(Flat(s->transform().position() - leader));
            const bool affordable = wallet && wallet->CanSpend(s->cost, s->costType);
            if (affordable && d < bestDistance) {
                best = s;
                bestDistance = d;
            }
        }
        if (best) {
            doing_ = "buy";
            goal = best->transform().position();
            return true;
        }
    }
    // On along the road.
    auto* track = game::LevelTrackManager::instance(world_);
    const SmoothPath* road = track ? track->path.get() : nullptr;
    if (!road) {
        doing_ = "idle";
        return false;
    }
    const float here = road->FindClosestPoint(leader, 0, -1, 10);
    const float end = road->StandardizePosition(1.0e9f);
    doing_ = "road";
    goal = road->EvaluatePosition(road->StandardizePosition(here + options_.roadLookAhead));
    stand = here >= end - 1e-3f && glm::length(Flat(goal - leader)) < kArrived;
    return true;
}

void RoadPlayer::SteerTowards(const glm::vec3& leader, const glm::vec3& goal) {
    glm::vec3 want = Flat(goal - leader);
    if (glm::dot(want, want) < 1e-6f) {
        LetGo();
        return;
    }
    want = glm::normalize(want);
    // The joystick is camera-relative: up on the screen is the camera's forward on the ground.
    glm::vec3 forward(0.0f, 0.0f, 1.0f);
    if (auto* cams = game::CameraManager::instance(world_); cams && cams->mainCam)
        forward = Flat(cams->mainCam->transform().forward());
    if (glm::dot(forward, forward) < 1e-6f) forward = {0.0f, 0.0f, 1.0f};
    forward = glm::normalize(forward);
    const glm::vec3 right = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), forward);
    const glm::vec2 knob = kBase + kPush * glm::vec2(glm::dot(want, right), glm::dot(want, forward));
    // A press the joystick did not see (it listens only while the level runs) is made again, or
    // every drag would be measured from a stale point.
    const auto* joystick = game::JoystickManager::instance(world_);
    if (held_ && joystick && joystick->inputData.touchState == game::JoystickManager::TouchState::NotTouching) {
        LetGo();
        return;
    }
    // Events stamped in the past happen at the next poll, in the order they were added. The
    // press has a frame of its own: the joystick puts its base where the finger is in the frame
    // it goes down, so a move in that frame would become the base.
    if (!held_) {
        pointer_.Press(0.0, kBase);
        Tell(RecordedInput::Action::Press, kBase);
        held_ = true;
        return;
    }
    pointer_.MoveTo(0.0, knob);
    Tell(RecordedInput::Action::Move, knob);
}

void RoadPlayer::LetGo() {
    if (!held_) return;
    pointer_.Release(0.0);
    Tell(RecordedInput::Action::Release, {});
    held_ = false;
}

void RoadPlayer::Tell(RecordedInput::Action action, glm::vec2 position) {
    if (options_.heard) options_.heard({world_.time().frameCount, action, position});
}

} // namespace br::app

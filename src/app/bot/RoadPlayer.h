#pragma once
// A player program for the road levels: it steers the party only through the pointer a person
// uses (a press, a drag off it, a release into the scripted pointer, which the joystick reads),
// and reads the world to decide, never changing it. It is the smallest player that finishes a
// level the way a sensible person would, so that level tests stay true when the balance moves
// (a timed script breaks with every change of a troll's health):
//
// - On the road it walks towards the point of the road a little ahead of the leader.
// - With `buy`, a buyable spot within reach that the wallet can pay for (strictly more than the
//   price) is walked onto first.
// - Once an arena has closed around the party it walks to a point short of the middle on the
//   entry side and lets go: the heroes fight on their own. When the arena ends it walks on, or,
//   if that arena ended the level's fights, onto its chest.
// - Before anything else, a telegraph about to land on the leader (a ring on the ground whose
//   disc is nearly grown, or full with its blow in the air) is walked out of, the shortest way.
//
// Steering is camera-relative, as the joystick is: the wanted ground direction is turned into a
// knob offset along the camera's right and forward.
#include "app/bot/Recording.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace br {
class ScriptedInputSource;
class World;
} // namespace br

namespace br::game {
class BaseArena;
class BuyableController;
class SkillshotPoolable;
} // namespace br::game

namespace br::app {

class RoadPlayer {
public:
    struct Options {
        bool buy = true;           ///< walk onto buyable spots the wallet can pay for
        float reachToBuy = 20.0f;  ///< world units: how far off the road a spot may be to be taken
        float roadLookAhead = 0.35f; ///< path positions ahead of the leader that it walks towards
        /// Told each press, move and release as it is given to the pointer (for --record).
        std::function<void(const RecordedInput&)> heard;
    };

    RoadPlayer(World& world, ScriptedInputSource& pointer, Options options);
    ~RoadPlayer();
    RoadPlayer(const RoadPlayer&) = delete;
    RoadPlayer& operator=(const RoadPlayer&) = delete;

    /// Decides and steers for the coming frame; call before each World::Step.
    void Step();

    /// What it is doing now ("road", "buy", "arena", "chest", "idle"), for progress lines.
    const std::string& doing() const { return doing_; }

private:
    bool Goal(const glm::vec3& leader, glm::vec3& goal, bool& stand);
    /// True, with the way out in `goal`, when a telegraph is about to land where the leader stands.
    bool Dodge(const glm::vec3& leader, glm::vec3& goal);
    void SteerTowards(const glm::vec3& leader, const glm::vec3& goal);
    void LetGo();
    void Tell(RecordedInput::Action action, glm::vec2 position);

    World& world_;
    ScriptedInputSource& pointer_;
    Options options_;
    game::BaseArena* fighting_ = nullptr;   ///< the arena closed around the party
    game::BaseArena* lastEnded_ = nullptr;  ///< the arena cleared last
    bool held_ = false;
    std::uint64_t started_ = 0, ended_ = 0;  ///< the arena subscriptions' tokens
    std::string doing_ = "idle";
    std::vector<game::BuyableController*> spots_; ///< the spots of this frame's look round
    std::vector<game::SkillshotPoolable*> telegraphs_; ///< the live telegraphs of this frame
};

} // namespace br::app

#pragma once
// Where the camera should look along the course: the active hero projected onto the main road, or
// onto the secret path the party has walked into, and the road's heading there.
//
// - Main road: the point of the road nearest the hero (one search over the whole road, 10 samples
//   per segment, then refined), pulled towards the hero by at most maxDeviation, and the road's
//   direction at that point (towards the road a hundredth of a segment further on).
// - Secret path: the same projection onto that path, but the heading is the main road's, frozen
//   as the path was entered, so a winding side path never swings the camera round.
// - SecretToMainBlend is never entered; tracking in it gives a zero position and a zero heading.
//
// The secret paths switch tracking (EnableSecretPath on entry, DisableSecretPath on leaving); the
// camera rig (CamPathFollower) asks for a position and a heading once a frame.
#include "platform/camera/SmoothPath.h"
#include "platform/core/MonoSingleton.h"
#include "platform/core/Reflection.h"

#include <glm/glm.hpp>

namespace br::game {

class PartyView;

class LevelTrackManager final : public MonoSingleton<LevelTrackManager> {
    BR_COMPONENT(LevelTrackManager)
public:
    enum class TrackingState : int { MainRoad = 0, SecretPath = 1, SecretToMainBlend = 2 };

    /// Samples per segment of the closest-point search before it refines.
    static constexpr int kSearchStepsPerSegment = 10;
    /// How far along the path (in segments) the heading looks ahead.
    static constexpr float kHeadingLookAhead = 0.01f;

    static void Describe(TypeBuilder<LevelTrackManager>& t);

    Ref<GameObject> cameraTarget; ///< authored; nothing reads it
    /// World units: how far the tracking position may follow the hero away from the path.
    float maxDeviation = 3.0f;
    Ref<SmoothPath> path;             ///< the main road: the path on this object, taken on creation
    Ref<SmoothPath> activeSecretPath; ///< the secret path being tracked
    glm::vec3 frozenHeading{0.0f};    ///< the heading kept while on a secret path
    TrackingState trackingState = TrackingState::MainRoad;

    /// The tracking position and heading (unit length, or zero) for the active hero. False, with
    /// both left as they were, when there is no active hero to track.
    bool GetPositionAndHeadingForPlayer(glm::vec3& pos, glm::vec3& heading) const;
    /// Tracks `secretPath` from now on, keeping the heading the current state gives at the hero.
    void EnableSecretPath(SmoothPath& secretPath);
    /// Back to the main road.
    void DisableSecretPath();

protected:
    void OnCreate() override;

private:
    /// The point of `onPath` nearest `p` (t: its path position), pulled towards `p` by at most
    /// maxDeviation.
    glm::vec3 Project(const SmoothPath& onPath, const glm::vec3& p, float& t) const;

    PartyView* party_ = nullptr; // services outlive every object of their world
};

} // namespace br::game

template <>
struct br::EnumNames<br::game::LevelTrackManager::TrackingState> {
    using TrackingState = br::game::LevelTrackManager::TrackingState;
    static constexpr std::pair<TrackingState, const char*> members[] = {
        {TrackingState::MainRoad, "MainRoad"},
        {TrackingState::SecretPath, "SecretPath"},
        {TrackingState::SecretToMainBlend, "SecretToMainBlend"}};
};

/*
 * Answers where the active hero is along the course by projecting it onto the path that
 * trackingState selects. The main road yields a fresh heading at each query, a secret path the one
 * stored in frozenHeading. EnableSecretPath takes that heading through the same query the camera
 * uses, so it has to ask before it switches the state.
 */
#include "course/track/LevelTrackManager.h"

#include "heroes/PartyView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/MathUtil.h"

namespace br::game {

void LevelTrackManager::Describe(TypeBuilder<LevelTrackManager>& t) {
    t.Field("cameraTarget", &LevelTrackManager::cameraTarget);
    t.Field("maxDeviation", &LevelTrackManager::maxDeviation).Range(0.0, 1.0e4);
}

void LevelTrackManager::OnCreate() {
    MonoSingleton<LevelTrackManager>::OnCreate();
    path = GetComponent<SmoothPath>();
    party_ = &PartyView::Of(world());
}

glm::vec3 LevelTrackManager::Project(const SmoothPath& onPath, const glm::vec3& p, float& t) const {
    t = onPath.FindClosestPoint(p, 0, -1, kSearchStepsPerSegment);
    const glm::vec3 c = onPath.EvaluatePosition(t);
    glm::vec3 away = p - c;
    const float length = glm::length(away);
    // With a maxDeviation of 3, a hero 5 units off the path has `away` scaled by 0.6 and the
    // result lies 3 units out; at 2 units the hero's own position comes back. The division is
    // reached only with a length above maxDeviation, so not with zero when that is 0 or more.
    if (length > maxDeviation) away *= maxDeviation / length;
    return c + away;
}

bool LevelTrackManager::GetPositionAndHeadingForPlayer(glm::vec3& pos, glm::vec3& heading) const {
    const HeroUnitCore* hero = party_ ? party_->activeHero.get() : nullptr;
    if (hero == nullptr) return false;
    const glm::vec3 p = hero->transform().position();
    float t = 0.0f;
    switch (trackingState) {
    case TrackingState::MainRoad: {
        const SmoothPath* road = path.get();
        if (road == nullptr) return false;
        pos = Project(*road, p, t);
        // From the road's point, not the pulled position: the heading is the road's own.
        heading = math::SafeNormalize(road->EvaluatePosition(t + kHeadingLookAhead) - road->EvaluatePosition(t));
        return true;
    }
    case TrackingState::SecretPath: {
        const SmoothPath* secret = activeSecretPath.get();
        if (secret == nullptr) return false;
        pos = Project(*secret, p, t);
        heading = frozenHeading;
        return true;
    }
    case TrackingState::SecretToMainBlend: break;
    }
    pos = glm::vec3(0.0f);
    heading = glm::vec3(0.0f);
    return true;
}

void LevelTrackManager::EnableSecretPath(SmoothPath& secretPath) {
    // Setting this first does not disturb the query below, which still reads `path` while the
    // state is MainRoad.
    activeSecretPath = &secretPath;
    glm::vec3 pos(0.0f);
    glm::vec3 heading = frozenHeading;
    // Without a hero to measure at, the heading kept last time is kept again.
    GetPositionAndHeadingForPlayer(pos, heading);
    frozenHeading = heading;
    trackingState = TrackingState::SecretPath;
}

// frozenHeading is left in place, as the fallback for a later entry without a hero.
void LevelTrackManager::DisableSecretPath() { trackingState = TrackingState::MainRoad; }

} // namespace br::game

/*
 * Measures the gap to the target once at creation and reapplies it each late update; without a
 * target either step is skipped, so the object stays put.
 */
#include "course/track/SimpleFollow.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace br::game {

void SimpleFollow::Describe(TypeBuilder<SimpleFollow>& t) { t.Field("followTarget", &SimpleFollow::followTarget); }

void SimpleFollow::OnCreate() {
    if (const GameObject* target = followTarget.get()) offset = transform().position() - target->transform().position();
}

void SimpleFollow::OnLateUpdate() {
    if (const GameObject* target = followTarget.get()) transform().SetPosition(target->transform().position() + offset);
}

} // namespace br::game

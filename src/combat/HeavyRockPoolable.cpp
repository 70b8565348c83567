/*
 * Drops a rock on a point, bursts it there and keeps it out of the pool until the blast has
 * played. One routine carries the fall, the burst and the wait, so stopping dropRoutine ends
 * whichever is under way. MakeAttack adds the random turn and leaves the rest to Drop.
 */
#include "combat/HeavyRockPoolable.h"

#include "audio/SoundManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "units/UnitCore.h"
#include "units/UnitSensor.h"

namespace br::game {

void HeavyRockPoolable::OnCreate() {
    StandardPoolable::OnCreate();
    attackSensor = GetComponentInChildren<UnitSensor>(true);
}

void HeavyRockPoolable::OnPoolLeave() {
    if (GameObject* m = mesh.get()) m->SetActive(true);
}

void HeavyRockPoolable::OnPoolReturn() {
    dropRoutine.Stop();
    dropRoutine = {};
}

void HeavyRockPoolable::MakeAttack(const glm::vec3& pos) {
    if (GameObject* m = mesh.get()) m->transform().SetRotation(world().random().Rotation());
    Drop(pos);
}

void HeavyRockPoolable::Drop(const glm::vec3& pos) {
    // Placed before the routine starts, since its first step runs at once and measures from here.
    transform().SetPosition(pos + glm::vec3(0.0f, kDropHeight, 0.0f));
    dropRoutine.Stop();
    dropRoutine = StartRoutine(DropRoutine(pos));
}

Routine HeavyRockPoolable::DropRoutine(glm::vec3 pos) {
    Transform& t = transform();
    while (glm::distance(t.position(), pos) > kLandDistance) {
        const glm::vec3 to = pos - t.position();
        const float step = time().deltaTime * speed;
        const float left = glm::length(to);
        // A step that would reach or pass the point lands exactly on it: with 0.3 left and a step
        // of 0.5 the rock goes to pos. The division is sound because the loop runs only while more
        // than kLandDistance is left.
        t.SetPosition(step >= left ? pos : t.position() + to * (step / left));
        co_await NextFrame{};
    }
    Burst();
    co_await WaitSeconds{kBlastLinger};
    dropRoutine = {};
    Dispose();
}

void HeavyRockPoolable::Burst() {
    if (UnitSensor* sensor = attackSensor.get()) {
        // The blast may kill; the list is the sensor's own and nothing here senses again.
        for (UnitCore* unit : sensor->Sense()) unit->Damage(damage);
    }
    if (ParticleSystem* effect = attackEffect.get()) effect->Play(true);
    // Only the mesh is hidden; the rock itself must stay active for its routine to finish the
    // wait.
    if (GameObject* m = mesh.get()) m->SetActive(false);
    if (SoundManager* sound = SoundManager::instance(world())) sound->PlaySound(explosionSound, 1.0f);
}

} // namespace br::game

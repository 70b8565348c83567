#include "platform/camera/Impulse.h"

#include "platform/core/SystemLookup.h"
#include "platform/core/World.h"

#include <cmath>
#include <numbers>

namespace br {

void ImpulseSource::Describe(TypeBuilder<ImpulseSource>& t) {
    t.Field("defaultVelocity", &ImpulseSource::defaultVelocity);
    t.Field("amplitude", &ImpulseSource::amplitude).Range(0.0, 100.0);
    t.Field("duration", &ImpulseSource::duration).Range(0.01, 60.0);
    t.Field("frequency", &ImpulseSource::frequency).Range(0.01, 200.0);
}

void ImpulseSource::OnCreate() {
    // Only to say, once, that shakes will go nowhere: a shake looks the system up itself, so that a
    // source on an object that has never been active shakes the camera all the same.
    FindSystem<CameraSystem>(*this);
}

void ImpulseSource::GenerateImpulse(float force) { GenerateImpulseWithVelocity(defaultVelocity * force); }

void ImpulseSource::GenerateImpulseWithVelocity(const glm::vec3& velocity) {
    auto* system = world().service<CameraSystem>();
    if (!system) return;
    CameraImpulse impulse;
    impulse.velocity = velocity;
    impulse.startTime = world().time().time;
    impulse.duration = duration;
    impulse.frequency = frequency;
    impulse.amplitude = amplitude;
    system->AddImpulse(impulse);
}

void ImpulseListener::Describe(TypeBuilder<ImpulseListener>& t) { t.Field("gain", &ImpulseListener::gain).Range(0.0, 100.0); }

glm::vec3 ImpulseListener::Signal(const CameraImpulse& impulse, float elapsed) {
    if (elapsed < 0.0f || elapsed >= impulse.duration) return glm::vec3(0.0f);
    // A kick along the velocity that swings back and forth, its envelope falling to 0 at the end.
    const float u = elapsed / impulse.duration;
    const float envelope = (1.0f - u) * (1.0f - u);
    const float swing = std::sin(2.0f * std::numbers::pi_v<float> * impulse.frequency * elapsed);
    return impulse.velocity * (impulse.amplitude * envelope * swing);
}

glm::vec3 ImpulseListener::Displacement(const CameraSystem& system, double now) const {
    glm::vec3 sum{0.0f};
    for (const CameraImpulse& i : system.impulses()) sum += Signal(i, static_cast<float>(now - i.startTime));
    return sum * gain;
}

} // namespace br

/*
 * Swings an object about its starting rotation by a sum of two sines of game time, offset by a
 * phase from its position.
 */
#include "platform/fx/Sway.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

#include <cmath>

namespace br {

void Sway::Describe(TypeBuilder<Sway>& t) {
    t.Field("axis", &Sway::axis);
    t.Field("amplitude", &Sway::amplitude).Range(0.0, 90.0);
    t.Field("speed", &Sway::speed).Range(0.0, 100.0);
}

void Sway::OnStart() {
    rest_ = transform().localRotation;
    const glm::vec3 p = transform().position();
    // Neighbours one unit apart along x differ by 0.73 radians.
    phase_ = std::fmod(0.73f * p.x + 1.31f * p.z, 6.2831853f);
}

float Sway::AngleAt(double t) const {
    // A second, faster wave a third as strong keeps the motion from reading as a metronome.
    const float a = static_cast<float>(t) * speed + phase_;
    // The weights add up to 1, so the angle stays within amplitude.
    return amplitude * (0.75f * std::sin(a) + 0.25f * std::sin(2.3f * a + 0.7f));
}

void Sway::OnUpdate() {
    const float len = glm::length(axis);
    if (len < 1e-6f) return;
    // Built from rest_ each time, so no error accumulates.
    transform().localRotation = rest_ * glm::angleAxis(glm::radians(AngleAt(world().time().time)), axis / len);
}

} // namespace br

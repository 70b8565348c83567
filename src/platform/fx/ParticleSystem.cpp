/*
 * Runs particle emitters: each step ages and moves the live particles, then walks the emission
 * clock over the time that passed and spawns what has come due. The public calls change only
 * flags, clocks and the particle list; Simulate does the work and is the one place that raises
 * StoppedEvent. Two flags carry the state: emitting_ says new particles may still come, running_
 * stays set until emission is over and the list is empty. OnCreate must come first, since it finds
 * the FxSystem and seeds the random sequence that all emission draws from.
 */
#include "platform/fx/ParticleSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/SystemLookup.h"
#include "platform/core/World.h"
#include "platform/fx/FxSystem.h"

#include <algorithm>
#include <cmath>

namespace br {

namespace {
// Cycles of a looping system walked in one step at most; a frame longer than that many cycles
// (a debugger pause) just emits less.
constexpr int kMaxCyclesPerStep = 16;
} // namespace

void ParticleBurst::Describe(TypeBuilder<ParticleBurst>& t) {
    t.Field("time", &ParticleBurst::time).Range(0.0, 3600.0);
    t.Field("count", &ParticleBurst::count).Range(0, 10000);
}

void ColourKey::Describe(TypeBuilder<ColourKey>& t) {
    t.Field("time", &ColourKey::time).Range(0.0, 1.0);
    t.Field("color", &ColourKey::color);
}

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
    // The lower bound stays above zero because a zero-length cycle would use up no time in
    // Simulate's cycle walk.
    t.Field("duration", &ParticleSystem::duration).Range(0.001, 3600.0);
    t.Field("looping", &ParticleSystem::looping);
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Field("startDelay", &ParticleSystem::startDelay).Range(0.0, 3600.0);
    t.Field("startLifetime", &ParticleSystem::startLifetime).Range(0.001, 3600.0);
    t.Field("startSpeed", &ParticleSystem::startSpeed);
    t.Field("startSize", &ParticleSystem::startSize).Range(0.0, 1000.0);
    t.Field("startColor", &ParticleSystem::startColor);
    t.Field("emissionRate", &ParticleSystem::emissionRate).Range(0.0, 100000.0);
    t.Field("bursts", &ParticleSystem::bursts);
    // Same bounds as the clamp in OnCreate, so the two need changing together.
    t.Field("maxParticles", &ParticleSystem::maxParticles).Range(1, 10000);
    t.Field("shape", &ParticleSystem::shape);
    t.Field("shapeRadius", &ParticleSystem::shapeRadius).Range(0.0, 1000.0);
    t.Field("shapeAngle", &ParticleSystem::shapeAngle).Range(0.0, 90.0);
    t.Field("boxSize", &ParticleSystem::boxSize).Range(0.0, 1000.0);
    t.Field("gravity", &ParticleSystem::gravity);
    t.Field("colourOverLife", &ParticleSystem::colourOverLife);
    t.Field("seed", &ParticleSystem::seed);
}

void ParticleSystem::OnCreate() {
    // A copy starts idle, whatever the original was doing.
    particles_.clear();
    // Reserving the full cap up front means Emit's push_back does not reallocate in play, as long
    // as maxParticles is not raised later.
    particles_.reserve(static_cast<std::size_t>(std::clamp(maxParticles, 1, 10000)));
    children_.clear();
    childrenGathered_ = false;
    running_ = emitting_ = false;
    registered_ = false;
    time_ = delayLeft_ = 0.0f;
    emittedInCycle_ = 0;
    system_ = FindSystem<FxSystem>(*this);
    if (system_) system_->MakeRoomFor(*this);
    // An authored seed wins and gives the same effect each time; otherwise the FxSystem hands one
    // out, and without a system the object's id index is mixed into one.
    rng_ = seed != 0 ? seed : system_ ? system_->NextSeed() : 0x9E3779B9u ^ (id().index * 2654435761u);
    // Xorshift maps zero to zero, so a zero state would make Next01 return 0 for good and leave
    // the rejection loop in Emit spinning forever.
    if (rng_ == 0) rng_ = 1;
}

void ParticleSystem::OnEnable() {
    if (!registered_ && system_) {
        system_->Add(*this);
        registered_ = true;
    }
    if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
    if (registered_) {
        system_->Remove(*this);
        registered_ = false;
    }
    // With running_ dropped here as well, Simulate has nothing to report, so no StoppedEvent
    // follows.
    particles_.clear();
    running_ = emitting_ = false;
}

void ParticleSystem::GatherChildren() {
    // Content builds whole trees before their creation hooks; code may add children later, so
    // the list is made on first use rather than on creation.
    childrenGathered_ = true;
    std::vector<ParticleSystem*> found;
    gameObject().GetComponentsInChildren(found, true);
    // The search also yields this system, which is skipped because Play, Stop and Clear handle it
    // themselves before walking the list.
    for (ParticleSystem* p : found)
        if (p != this) children_.emplace_back(p);
}

void ParticleSystem::Play(bool withChildren) {
    PlaySelf();
    if (!withChildren) return;
    if (!childrenGathered_) GatherChildren();
    // A reference that no longer resolves is passed over. The rest get PlaySelf, not Play, so
    // their own child lists are not walked.
    for (auto& c : children_)
        if (ParticleSystem* p = c.get()) p->PlaySelf();
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    StopSelf(behavior);
    if (!withChildren) return;
    if (!childrenGathered_) GatherChildren();
    for (auto& c : children_)
        if (ParticleSystem* p = c.get()) p->StopSelf(behavior);
}

// Leaves running_ and emitting_ alone: an emitting system carries on, and one that was only
// playing out is found empty by its next Simulate, which raises StoppedEvent.
void ParticleSystem::Clear(bool withChildren) {
    particles_.clear();
    if (!withChildren) return;
    if (!childrenGathered_) GatherChildren();
    for (auto& c : children_)
        if (ParticleSystem* p = c.get()) p->particles_.clear();
}

// A system that has stopped emitting but still has live particles may start again: the clock
// restarts and the old particles stay.
void ParticleSystem::PlaySelf() {
    if (!isActiveAndEnabled() || emitting_) return;
    emitting_ = true;
    running_ = true;
    time_ = 0.0f;
    delayLeft_ = startDelay;
    emittedInCycle_ = 0;
}

// running_ is kept even when the particles go, so that the next Simulate still sees a run to
// finish and raises StoppedEvent.
void ParticleSystem::StopSelf(StopBehavior behavior) {
    emitting_ = false;
    if (behavior == StopBehavior::StopEmittingAndClear) particles_.clear();
}

float ParticleSystem::Next01() {
    // xorshift32: each system draws from its own sequence, so effects never disturb the game's
    // random source and runs replay the same.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result lies in [0, 1): the largest is 16777215 /
    // 16777216, never 1.
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Emit(int count) {
    // Capping the live count before subtracting keeps the unsigned result from wrapping if
    // maxParticles was lowered below it. With a cap of 100, 95 alive and a count of 10, room is 5
    // and the other 5 are dropped, not postponed.
    const std::size_t room = static_cast<std::size_t>(std::max(1, maxParticles)) - std::min(particles_.size(), static_cast<std::size_t>(std::max(1, maxParticles)));
    const std::size_t n = std::min(room, static_cast<std::size_t>(std::max(0, count)));
    for (std::size_t i = 0; i < n; ++i) {
        glm::vec3 offset{0.0f};
        glm::vec3 dir{0.0f, 0.0f, 1.0f};
        // Draws points in the cube [-1, 1) and retries those outside the unit ball, which gives an
        // even spread; about half are accepted, so the number of random draws varies per particle.
        auto inBall = [&] {
            glm::vec3 v;
            do v = glm::vec3(Next01(), Next01(), Next01()) * 2.0f - 1.0f;
            while (glm::dot(v, v) > 1.0f);
            return v;
        };
        switch (shape) {
        case ParticleShape::Point: {
            const glm::vec3 v = inBall();
            // Normalizing a vector of almost no length would give NaN, so such a draw goes
            // straight ahead instead.
            dir = glm::dot(v, v) > 1e-8f ? glm::normalize(v) : glm::vec3(0, 0, 1);
            break;
        }
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere: {
            glm::vec3 v = inBall();
            if (shape == ParticleShape::Hemisphere) v.z = std::abs(v.z);
            offset = v * shapeRadius;
            dir = glm::dot(v, v) > 1e-8f ? glm::normalize(v) : glm::vec3(0, 0, 1);
            break;
        }
        case ParticleShape::Cone: {
            glm::vec3 v = inBall();
            v.z = 0.0f;
            offset = v * shapeRadius;
            // Tilt grows with distance from the axis: at 25 degrees the tangent is about 0.47, so
            // a particle at the centre flies straight and one at the rim leaves at 25 degrees. The
            // cap at 89 avoids the huge tangent near 90.
            const float spread = std::tan(glm::radians(std::min(shapeAngle, 89.0f)));
            dir = glm::normalize(glm::vec3(v.x * spread, v.y * spread, 1.0f));
            break;
        }
        case ParticleShape::Box:
            // Centred on the emitter, half of boxSize to either side; dir keeps its default, so
            // the whole box emits along local +z.
            offset = (glm::vec3(Next01(), Next01(), Next01()) - 0.5f) * boxSize;
            break;
        }
        Particle p;
        // Position and velocity are turned into world space once, at birth, so moving the emitter
        // later does not drag live particles along. The order of the draws below is part of what a
        // seed reproduces.
        p.position = emitOrigin_ + emitRotation_ * offset;
        p.velocity = emitRotation_ * dir * Between(startSpeed);
        p.lifetime = std::max(1e-3f, Between(startLifetime));
        p.size = Between(startSize);
        particles_.push_back(p);
    }
}

// With a rate of 10, a span ending at 0.25 s has 2 due and emits 2; the next, ending at 0.5 s, has
// 5 due and emits 3. The small addend keeps a product that rounds just under a whole number from
// losing a particle.
void ParticleSystem::EmitCycleSpan(float from, float to) {
    // Counted from the cycle start, not summed per frame: the same particles whatever the frames.
    const int due = static_cast<int>(std::floor(emissionRate * to + 1e-4f));
    int total = std::max(0, due - emittedInCycle_);
    emittedInCycle_ = std::max(emittedInCycle_, due);
    // The span is half-open, so a burst on the border of two spans fires in the later one only.
    for (const ParticleBurst& b : bursts)
        if (b.time >= from && b.time < to) total += b.count;
    Emit(total);
}

void ParticleSystem::Simulate(float deltaTime) {
    if (!running_ || deltaTime <= 0.0f) {
        if (running_ && !emitting_ && particles_.empty()) {
            // Cleared before the event, so a handler that calls Play starts a run that nothing
            // here overwrites.
            running_ = false;
            StoppedEvent.Raise(*this);
        }
        return;
    }
    // Age and move what is alive; dead particles leave (order does not matter).
    const glm::vec3 fall{0.0f, -gravity * deltaTime, 0.0f};
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += deltaTime;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, since the one moved in has not had
            // its step yet.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += fall;
        p.position += p.velocity * deltaTime;
        ++i;
    }
    // Emission follows ageing, so expired particles have already made room under the cap and new
    // ones start at age 0, first moving in the next step.
    if (emitting_) {
        emitOrigin_ = transform().position();
        emitRotation_ = transform().rotation();
        float left = deltaTime;
        // The delay may end inside a step: with 0.03 s left and a step of 0.05 s, the remaining
        // 0.02 s goes to emission. It is spent once per Play, not once per cycle.
        if (delayLeft_ > 0.0f) {
            const float used = std::min(delayLeft_, left);
            delayLeft_ -= used;
            left -= used;
        }
        // Splits the step at cycle ends. With a duration of 1, time_ at 0.9 and 0.25 s left, a
        // looping system emits for 0.9 to 1, then for 0 to 0.15 of the next cycle.
        for (int cycle = 0; left > 0.0f && emitting_ && cycle < kMaxCyclesPerStep;) {
            const float remaining = duration - time_;
            const bool endsCycle = left >= remaining;
            const float span = endsCycle ? remaining : left;
            EmitCycleSpan(time_, time_ + span);
            time_ = endsCycle ? duration : time_ + span;
            left -= span;
            if (endsCycle) {
                ++cycle;
                emittedInCycle_ = 0;
                if (looping) time_ = 0.0f;
                else emitting_ = false;
            }
        }
    }
    if (!emitting_ && particles_.empty()) {
        running_ = false;
        StoppedEvent.Raise(*this);
    }
}

// Expects the keys in ascending time. Before the first key and after the last the end colours
// hold; between keys it blends, so with keys at 0 and 0.5 an age fraction of 0.25 gives an even
// mix. Two keys at the same time make a hard step.
glm::vec4 ParticleSystem::ColorOf(const Particle& p) const {
    if (colourOverLife.empty()) return startColor;
    const float u = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    const ColourKey* prev = &colourOverLife.front();
    if (u <= prev->time) return startColor * prev->color;
    for (const ColourKey& k : colourOverLife) {
        if (u <= k.time) {
            const float span = k.time - prev->time;
            const float f = span > 0.0f ? (u - prev->time) / span : 1.0f;
            return startColor * (prev->color + (k.color - prev->color) * f);
        }
        prev = &k;
    }
    return startColor * colourOverLife.back().color;
}

} // namespace br

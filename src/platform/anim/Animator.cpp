/*
 * Plays an AnimatorController on an object: a step advances the layers' clips, fires the events
 * they pass, takes at most one transition per layer and writes the blended pose to the child
 * objects. Game code steers the transitions through parameters, kept in arrays that share the
 * controller's parameter index. Clip events run game code in the middle of a step, and that code
 * may swap the controller, so each reset raises generation_ and the stepping code compares it
 * afterwards. Sync has to come before those indices are used, and Bind before parts and receivers
 * are.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/AnimationEvents.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Logger.h"
#include "platform/core/SystemLookup.h"
#include "platform/core/World.h"
#include "platform/math/MathUtil.h"

#include <algorithm>

namespace br {

namespace {
// More passes than this in one frame means a clip far shorter than the frame; later passes would
// only repeat the same events, so they are dropped rather than stalling the frame.
constexpr int kMaxPassesPerStep = 64;
} // namespace

bool FieldCodec<AnimatorControllerRef>::Load(AnimatorControllerRef& v, const nlohmann::json& j, LoadContext& ctx) {
    // Starts from null, so a refused reference leaves no earlier controller in place.
    v.ref = nullptr;
    // The callback below keeps this address and can run after Load has returned, so v must stay
    // where it is until the references are bound.
    AnimatorControllerRef* target = &v;
    // Named as the controllers kind is, so the loader tells a controller refused for its clip
    // events (the reason in `why`) from an asset of another kind.
    static const std::string what = "controller";
    return codec::ReadRef(j, ctx, false, what, [target](Object& found, std::string& why) {
        auto* c = dynamic_cast<AnimatorController*>(&found);
        if (!c) {
            why = "it is not a controller";
            return false;
        }
        // Bound once the whole file is built, so the animator sits on its object among its relays.
        if (target->owner) {
            const std::vector<std::string> missing = UnreceivedAnimationEvents(*c, target->owner->gameObject());
            if (!missing.empty()) {
                why = "no relay on object '" + target->owner->gameObject().name + "' receives the clip event";
                if (missing.size() > 1) why += "s";
                // With Open and Shut missing, the reason ends in: receives the clip events "Open",
                // "Shut".
                for (std::size_t i = 0; i < missing.size(); ++i) why += (i ? ", \"" : " \"") + missing[i] + "\"";
                return false;
            }
        }
        target->ref = c;
        return true;
    });
}

void Animator::Describe(TypeBuilder<Animator>& t) { t.Field("controller", &Animator::controller_); }

// Setting the controller that is already in use also starts it over, since the reset is
// unconditional.
void Animator::SetController(AnimatorController* controller) {
    controller_.ref = controller;
    ResetState();
}

// Catches a controller reference that changed without SetController, or a layer count that no
// longer matches. The setters call it first so that their index fits the arrays. The const getters
// cannot reset anything, so they test current() and return a neutral value instead.
void Animator::Sync() {
    if (controller_.ref.get() != active_ || (active_ && layers_.size() != active_->layers.size())) ResetState();
}

// Drops all playback state and rebuilds it from the controller's defaults. The raised generation_
// tells a Step or FireEvents further up the call stack that the layers it was working on are gone.
void Animator::ResetState() {
    ++generation_;
    active_ = controller_.ref.get();
    floats_.clear();
    flags_.clear();
    consumed_.clear();
    layers_.clear();
    bound_ = false;
    if (!active_) return;
    for (const AnimatorParameter& p : active_->parameters) {
        // Every parameter gets an entry in both arrays whatever its type, so that one index serves
        // floats_, flags_ and consumed_.
        floats_.push_back(p.defaultFloat);
        flags_.push_back(p.defaultBool ? 1 : 0);
    }
    consumed_.assign(active_->parameters.size(), 0);
    for (std::size_t i = 0; i < active_->layers.size(); ++i) {
        const AnimatorLayerDef& def = active_->layers[i];
        LayerState l;
        // The base layer has full weight whatever its definition says. A layer without states gets
        // state -1, which stepping, posing and the getters skip.
        l.weight = i == 0 ? 1.0f : def.defaultWeight;
        l.state = def.states.empty() ? -1 : def.defaultState;
        layers_.push_back(l);
    }
}

void Animator::OnCreate() {
    system_ = FindSystem<AnimationSystem>(*this);
    // A copy of a template (or of a live animator) starts over from the controller's defaults.
    ResetState();
}

// registered_ keeps Add and Remove paired: without a system nothing is added, and then OnDisable
// has nothing to remove.
void Animator::OnEnable() {
    if (!registered_ && system_) {
        system_->Add(*this);
        registered_ = true;
    }
}

void Animator::OnDisable() {
    if (registered_) {
        system_->Remove(*this);
        registered_ = false;
    }
}

// --- Parameters -------------------------------------------------------------------------------------

void Animator::SetTrigger(int hash) {
    Sync();
    if (!active_) return;
    // An unknown hash gives a negative index, and the call is then ignored, as it is for a
    // parameter of another type. A trigger set here stays set across frames until a transition
    // uses it, ResetTrigger clears it or the animator is reset.
    const int p = active_->FindParameter(hash);
    if (p >= 0 && active_->parameters[static_cast<std::size_t>(p)].type == AnimatorParameterType::Trigger)
        flags_[static_cast<std::size_t>(p)] = 1;
}

void Animator::ResetTrigger(int hash) {
    Sync();
    if (!active_) return;
    const int p = active_->FindParameter(hash);
    if (p >= 0 && active_->parameters[static_cast<std::size_t>(p)].type == AnimatorParameterType::Trigger)
        flags_[static_cast<std::size_t>(p)] = 0;
}

bool Animator::IsTriggerSet(int hash) const {
    if (!current()) return false;
    const int p = active_->FindParameter(hash);
    return p >= 0 && active_->parameters[static_cast<std::size_t>(p)].type == AnimatorParameterType::Trigger &&
           flags_[static_cast<std::size_t>(p)] != 0;
}

void Animator::SetFloat(int hash, float value) {
    Sync();
    if (!active_) return;
    const int p = active_->FindParameter(hash);
    if (p >= 0 && active_->parameters[static_cast<std::size_t>(p)].type == AnimatorParameterType::Float)
        floats_[static_cast<std::size_t>(p)] = value;
}

float Animator::GetFloat(int hash) const {
    if (!current()) return 0.0f;
    const int p = active_->FindParameter(hash);
    // The type is not checked here: a bool or trigger reads back its defaultFloat, which SetFloat
    // never changes.
    return p >= 0 ? floats_[static_cast<std::size_t>(p)] : 0.0f;
}

void Animator::SetBool(int hash, bool value) {
    Sync();
    if (!active_) return;
    const int p = active_->FindParameter(hash);
    // Bools and triggers share flags_, so the type check is what keeps SetBool from raising a
    // trigger.
    if (p >= 0 && active_->parameters[static_cast<std::size_t>(p)].type == AnimatorParameterType::Bool)
        flags_[static_cast<std::size_t>(p)] = value ? 1 : 0;
}

bool Animator::GetBool(int hash) const {
    if (!current()) return false;
    const int p = active_->FindParameter(hash);
    return p >= 0 && active_->parameters[static_cast<std::size_t>(p)].type == AnimatorParameterType::Bool &&
           flags_[static_cast<std::size_t>(p)] != 0;
}

// --- Layers -----------------------------------------------------------------------------------------

void Animator::SetLayerWeight(int layer, float weight) {
    Sync();
    // Layer 0 is refused because it is posed at full weight in any case. Other weights are
    // clamped, so 1.5 is stored as 1.
    if (layer <= 0 || layer >= layerCount()) return;
    layers_[static_cast<std::size_t>(layer)].weight = math::Clamp01(weight);
}

float Animator::GetLayerWeight(int layer) const {
    if (!current() || layer < 0 || layer >= layerCount()) return 0.0f;
    return layers_[static_cast<std::size_t>(layer)].weight;
}

const std::string& Animator::currentStateName(int layer) const {
    // Static, so that a reference can be returned even when there is no state to name.
    static const std::string none;
    if (!current() || layer < 0 || layer >= layerCount()) return none;
    const LayerState& l = layers_[static_cast<std::size_t>(layer)];
    if (l.state < 0) return none;
    return active_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(l.state)].name;
}

float Animator::normalizedTime(int layer) const {
    if (!current() || layer < 0 || layer >= layerCount()) return 0.0f;
    const LayerState& l = layers_[static_cast<std::size_t>(layer)];
    if (l.state < 0) return 0.0f;
    const auto& state = active_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(l.state)];
    const AnimationClip& clip = active_->clips[static_cast<std::size_t>(state.clip)];
    // Whole passes plus the fraction of the current one: 2 passes and 0.5 s into a 2 s clip give 2
    // + 0.25 = 2.25. A clip that does not loop adds no passes and so stops at 1.
    return static_cast<float>(l.passes) + l.time / clip.length;
}

// --- Binding ----------------------------------------------------------------------------------------

void Animator::Rebind() { bound_ = false; }

// Resolves names once, so that stepping needs only indices: parts_ and pose_ run parallel to
// bindingPaths, and receivers_ to eventNames.
void Animator::Bind() {
    bound_ = true;
    parts_.clear();
    pose_.clear();
    receivers_.clear();
    if (!active_) return;
    Transform& root = transform();
    for (const std::string& path : active_->bindingPaths) {
        Transform* part = path.empty() ? &root : root.Find(path);
        if (!part) Logger::Log("Animator on " + gameObject().name + ": no part \"" + path + "\"", LogLevel::Warning);
        // A missing part still takes a slot, as the binding indices of later curves would
        // otherwise point at the wrong parts.
        parts_.emplace_back(part ? &part->gameObject() : nullptr);
    }
    pose_.resize(parts_.size());
    const auto& registry = AnimationEventRegistry::Get();
    receivers_.resize(active_->eventNames.size());
    for (std::size_t e = 0; e < active_->eventNames.size(); ++e) {
        // Receivers are kept in component order, which is the order FireEvents calls them in. The
        // handler pointers can be stored because the registry never replaces a table once it is
        // added.
        for (const auto& c : gameObject().components())
            if (const AnimationEventHandler* h = registry.Find(c->typeName(), active_->eventNames[e]))
                receivers_[e].push_back({Ref<Component>(c.get()), h});
        if (receivers_[e].empty())
            Logger::Log("Animator on " + gameObject().name + ": nothing receives \"" + active_->eventNames[e] + "\"",
                        LogLevel::Error);
    }
}

// --- Stepping ---------------------------------------------------------------------------------------

void Animator::Step(float deltaTime) {
    Sync();
    if (!active_ || layers_.empty()) return;
    if (!bound_) Bind();
    const std::uint32_t generation = generation_;
    bool completed = true;
    // Each layer takes its transition right after advancing. Once an event stops the step, the
    // layers after it neither advance nor change state in this frame.
    for (std::size_t i = 0; i < layers_.size() && completed; ++i) {
        completed = AdvanceLayer(i, deltaTime);
        if (completed) TakeTransitions(i);
    }
    if (generation != generation_) return; // a handler gave this animator another controller
    // Used triggers are cleared only after the layers have run, so one trigger can move several
    // layers in the same frame. This also happens when an event stopped the step, so a trigger
    // already used does not fire a second transition next frame.
    for (std::size_t p = 0; p < consumed_.size(); ++p)
        if (consumed_[p]) {
            consumed_[p] = 0;
            flags_[p] = 0;
        }
    // Stopped by one of its own events (the boss freezes its pose): the pose stays as it was.
    if (completed) ApplyPose();
}

// Moves one layer's clip forward and fires the events it passes; false means a handler stopped the
// step. The reference l points into layers_, which a reset clears, so l must not be touched after
// FireEvents has returned false.
bool Animator::AdvanceLayer(std::size_t layerIndex, float deltaTime) {
    LayerState& l = layers_[layerIndex];
    if (l.state < 0) return true;
    const auto& state = active_->layers[layerIndex].states[static_cast<std::size_t>(l.state)];
    const AnimationClip& clip = active_->clips[static_cast<std::size_t>(state.clip)];
    const float advance = deltaTime * state.speed;
    // A frame without progress leaves atPassStart set, so a pause right after entering a state
    // does not lose the event at time 0.
    if (advance <= 0.0f) return true;
    // An upper layer at weight 0 keeps its time running but fires no events.
    const bool fire = layerIndex == 0 || l.weight > 0.0f;
    const float length = clip.length;
    if (!clip.loop) {
        if (l.time >= length) return true; // played out: holds its last pose
        const float from = l.time;
        const bool atStart = l.atPassStart;
        // Stored before the handlers run, so they see the time this frame ends at and nothing is
        // left to write after a reset. At 0.9 of a 1 s clip, an advance of 0.3 stops at 1.
        l.time = std::min(from + advance, length);
        l.atPassStart = false;
        return !fire || FireEvents(clip, from, l.time, atStart);
    }
    // For a 1 s clip at 0.8 with an advance of 0.5, the first round fires the events after 0.8 up
    // to 1, the second those from 0 to 0.3, and the layer ends at 0.3 with one more pass.
    float from = l.time;
    float to = from + advance;
    bool atStart = l.atPassStart;
    l.atPassStart = false;
    for (int pass = 0;; ++pass) {
        // Landing exactly on the end completes the pass: the next round then covers time 0 alone,
        // so an event there fires in this frame and is skipped in the next.
        const bool completes = to >= length;
        if (fire && !FireEvents(clip, from, std::min(to, length), atStart)) return false;
        if (!completes) break;
        // The frame that ends a pass also begins the next one.
        to -= length;
        from = 0.0f;
        atStart = true;
        ++l.passes;
        // A 0.01 s clip advanced by 1 s has about 0.36 s left after 64 passes. The remainder is
        // cut to less than one length, and the dropped passes are not counted.
        if (pass + 1 >= kMaxPassesPerStep) {
            to = std::fmod(to, length);
            break;
        }
    }
    l.time = to;
    return true;
}

bool Animator::FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom) {
    // Events in (from, to], and at `from` itself when a pass begins there: consecutive frames meet
    // without overlapping, an event on a frame's end fires in that frame, and one at 0 fires once
    // per pass.
    const std::uint32_t generation = generation_;
    // Relies on the events being sorted by time. Several may share the time `from`, so the loop
    // tests each one instead of skipping a single entry.
    auto it = std::lower_bound(clip.events.begin(), clip.events.end(), from,
                               [](const ClipEvent& e, float t) { return e.time < t; });
    for (; it != clip.events.end() && it->time <= to; ++it) {
        if (it->time == from && !includeFrom) continue;
        // Indexed, not iterated: a handler may rebind this animator.
        const std::size_t index = static_cast<std::size_t>(it->eventIndex);
        for (std::size_t r = 0; r < receivers_[index].size(); ++r) {
            // A copy, so the target and handler stay usable if receivers_ is rebuilt during the
            // call.
            const Receiver receiver = receivers_[index][r];
            if (Component* target = receiver.target.get(); target && target->isActiveAndEnabled())
                (*receiver.handler)(*target);
            // A handler may have replaced the controller, which makes receivers_ and the clip
            // stale, or disabled this animator. The false passes through AdvanceLayer to Step,
            // which then writes no pose.
            if (generation != generation_ || !isActiveAndEnabled()) return false;
        }
    }
    return true;
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    // A transition without conditions passes at once, so its exit time, if it has one, alone
    // decides when it is taken.
    for (const TransitionCondition& c : t.conditions) {
        const std::size_t p = static_cast<std::size_t>(c.parameter);
        switch (c.mode) {
        case ConditionMode::If: if (!flags_[p]) return false; break;
        case ConditionMode::IfNot: if (flags_[p]) return false; break;
        // Both comparisons are strict: with a threshold of 0.5, a value of 0.5 satisfies neither
        // Greater nor Less.
        case ConditionMode::Greater: if (!(floats_[p] > c.threshold)) return false; break;
        case ConditionMode::Less: if (!(floats_[p] < c.threshold)) return false; break;
        }
    }
    return true;
}

void Animator::TakeTransitions(std::size_t layerIndex) {
    LayerState& l = layers_[layerIndex];
    if (l.state < 0) return;
    const AnimatorLayerDef& def = active_->layers[layerIndex];
    // The first transition that applies wins, so the order in the controller is the priority.
    for (const AnimatorTransition& t : def.transitions) {
        if (t.from != AnimatorTransition::kAnyState && t.from != l.state) continue;
        // Whole passes count, so an exit time of 1.5 on a looping clip waits for the middle of its
        // second pass.
        if (t.hasExitTime && normalizedTime(static_cast<int>(layerIndex)) < t.exitTime) continue;
        if (!ConditionsHold(t)) continue;
        for (const TransitionCondition& c : t.conditions)
            if (active_->parameters[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
                consumed_[static_cast<std::size_t>(c.parameter)] = 1;
        EnterState(l, t.to);
        return; // one transition per layer and frame
    }
}

// Clearing the passes makes exit times count from this entry, and atPassStart lets the next
// advance fire an event at time 0. There is no cross-fade: a completed step shows the new clip's
// first pose in the same frame.
void Animator::EnterState(LayerState& layer, int state) {
    layer.state = state;
    layer.time = 0.0f;
    layer.passes = 0;
    layer.atPassStart = true;
}

void Animator::ApplyPose() {
    // pose_ is reused between frames, so without this the layers would blend over last frame's
    // values.
    for (PosePart& p : pose_) p.hasPosition = p.hasRotation = p.hasScale = false;
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const LayerState& l = layers_[i];
        const float w = i == 0 ? 1.0f : l.weight;
        if (l.state < 0 || w <= 0.0f) continue;
        const auto& state = active_->layers[i].states[static_cast<std::size_t>(l.state)];
        const AnimationClip& clip = active_->clips[static_cast<std::size_t>(state.clip)];
        for (const ClipCurve& curve : clip.curves) {
            const std::size_t b = static_cast<std::size_t>(curve.binding);
            // Null where Bind found no such part; the clip's other curves still play.
            GameObject* part = parts_[b].get();
            if (!part) continue;
            PosePart& p = pose_[b];
            const Transform& t = part->transform();
            // A later layer blends over what the layers below posed, or over the part's own pose
            // where they left it alone.
            if (!curve.position.empty()) {
                const glm::vec3 v = AnimationClip::Sample(curve.position, l.time);
                const glm::vec3 base = p.hasPosition ? p.position : t.localPosition;
                // If the layer below put x at 2 and this clip says 6, a weight of 0.25 gives 2 + 4
                // * 0.25 = 3. At full weight the clip's value simply replaces the base.
                p.position = w >= 1.0f ? v : base + (v - base) * w;
                p.hasPosition = true;
            }
            if (!curve.rotation.empty()) {
                const glm::quat v = AnimationClip::Sample(curve.rotation, l.time);
                const glm::quat base = p.hasRotation ? p.rotation : t.localRotation;
                p.rotation = w >= 1.0f ? v : math::Slerp(base, v, w);
                p.hasRotation = true;
            }
            if (!curve.scale.empty()) {
                const glm::vec3 v = AnimationClip::Sample(curve.scale, l.time);
                const glm::vec3 base = p.hasScale ? p.scale : t.localScale;
                p.scale = w >= 1.0f ? v : base + (v - base) * w;
                p.hasScale = true;
            }
        }
    }
    for (std::size_t b = 0; b < pose_.size(); ++b) {
        GameObject* part = parts_[b].get();
        if (!part) continue;
        const PosePart& p = pose_[b];
        Transform& t = part->transform();
        // Only channels that a clip keyed are written, so a clip with rotation keys alone leaves
        // the part's position and scale to other code.
        if (p.hasPosition) t.localPosition = p.position;
        if (p.hasRotation) t.localRotation = p.rotation;
        if (p.hasScale) t.localScale = p.scale;
    }
}

} // namespace br

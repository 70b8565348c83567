#pragma once
// Animator: plays an animator controller on its scene object's rig.
//
// Each frame (FramePhase::Animation, through AnimationSystem) every layer advances its state's clip
// by the scaled delta times the state speed, calls the clip events it passed, then takes the first
// transition whose conditions hold; finally the layers' poses are written to the rig's parts, the
// first layer at full weight and each later one blended over it by its weight.
//
// - Clip events: an event fires once per pass of its clip, at its time, also when a long frame
//   steps over it (and once per pass when a frame spans several passes of a looping clip). Events
//   fire on every layer whose weight is above 0; one that falls exactly on a frame's end fires in
//   that frame. The receivers are the relays on this object (see
//   AnimationEvents.h), found on the first frame.
// - Triggers stay set until a transition that tests them is taken; setting one twice before that
//   still takes one transition. A trigger taken by a transition is cleared after all layers have
//   stepped, so one "Attack" can start the attack on the base and the torso layer alike.
// - Disabling the animator freezes the pose where it is; parameters and states keep their values.
// - In a world without an AnimationSystem the animator stays inert (platform/core/SystemLookup.h).
#include "platform/anim/AnimationEvents.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

#include <string>
#include <string_view>
#include <vector>

namespace br {

class AnimationSystem;
class Animator;

/// The animator's controller as content writes it: the name of a controller asset. Binding it also
/// checks that every event the controller's clips call has a receiver among the relays on the
/// animator's object, so a clip calling a missing operation is a load error at that field.
struct AnimatorControllerRef {
    Ref<AnimatorController> ref;
    const Animator* owner = nullptr;
};

template <>
struct FieldCodec<AnimatorControllerRef> {
    static bool Load(AnimatorControllerRef& v, const nlohmann::json& j, LoadContext& ctx);
    static void Save(const AnimatorControllerRef& v, nlohmann::json& out, SaveContext& ctx) { ctx.WriteRef(v.ref.get(), out); }
    static std::string TypeName() { return "name of a controller (content/controllers/)"; }
};
template <>
struct RefTraits<AnimatorControllerRef> {
    static void Visit(AnimatorControllerRef& v, RefVisitor& visitor) { visitor.Visit(v.ref); }
};

class Animator : public Behaviour {
    BR_COMPONENT(Animator)
public:
    /// Authored: "controller" (asset name).
    static void Describe(TypeBuilder<Animator>& t);

    Animator() { controller_.owner = this; }
    /// A copy takes the controller only: its state starts over from the controller's defaults.
    Animator(const Animator& other) : Behaviour(other), controller_{other.controller_.ref, this} {}
    Animator& operator=(const Animator&) = delete;

    static constexpr int StringToHash(std::string_view name) { return AnimatorHash(name); }

    /// Replaces the controller; parameters, layer weights and states start from its defaults.
    void SetController(AnimatorController* controller);
    AnimatorController* controller() const { return controller_.ref.get(); }

    // Parameters. A name the controller does not declare (or of another kind) is ignored.
    void SetTrigger(int hash);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int hash);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    bool IsTriggerSet(int hash) const;
    void SetFloat(int hash, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(int hash) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    void SetBool(int hash, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int hash) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }

    // Layers.
    int layerCount() const { return static_cast<int>(layers_.size()); }
    /// Weight in [0, 1] (clamped); the first layer always plays at full weight.
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;
    /// Name of the state a layer is in ("" for a layer that does not exist).
    const std::string& currentStateName(int layer) const;
    bool IsInState(int layer, std::string_view stateName) const { return currentStateName(layer) == stateName; }
    /// Clip lengths played since the layer entered its state (beyond 1 for a looping clip).
    float normalizedTime(int layer) const;

    /// One animation step of `deltaTime` seconds. AnimationSystem calls it; tests may too.
    void Step(float deltaTime);
    /// Finds the rig's parts and the event receivers again (after the hierarchy or relays changed);
    /// takes effect at the next step.
    void Rebind();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct LayerState {
        int state = -1;
        float time = 0.0f;  ///< seconds into the state's clip (looping: within the current pass)
        int passes = 0;     ///< completed passes of a looping clip
        bool atPassStart = true; ///< events at the pass start have yet to fire
        float weight = 1.0f;
    };
    struct PosePart {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        bool hasPosition = false, hasRotation = false, hasScale = false;
    };
    struct Receiver {
        Ref<Component> target;
        const AnimationEventHandler* handler = nullptr;
    };

    /// Starts the state over if the controller changed (or went) since it was built.
    void Sync();
    bool current() const { return active_ != nullptr && controller_.ref.get() == active_; }
    void ResetState();
    void Bind();
    bool AdvanceLayer(std::size_t layer, float deltaTime); ///< false when an event stopped this animator
    bool FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom);
    void TakeTransitions(std::size_t layer);
    bool ConditionsHold(const AnimatorTransition& t) const;
    void EnterState(LayerState& layer, int state);
    void ApplyPose();

    AnimatorControllerRef controller_;
    const AnimatorController* active_ = nullptr; ///< the controller the state below was built for
    std::vector<float> floats_;          ///< by parameter index
    std::vector<std::uint8_t> flags_;    ///< bool and trigger values, by parameter index
    std::vector<std::uint8_t> consumed_; ///< triggers taken by a transition this step
    std::vector<LayerState> layers_;
    std::vector<Ref<GameObject>> parts_; ///< by binding index; empty where the rig lacks the part
    std::vector<PosePart> pose_;         ///< by binding index
    std::vector<std::vector<Receiver>> receivers_; ///< by event index
    std::uint32_t generation_ = 0; ///< bumped whenever the controller's state starts over
    AnimationSystem* system_ = nullptr; ///< found on creation; null: the world has none, so never stepped
    bool bound_ = false;
    bool registered_ = false;
};

} // namespace br

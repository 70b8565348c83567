#pragma once
// Components and behaviours: what scene objects are made of.
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>

namespace br {

class GameObject;
class Transform;
class World;
class RefVisitor;
class TypeInfo;
struct Time;

namespace detail {
template <class M> struct MemberOf;
template <class C> struct MemberOf<void (C::*)()> { using type = C; };
} // namespace detail

/// Declares the boilerplate every concrete component needs: its type name (the name content files
/// use) and a deep copy for Instantiate.
#define BR_COMPONENT(Class)                                                                     \
public:                                                                                          \
    static constexpr const char* kTypeName = #Class;                                             \
    const char* typeName() const override { return kTypeName; }                                  \
    std::unique_ptr<::br::Component> Clone() const override { return std::make_unique<Class>(*this); } \
                                                                                                 \
private:

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    virtual const char* typeName() const = 0;
    virtual std::unique_ptr<Component> Clone() const = 0;
    /// Reports every Ref held by this component so Instantiate can re-point the ones that lead into
    /// the copied tree. The default walks the fields the type declared; override only for state
    /// that is not a declared field.
    virtual void VisitRefs(RefVisitor& visitor);
    /// The registered description of this component's type, or null if it declared none.
    const TypeInfo* typeInfo() const;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;

    /// Whether the component takes part in frame steps (and, for colliders, in the physics world).
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Companion lookup; call these on creation and keep the result (never in per-frame code).
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    // Timers, bound to this behaviour's life.
    /// Runs the routine up to its first wait. On an inactive object nothing starts (empty handle).
    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();
    /// Calls Method (a member of this behaviour's class) after `delay` seconds of game time.
    template <auto Method> void Invoke(std::string name, float delay) {
        using C = typename detail::MemberOf<decltype(Method)>::type;
        ScheduleInvoke(std::move(name), delay, [](Object* o) { (static_cast<C*>(o)->*Method)(); });
    }
    void CancelInvoke(const std::string& name = {}); ///< empty: every pending call of this behaviour
    bool IsInvoking(const std::string& name = {}) const;

    const Time& time() const;
    GameObject& Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr) const;
    void Destroy(GameObject& object) const;

protected:
    // Hooks. Behaviours override the ones they need.
    virtual void OnCreate() {}  ///< first activation of the object (inside Instantiate / scene load)
    virtual void OnEnable() {}  ///< each time the component becomes active and enabled
    virtual void OnStart() {}   ///< once, at the start of the first frame it is active and enabled
    // The base's update hooks do nothing but say they ran: a class that leaves one alone never has
    // anything to do in it, so the world stops calling it after the first frame (most of a unit's
    // components, colliders, sensors, renderers, update nothing). An override that calls the base
    // one would be switched off with it; none does, and none should.
    virtual void OnUpdate() { baseHooksRan_ |= kBaseUpdateRan; } ///< frame step, in creation order
    virtual void OnLateUpdate() { baseHooksRan_ |= kBaseLateUpdateRan; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {} ///< end of the frame in which it was destroyed (if it was created)

public:
    // Named hooks called by runtime services.
    /// A contact began between one of this object's colliders and `other` (a collider component).
    virtual void OnTriggerEnter(Component& /*other*/) {}
    /// The application lost (false) or regained (true) focus.
    virtual void OnFocusChanged(bool /*focused*/) {}

private:
    void ScheduleInvoke(std::string name, float delay, void (*thunk)(Object*));

    friend class GameObject;
    friend class World;
    friend class RoutineScheduler;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    // Lifecycle, reset on copy: a copy of a template has run nothing yet.
    bool created_ = false;
    bool enabledCalled_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyQueued_ = false;
    bool hasRoutines_ = false;
    static constexpr std::uint8_t kBaseUpdateRan = 1, kBaseLateUpdateRan = 2;
    /// Which of the base's no-op update hooks have run, in this component or, before it was
    /// created, in another of its class (the world then never calls them).
    std::uint8_t baseHooksRan_ = 0;
    std::uint32_t updateSlot_ = UINT32_MAX;
};

/// Behaviours are the components with game logic. The distinction is kept for readers; the
/// runtime treats every component alike.
using Behaviour = Component;

} // namespace br

#include "platform/core/GameObject.h"

namespace br {
template <class T> T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent(bool includeInactive) const {
    return owner_->GetComponentInParent<T>(includeInactive);
}
} // namespace br

#pragma once
// The world: every live scene object, the frame loop, time, routines, delayed calls, scenes, its
// services and the slots of its one-of-a-kind objects.
//
// Frame order (one order for every frame; Step runs it):
//   1. Input           — FramePhase::Input systems sample the pointer
//   2. First frame     — OnStart of behaviours that became active and enabled since last frame
//   3. Contacts        — FramePhase::Contacts systems report trigger contacts that began
//   4. Frame step      — OnUpdate, in creation order
//   5. Timers          — delayed named calls that are due, then timed routines that are due
//   6. Tweens          — FramePhase::Tweens
//   7. Navigation      — FramePhase::Navigation (agents move their objects)
//   8. Animation       — FramePhase::Animation (animators, clip events)
//   9. Late frame step — OnLateUpdate
//  10. Camera          — FramePhase::Camera (the camera brain)
//  11. Drawing         — FramePhase::Render (windowed only)
//  12. Destruction     — objects and components destroyed this frame go, OnDestroy first
//  13. Scene load      — a requested load replaces the scene
#include "platform/core/Component.h"
#include "platform/core/DelayedCalls.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"
#include "platform/math/Random.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace br {

enum class FramePhase : std::uint8_t { Input, Contacts, Tweens, Navigation, Animation, Camera, Render, Count };

/// A runtime service owned by a world (physics, tweens, navigation, audio, ...). Services outlive
/// every object of their world: objects are torn down, with their hooks, before any service goes.
class Service {
public:
    virtual ~Service() = default;
};

/// A service that takes part in the frame at one or more phases.
class FrameSystem : public Service {
public:
    virtual void Step(FramePhase phase) = 0;
};

namespace detail {
/// A fresh number for a type that keeps a singleton slot in worlds.
std::size_t NewSingletonKey();
/// The type's number, given the first time it is asked for. Process-wide, but only a name for the
/// type: what each slot holds lives in its world.
template <class T> std::size_t SingletonKey() {
    static const std::size_t key = NewSingletonKey();
    return key;
}
} // namespace detail

/// Builds one scene's objects into the world. Returns false with a message when it cannot.
using SceneBuilder = std::function<bool(World& world, std::string& error)>;

struct SceneEntry {
    std::string name;
    SceneBuilder build;
};

class World {
public:
    enum class Kind { Live, Assets };
    /// Live worlds run hooks and frames. An Assets world only holds templates: nothing in it is
    /// ever created, started or stepped.
    explicit World(Kind kind = Kind::Live);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Kind kind() const { return kind_; }

    // --- Objects -------------------------------------------------------------------------------
    /// A new empty object (active, layer 0). On a live world it is live at once, unless a
    /// BuildScope is open, in which case it goes live when the scope closes.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    /// Deep copy of `original` (from any world) placed at a world pose. References inside the copied
    /// tree are re-pointed into the copy; creation hooks of the copy's active objects run inside.
    GameObject& Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);
    /// Deep copy keeping the original's local pose, below `parent` (or as a root).
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    /// Deep copies of several root trees made as one copy, so that references from one tree into
    /// another are re-pointed too (the roots of a scene refer to each other). Each copy keeps its
    /// original's local pose and becomes a root; `copies` receives them in order.
    void InstantiateRoots(const std::vector<const GameObject*>& originals, std::vector<GameObject*>* copies = nullptr);
    /// Destruction happens at the end of the frame; until then the object can still be found.
    void Destroy(GameObject& object);
    void Destroy(Component& component);

    GameObject* Find(const std::string& name) const; ///< first live object with this name
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_)
            if (includeInactive || o->activeInHierarchy())
                if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T> void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        for (auto& o : objects_)
            if (includeInactive || o->activeInHierarchy()) o->GetComponents(out);
    }
    std::size_t objectCount() const { return objects_.size(); }
    void RootObjects(std::vector<GameObject*>& out) const;

    /// While alive, objects created in this world wait to go live until it ends (used to build a
    /// whole scene or copy before any creation hook runs). Scopes nest.
    class BuildScope {
    public:
        explicit BuildScope(World& w);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        World& world_;
    };

    // --- Frames and time -------------------------------------------------------------------------
    /// Runs one frame of `realDelta` seconds (scaled by the time scale for game time).
    void Step(float realDelta);
    const Time& time() const { return time_; }
    void SetTimeScale(float scale) { time_.timeScale = scale < 0.0f ? 0.0f : scale; }
    bool insideFrame() const { return insideFrame_; }

    RoutineScheduler& routines() { return routines_; }
    DelayedCalls& delayedCalls() { return delayedCalls_; }
    Random& random() { return random_; }

    /// Creates a service owned by this world. One service per type.
    template <class T, class... Args> T& AddService(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        services_.push_back(std::move(s));
        return ref;
    }
    /// The service of type T (or derived from T), or null. Look it up on creation and keep it.
    template <class T> T* service() const {
        for (auto& s : services_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    /// Puts a system into a phase of the frame; systems of one phase run in the order added.
    void AddSystem(FramePhase phase, FrameSystem& system);
    void RemoveSystem(FramePhase phase, FrameSystem& system);

    /// The one registered object of type T in this world, or null. The slots are a small table of
    /// this world's, keyed by type (MonoSingleton keeps its instance there); a slot reads as empty
    /// once its object is destroyed. Reading one is an index, so per-frame code may call it.
    template <class T> T* singleton() const {
        return static_cast<T*>(Object::Resolve(SingletonSlot(detail::SingletonKey<T>())));
    }
    /// Fills (or, with null, empties) T's slot in this world.
    template <class T> void SetSingleton(T* object) { SetSingletonSlot(detail::SingletonKey<T>(), object); }

    /// Tells every live, active behaviour that the application lost or regained focus.
    void BroadcastFocus(bool focused);

    // --- Scenes -----------------------------------------------------------------------------------
    void SetBuildList(std::vector<SceneEntry> scenes);
    int sceneCount() const { return static_cast<int>(buildList_.size()); }
    int activeSceneIndex() const { return activeScene_; }
    const std::string& activeSceneName() const;
    /// Inside a frame the load happens at its end; outside one it happens at once. Returns false
    /// for an index outside the build list.
    bool LoadScene(int buildIndex);
    /// The error of the last scene load that failed, empty otherwise.
    const std::string& lastLoadError() const { return lastLoadError_; }

    Event<int, const std::string&> SceneLoaded;   ///< (build index, scene name), after creation hooks
    Event<int, const std::string&> SceneUnloaded; ///< (build index, scene name), after destruction

private:
    friend class GameObject;
    friend class Component;

    GameObject& NewObject(std::string name);
    GameObject& InstantiateImpl(const GameObject& original, Transform* parent, const glm::vec3* position,
                                const glm::quat* rotation);
    void Attach(GameObject& root);
    void MarkAttached(GameObject& object);
    void ActivateComponent(Component& c);
    void Activate(GameObject& object);
    void Deactivate(GameObject& object);
    void RunStarts();
    void RunUpdates(bool late);
    void RunSystems(FramePhase phase);
    void ProcessDestruction();
    void CollectSubtree(GameObject& object, std::vector<GameObject*>& out);
    void TearDownComponent(Component& c);
    void RemoveFromUpdates(Component& c);
    void CompactUpdateLists();
    void PerformSceneLoad(int index);
    GameObject& CloneTree(const GameObject& original, Transform* parent);
    void ComponentAdded(GameObject& owner, Component& c);
    ObjectId SingletonSlot(std::size_t key) const {
        return key < singletons_.size() ? singletons_[key] : ObjectId{};
    }
    void SetSingletonSlot(std::size_t key, const Object* object);

    Kind kind_;
    Time time_;
    RoutineScheduler routines_;
    DelayedCalls delayedCalls_;
    Random random_;
    std::vector<std::unique_ptr<Service>> services_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> updateList_; ///< created behaviours, in creation order (null = gone)
    /// Per update hook (OnUpdate, OnLateUpdate): the slots in updateList_ of the components that may
    /// still do something in it, in creation order. A component found to leave the hook to the
    /// base's no-op (Component::kBaseUpdateRan...) drops out, so a frame walks only the few that
    /// update (a scene holds thousands of colliders, renderers and sensors that never do).
    /// kNoHookSlot marks one dropped this frame; the lists are rebuilt when updateList_ compacts.
    std::array<std::vector<std::uint32_t>, 2> hookLists_;
    static constexpr std::uint32_t kNoHookSlot = UINT32_MAX;
    /// By class: the update hooks it was found to leave to the base. Hooks are virtual, so what one
    /// instance left alone every instance leaves alone: a new component of a known class never
    /// joins those lists, and the ones made before it was known leave them at the end of the frame
    /// (a pool's parked copies, never run while parked, would otherwise sit in them for good).
    std::unordered_map<std::type_index, std::uint8_t> idleHooksByClass_;
    bool classLearnt_ = false; ///< idleHooksByClass_ grew this frame
    std::vector<ObjectId> startQueue_;
    std::vector<ObjectId> destroyObjects_;
    std::vector<ObjectId> destroyComponents_;
    std::vector<GameObject*> pendingAttach_;
    std::vector<GameObject*> doomed_;
    std::vector<ObjectId> destroyScratch_;
    std::array<std::vector<FrameSystem*>, static_cast<std::size_t>(FramePhase::Count)> systems_;
    std::vector<std::pair<ObjectId, Object*>> cloneMap_;
    std::vector<ObjectId> singletons_; ///< by singleton key; a default id is an empty slot
    int buildDepth_ = 0;
    bool insideFrame_ = false;
    bool loading_ = false;
    bool updateListDirty_ = false;
    bool hookListsDirty_ = false; ///< some hook list holds kNoHookSlot

    std::vector<SceneEntry> buildList_;
    int activeScene_ = -1;
    int requestedScene_ = -1;
    std::string lastLoadError_;
};

} // namespace br

/*
 * Takes a world's objects from creation to deletion and sets the order of a frame. New objects and
 * copies are linked first and attached afterwards; in a live world, attaching an active tree
 * creates and enables its components and queues their start. Step runs starts, updates, routines
 * and systems in a fixed order, while Destroy only marks and queues, and ProcessDestruction does
 * the teardown at the end of the frame. Hooks may create, destroy or switch things during these
 * walks, so the lists are walked by index and compacted afterwards.
 */
#include "platform/core/World.h"

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

#include <algorithm>
#include <typeinfo>
#include <atomic>
#include <cassert>

namespace br {

namespace {
// Orders by index alone, so a search can land on an entry with the same index but a different id;
// RefRemapper therefore compares the whole id afterwards.
bool IdLess(const std::pair<ObjectId, Object*>& a, const std::pair<ObjectId, Object*>& b) {
    return a.first.index < b.first.index;
}
} // namespace

namespace detail {
std::size_t NewSingletonKey() {
    // Process-wide: a type's number must mean the same slot in every world. Atomic because worlds
    // may one day run on several threads and first ask for a type's number at the same time.
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}
} // namespace detail

// Re-points references that lead into a copied tree at the matching copy.
class RefRemapper final : public RefVisitor {
public:
    explicit RefRemapper(const std::vector<std::pair<ObjectId, Object*>>& map) : map_(map) {}
    void Visit(RefBase& ref) override {
        const ObjectId id = ref.id();
        auto it = std::lower_bound(map_.begin(), map_.end(), std::pair<ObjectId, Object*>{id, nullptr}, IdLess);
        // A reference to something outside the copied tree has no entry in the map and keeps its
        // target, so the copy goes on sharing it with the original.
        if (it != map_.end() && it->first == id) ref.id_ = it->second->id();
    }

private:
    const std::vector<std::pair<ObjectId, Object*>>& map_;
};

World::World(Kind kind) : kind_(kind), routines_(time_), delayedCalls_(time_) {
    updateList_.reserve(1024);
    for (auto& list : hookLists_) list.reserve(1024);
    startQueue_.reserve(1024);
}

World::~World() {
    // Objects go first, with their hooks, while the services they call still exist.
    requestedScene_ = -1;
    for (auto& o : objects_)
        if (!o->parentObject()) Destroy(*o);
    ProcessDestruction();
    objects_.clear();
    while (!services_.empty()) services_.pop_back();
}

// --- Objects ---------------------------------------------------------------------------------------

GameObject& World::NewObject(std::string name) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
    return *objects_.back();
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
    GameObject& g = NewObject(std::move(name));
    if (parent) {
        g.transform_.parent_ = parent;
        parent->children_.push_back(&g.transform_);
        g.RefreshActiveInHierarchy();
    }
    if (kind_ != Kind::Live) return g;
    // During a build only the top of a new tree is queued. Below an unattached parent nothing is
    // noted, because attaching that parent's tree marks and activates this object too.
    if (buildDepth_ > 0) {
        if (!parent || parent->gameObject().attached_) pendingAttach_.push_back(&g);
    } else if (!parent || parent->gameObject().attached_) {
        Attach(g);
    }
    return g;
}

GameObject& World::CloneTree(const GameObject& original, Transform* parent) {
    GameObject& g = NewObject(original.name);
    g.layer_ = original.layer_;
    g.activeSelf_ = original.activeSelf_;
    g.transform_.localPosition = original.transform_.localPosition;
    g.transform_.localRotation = original.transform_.localRotation;
    g.transform_.localScale = original.transform_.localScale;
    if (parent) {
        g.transform_.parent_ = parent;
        parent->children_.push_back(&g.transform_);
    }
    // Pairs the original's id with its copy. References are re-pointed only after the whole tree
    // exists, as one may lead to a part that is cloned later.
    cloneMap_.emplace_back(original.id(), &g);
    g.components_.reserve(original.components_.size());
    for (auto& oc : original.components_) {
        auto c = oc->Clone();
        c->owner_ = &g;
        cloneMap_.emplace_back(oc->id(), c.get());
        g.components_.push_back(std::move(c));
    }
    for (Transform* child : original.transform_.children()) CloneTree(child->gameObject(), &g.transform_);
    return g;
}

GameObject& World::InstantiateImpl(const GameObject& original, Transform* parent, const glm::vec3* position,
                                   const glm::quat* rotation) {
    cloneMap_.clear();
    GameObject& copy = CloneTree(original, parent);
    // The binary search in RefRemapper needs the map sorted before the first Visit.
    std::sort(cloneMap_.begin(), cloneMap_.end(), IdLess);
    RefRemapper remap(cloneMap_);
    for (std::size_t i = 0; i < cloneMap_.size(); ++i)
        if (auto* c = dynamic_cast<Component*>(cloneMap_[i].second)) c->VisitRefs(remap);
    copy.RefreshActiveInHierarchy();
    // Set before attaching, so creation and enable hooks already see the final world pose.
    if (position) copy.transform_.SetPosition(*position);
    if (rotation) copy.transform_.SetRotation(*rotation);

    if (kind_ != Kind::Live) return copy;
    const bool parentLive = !parent || parent->gameObject().attached_;
    if (buildDepth_ > 0) {
        if (parentLive) pendingAttach_.push_back(&copy);
    } else if (parentLive) {
        Attach(copy);
    }
    return copy;
}

GameObject& World::Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
    return InstantiateImpl(original, parent, &position, &rotation);
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
    return InstantiateImpl(original, parent, nullptr, nullptr);
}

void World::InstantiateRoots(const std::vector<const GameObject*>& originals, std::vector<GameObject*>* copies) {
    // One map serves all the originals, so a reference from one root's tree into another's leads
    // to the other copy. Instantiating them one by one would leave such references on the
    // originals.
    cloneMap_.clear();
    std::vector<GameObject*> made;
    made.reserve(originals.size());
    for (const GameObject* original : originals) made.push_back(&CloneTree(*original, nullptr));
    std::sort(cloneMap_.begin(), cloneMap_.end(), IdLess);
    RefRemapper remap(cloneMap_);
    for (std::size_t i = 0; i < cloneMap_.size(); ++i)
        if (auto* c = dynamic_cast<Component*>(cloneMap_[i].second)) c->VisitRefs(remap);
    for (GameObject* copy : made) copy->RefreshActiveInHierarchy();
    if (kind_ == Kind::Live) {
        for (GameObject* copy : made) {
            if (buildDepth_ > 0) pendingAttach_.push_back(copy);
            else Attach(*copy);
        }
    }
    if (copies) copies->insert(copies->end(), made.begin(), made.end());
}

void World::Destroy(GameObject& object) {
    if (object.destroyQueued_) return;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        // The whole tree is marked but only its top is queued: ProcessDestruction collects the
        // subtree as it stands then, so a child moved elsewhere in the meantime is not taken
        // along.
        g->destroyQueued_ = true;
        for (Transform* c : g->transform_.children()) stack.push_back(&c->gameObject());
    }
    destroyObjects_.push_back(object.id());
}

void World::Destroy(Component& component) {
    if (component.destroyQueued_) return;
    component.destroyQueued_ = true;
    destroyComponents_.push_back(component.id());
}

GameObject* World::Find(const std::string& name) const {
    // An object queued for destruction this frame is still found; doomed_ is set only when
    // ProcessDestruction takes it down.
    for (auto& o : objects_)
        if (!o->doomed_ && o->name == name) return o.get();
    return nullptr;
}

void World::RootObjects(std::vector<GameObject*>& out) const {
    for (auto& o : objects_)
        if (!o->doomed_ && !o->parentObject()) out.push_back(o.get());
}

World::BuildScope::BuildScope(World& w) : world_(w) { ++world_.buildDepth_; }

World::BuildScope::~BuildScope() {
    if (--world_.buildDepth_ > 0) return;
    std::vector<GameObject*> roots;
    // Swapped out first, since hooks run by Attach may open build scopes of their own and fill
    // pendingAttach_ again.
    roots.swap(world_.pendingAttach_);
    for (GameObject* g : roots) world_.Attach(*g);
}

// --- Activation --------------------------------------------------------------------------------------

void World::MarkAttached(GameObject& g) {
    g.attached_ = true;
    for (Transform* c : g.transform_.children()) MarkAttached(c->gameObject());
}

void World::Attach(GameObject& root) {
    if (root.attached_) return;
    // The whole tree is marked before a hook runs, so an object that a hook creates under any part
    // of it finds an attached parent and goes live at once.
    MarkAttached(root);
    if (root.activeInHierarchy_) Activate(root);
}

void World::ActivateComponent(Component& c) {
    GameObject& g = *c.owner_;
    if (!c.created_) {
        c.created_ = true;
        c.updateSlot_ = static_cast<std::uint32_t>(updateList_.size());
        updateList_.push_back(&c);
        // A class already seen to leave a hook alone passes that on to new instances, which then
        // never enter that hook's list. The bits must be merged before the two pushes below.
        if (auto known = idleHooksByClass_.find(typeid(c)); known != idleHooksByClass_.end())
            c.baseHooksRan_ |= known->second;
        if (!(c.baseHooksRan_ & Component::kBaseUpdateRan)) hookLists_[0].push_back(c.updateSlot_);
        if (!(c.baseHooksRan_ & Component::kBaseLateUpdateRan)) hookLists_[1].push_back(c.updateSlot_);
        c.OnCreate();
    }
    if (!g.activeInHierarchy_) return; // its creation hook switched it off
    // enabledCalled_ pairs OnEnable with OnDisable: OnEnable runs only while it is clear, and
    // Deactivate and TearDownComponent clear it just before they call OnDisable.
    if (c.enabled_ && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        c.OnEnable();
    }
    // Queued by id, not by pointer: the component may be destroyed before RunStarts gets to it,
    // and Resolve then yields null. startQueued_ keeps it from entering twice when it is switched
    // off and on again.
    if (c.enabledCalled_ && !c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(c.id());
    }
}

// An object's components come before those of its children. The active flag is tested at each turn
// because a hook may switch the object off, which must end the rest of the walk.
void World::Activate(GameObject& g) {
    if (!g.activeInHierarchy_) return;
    // Index walks: hooks may add components or children as we go.
    for (std::size_t i = 0; i < g.components_.size() && g.activeInHierarchy_; ++i) ActivateComponent(*g.components_[i]);
    for (std::size_t i = 0; i < g.transform_.children().size() && g.activeInHierarchy_; ++i)
        Activate(g.transform_.children()[i]->gameObject());
}

void World::Deactivate(GameObject& g) {
    for (std::size_t i = 0; i < g.components_.size(); ++i) {
        Component& c = *g.components_[i];
        if (c.enabledCalled_) {
            c.enabledCalled_ = false;
            c.OnDisable();
        }
        // Runs even when OnDisable was not due, so routines of a component that is itself disabled
        // end with the object's deactivation too.
        routines_.StopAllOf(c);
    }
    for (std::size_t i = 0; i < g.transform_.children().size(); ++i) {
        GameObject& child = g.transform_.children()[i]->gameObject();
        if (child.activeSelf_) Deactivate(child);
    }
}

void World::ComponentAdded(GameObject& owner, Component& c) {
    if (kind_ == Kind::Live && owner.attached_ && owner.activeInHierarchy_) ActivateComponent(c);
}

void World::SetSingletonSlot(std::size_t key, const Object* object) {
    // Keys count over all worlds, so this world may first meet key 5 while its list is empty; the
    // list then grows to 6 entries. A null object stores an empty id.
    if (key >= singletons_.size()) singletons_.resize(key + 1);
    singletons_[key] = object ? object->id() : ObjectId{};
}

// --- Frame ------------------------------------------------------------------------------------------

void World::AddSystem(FramePhase phase, FrameSystem& system) {
    systems_[static_cast<std::size_t>(phase)].push_back(&system);
}

void World::RemoveSystem(FramePhase phase, FrameSystem& system) {
    std::erase(systems_[static_cast<std::size_t>(phase)], &system);
}

void World::RunSystems(FramePhase phase) {
    auto& list = systems_[static_cast<std::size_t>(phase)];
    // The size is read anew each turn, so a system added to this phase by another's Step still
    // runs in the same pass.
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->Step(phase);
}

void World::RunStarts() {
    // Starts queued by OnStart hooks land behind count and wait a frame: with 3 queued and 2 added
    // meanwhile, 3 are handled and erased and the 2 stay.
    const std::size_t count = startQueue_.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto* c = static_cast<Component*>(Object::Resolve(startQueue_[i]));
        if (!c) continue;
        if (c->destroyQueued_ || c->owner_->destroyQueued_) {
            // Normally gone by the end of the frame; one that is rescued (moved out of a destroyed
            // tree) starts next frame.
            startQueue_.push_back(c->id());
            continue;
        }
        c->startQueued_ = false;
        // Inactive ones leave the queue; activation queues them again.
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->OnStart();
    }
    startQueue_.erase(startQueue_.begin(), startQueue_.begin() + static_cast<std::ptrdiff_t>(count));
}

void World::RunUpdates(bool late) {
    const std::uint8_t hook = late ? Component::kBaseLateUpdateRan : Component::kBaseUpdateRan;
    // Indexed: a hook may create components, which join the end of the list and wait for a frame.
    std::vector<std::uint32_t>& list = hookLists_[late ? 1 : 0];
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t slot = list[i];
        if (slot == kNoHookSlot) continue;
        Component* c = updateList_[slot];
        if (!c || !c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy_) continue;
        if (late) c->OnLateUpdate();
        else c->OnUpdate();
        // Components are destroyed at the end of the frame: c is still there to ask.
        if (c->baseHooksRan_ & hook) {
            // Overwritten rather than erased, which would shift the entries still to be visited;
            // CompactUpdateLists removes the mark at the end of the frame.
            list[i] = kNoHookSlot;
            hookListsDirty_ = true;
            std::uint8_t& known = idleHooksByClass_[typeid(*c)];
            if (!(known & hook)) {
                known |= hook;
                classLearnt_ = true;
            }
        }
    }
}

void World::BroadcastFocus(bool focused) {
    for (std::size_t i = 0; i < updateList_.size(); ++i)
        if (Component* c = updateList_[i]; c && c->isActiveAndEnabled()) c->OnFocusChanged(focused);
}

void World::Step(float realDelta) {
    insideFrame_ = true;
    ++time_.frameCount;
    time_.unscaledDeltaTime = realDelta;
    // With realDelta 0.02 and timeScale 0.5, game time moves by 0.01 and unscaled time by 0.02.
    time_.deltaTime = realDelta * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += realDelta;

    // The order matters to every hook: a component starts before its first update, delayed calls
    // and routines run after the updates, and late updates follow the Animation phase but precede
    // Camera and Render.
    RunSystems(FramePhase::Input);
    RunStarts();
    RunSystems(FramePhase::Contacts);
    RunUpdates(false);
    delayedCalls_.Step();
    routines_.Step();
    RunSystems(FramePhase::Tweens);
    RunSystems(FramePhase::Navigation);
    RunSystems(FramePhase::Animation);
    RunUpdates(true);
    RunSystems(FramePhase::Camera);
    RunSystems(FramePhase::Render);
    ProcessDestruction();
    insideFrame_ = false;

    // Waits until the frame is over, since loading destroys objects the frame's hooks may be
    // using. The request is cleared first, so one made during the load survives for the next Step.
    if (requestedScene_ >= 0) {
        const int index = requestedScene_;
        requestedScene_ = -1;
        PerformSceneLoad(index);
    }
}

// --- Destruction -------------------------------------------------------------------------------------

void World::RemoveFromUpdates(Component& c) {
    // Only nulled, so slot numbers held in the hook lists stay valid until CompactUpdateLists. The
    // test also makes a second call, or one for a component never created, leave the list alone.
    if (c.updateSlot_ < updateList_.size() && updateList_[c.updateSlot_] == &c) {
        updateList_[c.updateSlot_] = nullptr;
        updateListDirty_ = true;
    }
    c.updateSlot_ = UINT32_MAX;
}

void World::TearDownComponent(Component& c) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
    if (c.created_) c.OnDestroy();
    // Comes after the hooks, so routines started from OnDisable or OnDestroy are stopped as well.
    routines_.StopAllOf(c);
    RemoveFromUpdates(c);
}

void World::CollectSubtree(GameObject& g, std::vector<GameObject*>& out) {
    out.push_back(&g);
    for (Transform* c : g.transform_.children()) CollectSubtree(c->gameObject(), out);
}

void World::ProcessDestruction() {
    bool deleted = false;
    // Teardown hooks may queue more destruction, so this repeats until both queues are empty.
    // Swapping into the scratch list keeps those new ids out of the list being walked.
    while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
        destroyScratch_.clear();
        destroyScratch_.swap(destroyComponents_);
        for (ObjectId id : destroyScratch_) {
            auto* c = static_cast<Component*>(Object::Resolve(id));
            // Components of a doomed object were already torn down with it; going on would run
            // their teardown twice.
            if (!c || c->owner_->doomed_) continue;
            TearDownComponent(*c);
            auto& list = c->owner_->components_;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }

        destroyScratch_.clear();
        destroyScratch_.swap(destroyObjects_);
        for (ObjectId id : destroyScratch_) {
            auto* g = static_cast<GameObject*>(Object::Resolve(id));
            if (!g || g->doomed_) continue;
            doomed_.clear();
            CollectSubtree(*g, doomed_);
            for (GameObject* d : doomed_) {
                d->doomed_ = true;
                for (std::size_t i = 0; i < d->components_.size(); ++i) TearDownComponent(*d->components_[i]);
            }
            // Only the top has to be unlinked from a surviving parent; everything below it is
            // deleted together once the queues are empty.
            g->transform_.DetachFromParent();
            deleted = true;
        }
    }
    if (deleted) {
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->doomed_; });
        // A child moved out of a destroyed tree before the frame ended survives: it must not stay
        // marked, or it would never start and could never be destroyed later.
        for (auto& o : objects_) o->destroyQueued_ = false;
    }
    CompactUpdateLists();
}

void World::CompactUpdateLists() {
    bool redraw = false;
    if (updateListDirty_) {
        std::size_t kept = 0;
        // Survivors move down in order: from A, null, C, component C goes from slot 2 to slot 1
        // and is told its new number.
        for (std::size_t i = 0; i < updateList_.size(); ++i) {
            if (!updateList_[i]) continue;
            updateList_[kept] = updateList_[i];
            updateList_[kept]->updateSlot_ = static_cast<std::uint32_t>(kept);
            ++kept;
        }
        updateList_.resize(kept);
        updateListDirty_ = false;
        redraw = true; // slots moved
    }
    if (classLearnt_) {
        // What a class leaves alone, its instances made before we knew (pooled copies that never
        // started, among them) leave alone too. A few times a run: once per class and hook.
        for (Component* c : updateList_)
            if (auto known = idleHooksByClass_.find(typeid(*c)); known != idleHooksByClass_.end())
                c->baseHooksRan_ |= known->second;
        classLearnt_ = false;
        redraw = true;
    }
    if (redraw) {
        // Each hook list is drawn again from the components that may still use the hook.
        for (std::size_t h = 0; h < hookLists_.size(); ++h) {
            const std::uint8_t hook = h == 0 ? Component::kBaseUpdateRan : Component::kBaseLateUpdateRan;
            hookLists_[h].clear();
            for (std::size_t i = 0; i < updateList_.size(); ++i)
                if (!(updateList_[i]->baseHooksRan_ & hook)) hookLists_[h].push_back(static_cast<std::uint32_t>(i));
        }
    } else if (hookListsDirty_) {
        for (auto& list : hookLists_) std::erase(list, kNoHookSlot);
    }
    hookListsDirty_ = false;
}

// --- Scenes ------------------------------------------------------------------------------------------

void World::SetBuildList(std::vector<SceneEntry> scenes) { buildList_ = std::move(scenes); }

const std::string& World::activeSceneName() const {
    static const std::string none;
    return activeScene_ >= 0 && activeScene_ < sceneCount() ? buildList_[static_cast<std::size_t>(activeScene_)].name : none;
}

bool World::LoadScene(int index) {
    if (index < 0 || index >= sceneCount()) return false;
    // True means the request was accepted, not that the scene loaded: inside a frame or another
    // load it is only noted, and a later request replaces it.
    if (insideFrame_ || loading_) requestedScene_ = index;
    else PerformSceneLoad(index);
    return true;
}

void World::PerformSceneLoad(int index) {
    loading_ = true;
    const int previous = activeScene_;
    for (auto& o : objects_)
        if (!o->parentObject() && !o->persistent_) Destroy(*o);
    ProcessDestruction();
    if (previous >= 0) SceneUnloaded.Raise(previous, buildList_[static_cast<std::size_t>(previous)].name);

    activeScene_ = index;
    const SceneEntry& entry = buildList_[static_cast<std::size_t>(index)];
    std::string error;
    // Counted by hand instead of with a BuildScope, whose end would attach the roots before ok has
    // been looked at.
    ++buildDepth_;
    const bool ok = entry.build ? entry.build(*this, error) : true;
    --buildDepth_;
    std::vector<GameObject*> roots;
    roots.swap(pendingAttach_);
    if (ok) {
        lastLoadError_.clear();
        for (GameObject* g : roots) Attach(*g);
        SceneLoaded.Raise(index, entry.name);
    } else {
        // Nothing half-built goes live: what the builder made is dropped without running a hook.
        lastLoadError_ = error.empty() ? "scene '" + entry.name + "' failed to load" : error;
        for (GameObject* g : roots) Destroy(*g);
        ProcessDestruction();
    }
    loading_ = false;
}

} // namespace br

#pragma once
// Scene objects: a name, a layer, an active flag, a transform and a list of components.
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace br {

class Component;
class World;

class GameObject final : public Object {
public:
    ~GameObject() override;
    GameObject(const GameObject&) = delete;

    std::string name;

    int layer() const { return layer_; }
    void SetLayer(int layer); ///< [0, 31]; values outside are clamped
    std::uint32_t layerBit() const { return 1u << layer_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Deactivating stops the routines of the object's behaviours and takes its colliders and
    /// agents out of their worlds (through OnDisable); reactivating brings them back.
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }
    /// Set once Destroy was called on it or an ancestor; it still exists until the end of the frame.
    bool destroyQueued() const { return destroyQueued_; }
    /// Live in a running world (hooks run); false for templates and while a tree is being built.
    bool attached() const { return attached_; }

    /// Adds a component. On a live, active object its creation hook runs inside this call.
    template <class T, class... Args> T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    Component* AttachComponent(std::unique_ptr<Component> c);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    /// This object first, then its descendants depth-first in child order.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (Transform* child : transform_.children())
            child->gameObject().GetComponentsInChildren(out, includeInactive);
    }
    /// This object first, then its ancestors up to the root.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* at = this; at; at = at->parentObject()) {
            if (!includeInactive && !at->activeInHierarchy_) continue;
            if (auto* t = at->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    const GameObject* parentObject() const {
        return transform_.parent() ? &transform_.parent()->gameObject() : nullptr;
    }
    GameObject* parentObject() { return transform_.parent() ? &transform_.parent()->gameObject() : nullptr; }

    /// Keeps this root object (and everything below it) alive across scene loads.
    void SetPersistent(bool on) { persistent_ = on; }
    bool persistent() const { return persistent_; }

private:
    friend class World;
    friend class Transform;
    GameObject(World& world, std::string name);

    void OnHierarchyChanged(bool wasActiveInHierarchy);
    void RefreshActiveInHierarchy();

    World* world_;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool destroyQueued_ = false;
    bool attached_ = false; ///< live in its world: hooks run (false while a tree is being built)
    bool doomed_ = false;   ///< torn down, deleted at the end of this destruction pass
};

} // namespace br

/*
 * Keeps each object's effective active state in step with its own flag and its ancestors', and
 * owns its components. SetActive and OnHierarchyChanged recompute the state for the whole subtree,
 * then tell the World only if this object is attached and its effective state really changed.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Component.h"
#include "platform/core/World.h"

#include <algorithm>

namespace br {

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world) {}

GameObject::~GameObject() {
    // Components go before the object so that their ids are released while the owner still exists.
    components_.clear();
}

void GameObject::SetLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool was = activeInHierarchy_;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    if (!attached_ || was == activeInHierarchy_) return;
    if (activeInHierarchy_) world_->Activate(*this);
    else world_->Deactivate(*this);
}

// The flag is set before the recursion because each child reads its parent's.
void GameObject::RefreshActiveInHierarchy() {
    const GameObject* p = parentObject();
    activeInHierarchy_ = activeSelf_ && (!p || p->activeInHierarchy_);
    for (Transform* c : transform_.children()) c->gameObject().RefreshActiveInHierarchy();
}

void GameObject::OnHierarchyChanged(bool wasActiveInHierarchy) {
    RefreshActiveInHierarchy();
    if (!attached_ || wasActiveInHierarchy == activeInHierarchy_) return;
    if (activeInHierarchy_) world_->Activate(*this);
    else world_->Deactivate(*this);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner must be set before ComponentAdded, which receives the component. `raw` stays valid
    // because moving the unique_ptr does not move the component.
    raw->owner_ = this;
    components_.push_back(std::move(c));
    world_->ComponentAdded(*this, *raw);
    return raw;
}

} // namespace br

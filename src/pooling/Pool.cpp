#include "pooling/Pool.h"

#include "platform/core/Logger.h"
#include "platform/core/World.h"
#include "pooling/StandardPoolable.h"

#include <algorithm>

namespace br::game {

// --- PoolQueue -------------------------------------------------------------------------------------

void PoolQueue::Reserve(std::size_t capacity) {
    if (capacity <= ring_.size()) return;
    std::vector<StandardPoolable*> grown(std::max(capacity, ring_.size() * 2), nullptr);
    for (std::size_t i = 0; i < count_; ++i) grown[i] = (*this)[i];
    ring_.swap(grown);
    head_ = 0;
}

void PoolQueue::PushBack(StandardPoolable* p) {
    if (count_ == ring_.size()) Reserve(count_ + 1);
    ring_[(head_ + count_) % ring_.size()] = p;
    ++count_;
}

StandardPoolable* PoolQueue::PopFront() {
    StandardPoolable* p = ring_[head_];
    ring_[head_] = nullptr;
    head_ = (head_ + 1) % ring_.size();
    --count_;
    return p;
}

bool PoolQueue::Remove(const StandardPoolable* p) {
    for (std::size_t i = 0; i < count_; ++i) {
        if ((*this)[i] != p) continue;
        for (std::size_t j = i + 1; j < count_; ++j) ring_[(head_ + j - 1) % ring_.size()] = (*this)[j];
        --count_;
        ring_[(head_ + count_) % ring_.size()] = nullptr;
        return true;
    }
    return false;
}

// --- Pool ------------------------------------------------------------------------------------------

Pool::Pool(const PoolRecipe& recipe, GameObject& managerObject)
    : poolType(recipe.poolType), poolablePrefab(recipe.poolablePrefab), world_(managerObject.world()) {
    const std::string prefabName = poolablePrefab ? poolablePrefab->name : std::string("(none)");
    GameObject& parent = world_.CreateObject(prefabName + "_Parent", &managerObject.transform());
    poolableParent = &parent;
    dryMessage_ = "No more inactive objects inside pool with parent: " + parent.name +
                  ". Pool type: " + EnumName(poolType, "?");
    if (recipe.startingPoolSize > 0) Reserve(static_cast<std::size_t>(recipe.startingPoolSize));
    for (int i = 0; i < recipe.startingPoolSize; ++i)
        if (!CreatePoolable()) break;
}

Pool::~Pool() {
    // The pool can go before its copies (the manager's component is destroyed first, or a copy
    // was moved below another object): they then belong to no pool.
    for (std::size_t i = 0; i < queue_.size(); ++i) queue_[i]->pool = nullptr;
    for (StandardPoolable* p : actives) p->pool = nullptr;
}

StandardPoolable* Pool::CreatePoolable() {
    GameObject* prefab = poolablePrefab.get();
    GameObject* parent = poolableParent.get();
    if (!prefab || !parent) return nullptr;
    const Transform& t = prefab->transform();
    GameObject& copy = world_.Instantiate(*prefab, t.localPosition, t.localRotation, &parent->transform());
    auto* poolable = copy.GetComponent<StandardPoolable>();
    if (!poolable) {
        // A recipe whose template is not a pooled object: nothing usable can come of it.
        world_.Destroy(copy);
        return nullptr;
    }
    poolable->InitPoolable(*this, *parent);
    ++copyCount_;
    Reserve(copyCount_);
    queue_.PushBack(poolable);
    return poolable;
}

void Pool::Reserve(std::size_t copies) {
    queue_.Reserve(copies);
    // Grown geometrically like the queue: an exact reserve per copy would move the list each time.
    if (copies > actives.capacity()) actives.reserve(std::max(copies, actives.capacity() * 2));
}

StandardPoolable* Pool::Request() {
    StandardPoolable* copy = nullptr;
    if (!queue_.empty()) {
        copy = queue_.PopFront();
    } else {
        Logger::Log(dryMessage_, LogLevel::Warning);
        if (poolType == PoolType::Dynamic) {
            if (!CreatePoolable()) return nullptr;
            copy = queue_.PopFront();
        } else {
            if (actives.empty()) return nullptr;
            copy = actives.front();
            actives.erase(actives.begin());
        }
    }
    copy->HandlePoolLeave();
    // A copy that gave itself back from inside its own leave hooks is inside again: listing it as
    // out too would hand it out twice.
    if (!copy->insidePool) actives.push_back(copy);
    return copy;
}

void Pool::Reclaim(StandardPoolable& poolable) {
    if (poolable.insidePool || poolable.pool != this) return;
    poolable.HandlePoolReturn();
    queue_.PushBack(&poolable);
    if (auto it = std::find(actives.begin(), actives.end(), &poolable); it != actives.end()) actives.erase(it);
}

void Pool::ReclaimAll() {
    while (!actives.empty()) {
        StandardPoolable* first = actives.front();
        Reclaim(*first);
        if (!actives.empty() && actives.front() == first) actives.erase(actives.begin());
    }
}

void Pool::Forget(StandardPoolable& poolable) {
    if (!queue_.Remove(&poolable)) std::erase(actives, &poolable);
    if (copyCount_ > 0) --copyCount_;
    poolable.pool = nullptr;
}

} // namespace br::game

#pragma once
// One object pool: inactive copies of one template, made in advance, handed out on request and
// taken back instead of being destroyed. Built by the PoolingManager from a PoolRecipe.
//
// Every copy the pool made is in exactly one of its queue (inside, oldest first) and `actives`
// (out, oldest request first). Both are sized for every copy whenever a copy is made, so a
// request or a return only moves a pointer and toggles the object: no allocation.
//
// A dry Dynamic pool grows by one copy, and making a copy allocates: recipes start pools at what
// the levels' fights need (content/recipes), so in play a pool seldom grows at all.
#include "platform/content/PoolRecipe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

#include <cstddef>
#include <string>
#include <vector>

namespace br {
class World;
}

namespace br::game {

class StandardPoolable;

/// First-in first-out ring of the copies inside a pool.
class PoolQueue {
public:
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    /// The i-th copy from the front (the front has been inside longest).
    StandardPoolable* operator[](std::size_t i) const { return ring_[(head_ + i) % ring_.size()]; }
    StandardPoolable* front() const { return (*this)[0]; }

    void Reserve(std::size_t capacity);
    void PushBack(StandardPoolable* p);
    StandardPoolable* PopFront();
    /// Takes `p` out wherever it is (a copy destroyed while inside). False if it was not there.
    bool Remove(const StandardPoolable* p);

private:
    std::vector<StandardPoolable*> ring_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

class Pool {
public:
    using PoolType = br::PoolType;

    /// Builds the pool below `managerObject`: an empty "<template name>_Parent" object, then
    /// `startingPoolSize` copies inside it.
    Pool(const PoolRecipe& recipe, GameObject& managerObject);
    ~Pool();
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    PoolType poolType = PoolType::Static;
    /// Root of the template the copies are made from.
    Ref<GameObject> poolablePrefab;
    /// Every copy hangs below it while it is inside.
    Ref<GameObject> poolableParent;
    /// The copies handed out and not yet returned, oldest request first. Read it; do not edit it
    /// (Dispose a copy to return it). Disposing while walking it changes it: walk a copy.
    std::vector<StandardPoolable*> actives;

    const PoolQueue& queue() const { return queue_; }
    /// Every copy this pool made that still exists.
    std::size_t copyCount() const { return copyCount_; }

    /// The copy that has been inside longest. When none is left: a Dynamic pool makes one more; a
    /// Static pool takes again its oldest handed-out copy as it stands (no return hooks). The copy is active, its OnPoolLeave and
    /// PoolLeaveEvent have run, and it is the last of `actives`. Null only when there is nothing
    /// to hand out (a Static pool with no copy at all, or a template without a StandardPoolable).
    StandardPoolable* Request();
    /// Takes the copy back: below the pool's parent, inactive, OnPoolReturn and PoolReturnEvent,
    /// then last in the queue. A copy already inside, or of another pool, is left alone.
    void Reclaim(StandardPoolable& poolable);
    /// Reclaims every handed-out copy, oldest first.
    void ReclaimAll();
    /// Makes one more copy (its creation step runs now), inactive and last in the queue.
    StandardPoolable* CreatePoolable();

    /// What the pool tells the log when it runs dry.
    const std::string& dryMessage() const { return dryMessage_; }

private:
    friend class StandardPoolable;
    void Forget(StandardPoolable& poolable);
    void Reserve(std::size_t copies);

    World& world_;
    PoolQueue queue_;
    std::size_t copyCount_ = 0;
    std::string dryMessage_; // composed once: a dry Static pool must not allocate per request
};

} // namespace br::game

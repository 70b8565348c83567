#include "pooling/StandardPoolable.h"

#include "platform/core/World.h"
#include "pooling/Pool.h"

namespace br::game {

StandardPoolable::StandardPoolable(const StandardPoolable& other) : Behaviour(other) {}

StandardPoolable::~StandardPoolable() {
    // A copy destroyed behind its pool's back (scene teardown, or a caller that broke the rule)
    // must not stay listed, or the pool would hand out freed memory.
    if (pool) pool->Forget(*this);
}

void StandardPoolable::InitPoolable(Pool& owner, GameObject& parent) {
    pool = &owner;
    poolParent = &parent;
    insidePool = true;
    if (transform().parent() != &parent.transform()) transform().SetParent(&parent.transform());
    gameObject().SetActive(false);
}

void StandardPoolable::Dispose() {
    if (pool) pool->Reclaim(*this);
    else world().Destroy(gameObject());
}

void StandardPoolable::HandlePoolLeave() {
    insidePool = false;
    gameObject().SetActive(true);
    OnPoolLeave();
    PoolLeaveEvent.Raise();
}

void StandardPoolable::HandlePoolReturn() {
    if (GameObject* parent = poolParent.get(); parent && transform().parent() != &parent->transform())
        transform().SetParent(&parent->transform());
    gameObject().SetActive(false);
    insidePool = true;
    OnPoolReturn();
    PoolReturnEvent.Raise();
}

} // namespace br::game

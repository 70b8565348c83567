#pragma once
// The base of everything the game spawns and removes many times in a level. A copy made by a pool
// is either inside it (inactive, waiting in its queue) or out (active, in its list of actives);
// it leaves through Pool::Request and comes back through Dispose, never through Destroy.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflection.h"

namespace br::game {

class Pool;

class StandardPoolable : public Behaviour {
    BR_COMPONENT(StandardPoolable)
public:
    StandardPoolable() = default;
    /// A copy of a pooled object belongs to no pool: only the pool that made a copy may own it.
    StandardPoolable(const StandardPoolable& other);
    ~StandardPoolable() override;

    /// True while the object waits, inactive, inside its pool.
    bool insidePool = false;

    /// Raised each time the object is handed out, after OnPoolLeave.
    Event<> PoolLeaveEvent;
    /// Raised each time the object goes back into its pool, after OnPoolReturn.
    Event<> PoolReturnEvent;

    /// Called once by the pool on a fresh copy: it becomes inactive and inside the pool, below
    /// `parent`. No hook and no event runs here.
    void InitPoolable(Pool& owner, GameObject& parent);

    /// Gives the object back to its pool; an object that no pool made (placed in a scene
    /// directly) is destroyed instead. Disposing an object already inside does nothing.
    void Dispose();

    /// The owning pool, or null for an object placed in a scene directly.
    Pool* GetPool() const { return pool; }
    /// The pool's parent object, below which the object waits while inside.
    GameObject* GetPoolParent() const { return poolParent.get(); }

protected:
    virtual void OnPoolLeave() {}
    virtual void OnPoolReturn() {}

    Pool* pool = nullptr; // cleared by the pool when it goes first (see ~Pool)
    Ref<GameObject> poolParent;

private:
    friend class Pool;
    void HandlePoolLeave();
    void HandlePoolReturn();
};

} // namespace br::game

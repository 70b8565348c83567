#pragma once
// MonoSingleton<T>: one reachable instance of a behaviour class per world (so per scene, and two
// worlds in one process never see each other's).
//
// Registration runs on creation: the first instance fills the class's slot in its world (see
// World::singleton); a later one while the first still lives is a duplicate — a warning is built
// for the Logger and the duplicate's object is destroyed at the end of the frame. The slot reads as
// empty once its object is destroyed, so the singleton of a newly loaded scene registers silently. Subclasses with creation steps of
// their own call MonoSingleton<T>::OnCreate() first; those steps still run in a duplicate.
#include "platform/core/Component.h"
#include "platform/core/Logger.h"
#include "platform/core/World.h"

#include <string>

namespace br {

template <class T>
class MonoSingleton : public Behaviour {
public:
    /// The registered instance in `world`, or null.
    static T* instance(const World& world) { return world.singleton<T>(); }
    bool IsStray() const { return instance(world()) != static_cast<const T*>(this); }

protected:
    void OnCreate() override {
        T* current = instance(world());
        if (current && current != static_cast<T*>(this)) {
            Logger::Log("Duplicate singleton found for " + current->gameObject().name +
                            ". Destroying this: " + gameObject().name,
                        LogLevel::Warning);
            world().Destroy(gameObject());
            return;
        }
        world().SetSingleton(static_cast<T*>(this));
    }
};

} // namespace br

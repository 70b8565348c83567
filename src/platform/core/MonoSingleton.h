#pragma once
// MonoSingleton<T>: one reachable instance of a behaviour class per scene.
//
// Registration runs on creation: the first instance fills the class's slot; a later one while the
// first still lives is a duplicate — a warning is built for the Logger and the duplicate's object
// is destroyed at the end of the frame. The slot reads as empty once its object is destroyed, so
// the singleton of a newly loaded scene registers silently. Subclasses with creation steps of
// their own call MonoSingleton<T>::OnCreate() first; those steps still run in a duplicate.
#include "platform/core/Component.h"
#include "platform/core/Logger.h"
#include "platform/core/World.h"

#include <string>

namespace br {

template <class T>
class MonoSingleton : public Behaviour {
public:
    static T* instance() { return Slot().get(); }
    bool IsStray() const { return instance() != static_cast<const T*>(this); }

protected:
    void OnCreate() override {
        T* current = instance();
        if (current && current != static_cast<T*>(this)) {
            Logger::Log("Duplicate singleton found for " + current->gameObject().name +
                            ". Destroying this: " + gameObject().name,
                        LogLevel::Warning);
            world().Destroy(gameObject());
            return;
        }
        Slot() = static_cast<T*>(this);
    }

private:
    static Ref<T>& Slot() {
        static Ref<T> slot;
        return slot;
    }
};

} // namespace br

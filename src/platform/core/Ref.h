#pragma once
// Ref<T>: the only way one object keeps hold of another across frames.
//
// A Ref is weak and generation-checked: once its target is destroyed it reads as empty, which is
// exactly what the game means by "a destroyed unit counts as none".
#include "platform/core/Object.h"

#include <type_traits>

namespace br {

/// Untyped part of every Ref, so that Instantiate can re-point references generically.
class RefBase {
public:
    ObjectId id() const { return id_; }
    void Reset() { id_ = {}; }
    Object* object() const { return Object::Resolve(id_); }
    explicit operator bool() const { return object() != nullptr; }

protected:
    RefBase() = default;
    explicit RefBase(const Object* o) : id_(o ? o->id() : ObjectId{}) {}
    void Assign(const Object* o) { id_ = o ? o->id() : ObjectId{}; }

private:
    friend class RefRemapper;
    ObjectId id_;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(AsObject(target)) {}
    Ref(T& target) : RefBase(AsObject(&target)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : RefBase(AsObject(static_cast<T*>(other.get()))) {}

    Ref& operator=(T* target) { Assign(AsObject(target)); return *this; }

    /// The target, or null once it has been destroyed.
    T* get() const { return static_cast<T*>(Downcast(object())); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    static const Object* AsObject(T* t) { return t; }
    // A Ref<T> is only ever made from a T (or re-pointed by Instantiate to the copy of that T),
    // and generations stop slot reuse from aliasing, so the downcast is always exact.
    static T* Downcast(Object* o) { return static_cast<T*>(o); }
};

} // namespace br

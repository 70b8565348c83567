#pragma once
// Event<Args...>: a list of callbacks called synchronously in subscription order.
//
// - A raise calls the subscribers present when it began, even if one of them unsubscribes another
//   meanwhile; subscribers added during a raise are first called by the next raise.
// - A subscription made by a component is tied to it: once the component is destroyed it is never
//   called again (and is dropped).
// - Unsubscribe names the subscriber and the method it subscribed.
// - Copying an object that holds an event gives an empty event: subscriptions belong to the
//   original.
#include "platform/core/Object.h"

#include <cstring>
#include <deque>
#include <functional>
#include <type_traits>
#include <vector>

namespace br {

template <class... Args>
class Event {
public:
    Event() = default;
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    /// Subscribes a member function of an object (usually a behaviour). Allocation-free apart
    /// from the list growing.
    template <class T>
    void Subscribe(T* subscriber, void (T::*method)(Args...)) {
        Entry e;
        e.subscriber = static_cast<Object*>(subscriber)->id();
        e.tied = true;
        e.object = subscriber;
        static_assert(sizeof(method) <= sizeof(e.method));
        std::memcpy(e.method, &method, sizeof(method));
        e.thunk = &MemberThunk<T>;
        entries_.push_back(std::move(e));
    }

    /// Subscribes a free callback (tools and the shell). Returns a token for Unsubscribe.
    std::uint64_t Subscribe(std::function<void(Args...)> callback) {
        Entry e;
        e.callback = std::move(callback);
        e.token = ++nextToken_;
        entries_.push_back(std::move(e));
        return nextToken_;
    }

    template <class T>
    void Unsubscribe(T* subscriber, void (T::*method)(Args...)) {
        const ObjectId id = static_cast<Object*>(subscriber)->id();
        for (Entry& e : entries_) {
            if (e.removed || !e.tied || !(e.subscriber == id)) continue;
            if (std::memcmp(e.method, &method, sizeof(method)) == 0) {
                Remove(e);
                break;
            }
        }
    }
    void Unsubscribe(std::uint64_t token) {
        for (Entry& e : entries_)
            if (!e.removed && e.token == token) { Remove(e); break; }
    }
    void Clear() {
        for (Entry& e : entries_) Remove(e);
    }

    void Raise(Args... args) {
        ++raising_;
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Entry& e = entries_[i];
            if (e.removed && !e.removedDuringRaise) continue;
            if (e.tied) {
                // A destroyed subscriber is never called; its slot is dropped later.
                if (Object::Resolve(e.subscriber) == nullptr) { e.removed = true; e.removedDuringRaise = false; continue; }
                e.thunk(e.object, e.method, args...);
            } else {
                // Safe in place: the list is a deque (growing never moves entries) and nothing is
                // erased until the outermost raise returns.
                e.callback(args...);
            }
        }
        if (--raising_ == 0) Compact();
    }

    std::size_t subscriberCount() const {
        std::size_t n = 0;
        for (const Entry& e : entries_)
            if (!e.removed && (!e.tied || Object::Resolve(e.subscriber))) ++n;
        return n;
    }

private:
    struct Entry {
        ObjectId subscriber;
        bool tied = false;
        bool removed = false;
        bool removedDuringRaise = false;
        void* object = nullptr;
        alignas(void*) unsigned char method[2 * sizeof(void*)] = {};
        void (*thunk)(void*, const unsigned char*, Args...) = nullptr;
        std::function<void(Args...)> callback;
        std::uint64_t token = 0;
    };

    template <class T>
    static void MemberThunk(void* object, const unsigned char* bytes, Args... args) {
        void (T::*method)(Args...);
        std::memcpy(&method, bytes, sizeof(method));
        (static_cast<T*>(object)->*method)(args...);
    }

    void Remove(Entry& e) {
        e.removed = true;
        e.removedDuringRaise = raising_ > 0;
        if (raising_ == 0) Compact();
    }
    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return e.removed; });
        for (Entry& e : entries_) e.removedDuringRaise = false;
    }

    std::deque<Entry> entries_;
    int raising_ = 0;
    std::uint64_t nextToken_ = 0;
};

} // namespace br

#pragma once
// SystemRegistry<T>: the components a frame system steps (animators, effects, cameras, agents).
//
// - Members are visited in the order they joined. A member leaves with Remove; one destroyed
//   without leaving reads as empty (it is held by Ref) and is skipped like one that left.
// - Leaving during a visit is safe, even from inside the visit (a stopped effect handed back to its
//   pool, a view switched off by a camera event): the member is not visited again and its place is
//   closed once the outermost visit ends, so no index shifts under a visit.
// - A member added during a visit is first visited by the next one (Joining::NextVisit), unless
//   the system asks for it in the same visit (Joining::SameVisit; the camera brains do).
// - Outside a visit, leaving closes the gap in order (Leaving::KeepOrder), or moves the last
//   member into it (Leaving::SwapLast; the navigation world does, as the crowd slots its agents
//   take on a rebuilt mesh follow that order).
// - Add never checks for a second entry: members remember whether they joined.
// - Main-thread only, like everything the runtime does.
#include "platform/core/Ref.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace br {

template <class T>
class SystemRegistry {
public:
    enum class Joining : std::uint8_t { NextVisit, SameVisit };
    enum class Leaving : std::uint8_t { KeepOrder, SwapLast };

    /// `capacity` members fit before the list first grows.
    explicit SystemRegistry(std::size_t capacity = 0, Joining joining = Joining::NextVisit,
                            Leaving leaving = Leaving::KeepOrder)
        : joining_(joining), leaving_(leaving) {
        members_.reserve(capacity);
    }
    SystemRegistry(const SystemRegistry&) = delete;
    SystemRegistry& operator=(const SystemRegistry&) = delete;

    void Add(T& member) { members_.emplace_back(&member); }
    /// Room for `capacity` members before the list grows again. The list still at least doubles
    /// when it grows, so asking for one more place at a time moves it only now and then.
    void Reserve(std::size_t capacity) {
        if (capacity > members_.capacity()) members_.reserve(std::max(capacity, 2 * members_.capacity()));
    }

    /// Takes `member` out of the registry; false when it was not in.
    bool Remove(const T& member) {
        const ObjectId id = member.id();
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (!(members_[i].id() == id)) continue;
            if (visiting_ > 0) {
                members_[i].Reset();
                holes_ = true;
            } else if (leaving_ == Leaving::SwapLast) {
                members_[i] = members_.back();
                members_.pop_back();
            } else {
                members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return true;
        }
        return false;
    }

    /// Calls `visit(T&)` for every member, in order.
    template <class F> void ForEach(F&& visit) {
        Visit(*this, visit);
        if (visiting_ == 0 && holes_) Compact();
    }
    /// The same for readers; places left by members that went are closed by the next visit.
    template <class F> void ForEach(F&& visit) const { Visit(*this, visit); }

    /// Members still there (not left, not destroyed).
    std::size_t size() const {
        return static_cast<std::size_t>(
            std::count_if(members_.begin(), members_.end(), [](const Ref<T>& m) { return m.object() != nullptr; }));
    }
    bool empty() const { return size() == 0; }

private:
    template <class Self, class F> static void Visit(Self& self, F& visit) {
        ++self.visiting_;
        const std::size_t joined = self.members_.size();
        for (std::size_t i = 0; i < (self.joining_ == Joining::SameVisit ? self.members_.size() : joined); ++i) {
            if (T* m = self.members_[i].get()) visit(*m);
            else self.holes_ = true;
        }
        --self.visiting_;
    }

    void Compact() {
        std::erase_if(members_, [](const Ref<T>& m) { return m.object() == nullptr; });
        holes_ = false;
    }

    std::vector<Ref<T>> members_;
    Joining joining_;
    Leaving leaving_;
    mutable int visiting_ = 0;   ///< visits under way (a visitor may start another)
    mutable bool holes_ = false; ///< some entries read empty
};

} // namespace br

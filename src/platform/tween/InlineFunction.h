#pragma once
// A move-only callable stored inside the object itself, never on the heap.
//
// Tween callbacks live in pooled records that are reused thousands of times per level; a
// std::function would allocate for any capture larger than its small buffer. Here a capture that
// does not fit is a compile error instead of a hidden allocation.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace br {

template <class Signature, std::size_t Capacity = 48>
class InlineFunction;

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
public:
    static constexpr std::size_t capacity = Capacity;

    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}

    template <class F, class Fn = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<Fn, InlineFunction> && std::is_invocable_r_v<R, Fn&, Args...>>>
    InlineFunction(F&& f) { // NOLINT: implicit on purpose, so lambdas convert at call sites
        static_assert(sizeof(Fn) <= Capacity,
                      "callable too large for an inline callback: capture one or two pointers, not values");
        static_assert(alignof(Fn) <= alignof(std::max_align_t), "over-aligned callable");
        static_assert(std::is_nothrow_move_constructible_v<Fn>, "callable must be nothrow-movable");
        ::new (static_cast<void*>(storage_)) Fn(std::forward<F>(f));
        invoke_ = [](void* s, Args... args) -> R { return (*static_cast<Fn*>(s))(std::forward<Args>(args)...); };
        manage_ = [](void* dst, void* src) noexcept {
            if (dst) ::new (dst) Fn(std::move(*static_cast<Fn*>(src)));
            static_cast<Fn*>(src)->~Fn();
        };
    }

    InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    explicit operator bool() const { return invoke_ != nullptr; }

    R operator()(Args... args) const { return invoke_(storage_, std::forward<Args>(args)...); }

    void Reset() noexcept {
        if (manage_) manage_(nullptr, storage_);
        invoke_ = nullptr;
        manage_ = nullptr;
    }

private:
    void MoveFrom(InlineFunction& other) noexcept {
        if (!other.manage_) return;
        other.manage_(storage_, other.storage_);
        invoke_ = other.invoke_;
        manage_ = other.manage_;
        other.invoke_ = nullptr;
        other.manage_ = nullptr;
    }

    alignas(std::max_align_t) mutable unsigned char storage_[Capacity];
    R (*invoke_)(void*, Args...) = nullptr;
    void (*manage_)(void* dst, void* src) noexcept = nullptr;
};

} // namespace br

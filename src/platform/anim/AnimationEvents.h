#pragma once
// Relays that animation clips call: the `...AnimationEvents` behaviours of the game.
//
// A relay type declares the named operations its clips may call, once, with the type:
//
//   class ChestAnimationEvents : public Behaviour {
//       BR_COMPONENT(ChestAnimationEvents)
//   public:
//       static void DescribeAnimationEvents(AnimationEventBuilder<ChestAnimationEvents>& e) {
//           e.On("OnChestOpen", &ChestAnimationEvents::OnChestOpen);
//       }
//       void OnChestOpen();
//   };
//   AnimationEventRegistry::Get().Register<ChestAnimationEvents>();   // in the module's Register...Types()
//
// Because the table is static, content loading can check, without running any hook, that every
// event a controller's clips call has a receiver among the components of the animator's object.
// An event reaches every relay on the animator's object that handles its name.
#include "platform/core/Component.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace br {

class AnimatorController;
class GameObject;

using AnimationEventHandler = std::function<void(Component&)>;

template <class T>
class AnimationEventBuilder {
public:
    explicit AnimationEventBuilder(std::vector<std::pair<std::string, AnimationEventHandler>>& out) : out_(out) {}
    template <class Owner>
    AnimationEventBuilder& On(const char* name, void (Owner::*method)()) {
        static_assert(std::is_base_of_v<Owner, T>);
        out_.emplace_back(name, [method](Component& c) { (static_cast<T&>(c).*method)(); });
        return *this;
    }

private:
    std::vector<std::pair<std::string, AnimationEventHandler>>& out_;
};

class AnimationEventRegistry {
public:
    static AnimationEventRegistry& Get();

    template <class T>
    void Register() {
        std::vector<std::pair<std::string, AnimationEventHandler>> handlers;
        AnimationEventBuilder<T> builder(handlers);
        T::DescribeAnimationEvents(builder);
        Add(T::kTypeName, std::move(handlers));
    }

    /// The handler a component type has for an event name, or null.
    const AnimationEventHandler* Find(std::string_view typeName, std::string_view eventName) const;

private:
    void Add(std::string typeName, std::vector<std::pair<std::string, AnimationEventHandler>> handlers);
    std::unordered_map<std::string, std::vector<std::pair<std::string, AnimationEventHandler>>> types_;
};

/// Every event name of `controller` that no component on `animatorObject` handles (empty when all
/// are received). Works on templates: it reads component types only.
std::vector<std::string> UnreceivedAnimationEvents(const AnimatorController& controller,
                                                   const GameObject& animatorObject);

} // namespace br

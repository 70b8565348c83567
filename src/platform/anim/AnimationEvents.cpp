#include "platform/anim/AnimationEvents.h"

#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"

namespace br {

AnimationEventRegistry& AnimationEventRegistry::Get() {
    // Process-wide: which relay type answers which clip event, registered once with the types and
    // only read after; no world's state lives here.
    static AnimationEventRegistry registry;
    return registry;
}

void AnimationEventRegistry::Add(std::string typeName,
                                 std::vector<std::pair<std::string, AnimationEventHandler>> handlers) {
    // Registering twice (several test fixtures) keeps the first table, as the type registry does.
    types_.try_emplace(std::move(typeName), std::move(handlers));
}

const AnimationEventHandler* AnimationEventRegistry::Find(std::string_view typeName,
                                                          std::string_view eventName) const {
    auto it = types_.find(std::string(typeName));
    if (it == types_.end()) return nullptr;
    for (const auto& [name, handler] : it->second)
        if (name == eventName) return &handler;
    return nullptr;
}

std::vector<std::string> UnreceivedAnimationEvents(const AnimatorController& controller,
                                                   const GameObject& animatorObject) {
    std::vector<std::string> missing;
    const auto& registry = AnimationEventRegistry::Get();
    for (const std::string& event : controller.eventNames) {
        bool received = false;
        for (const auto& c : animatorObject.components())
            if (registry.Find(c->typeName(), event)) { received = true; break; }
        if (!received) missing.push_back(event);
    }
    return missing;
}

} // namespace br

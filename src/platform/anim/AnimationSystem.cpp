#include "platform/anim/AnimationSystem.h"

#include "platform/anim/Animator.h"
#include "platform/content/AssetKinds.h"
#include "platform/core/Reflection.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace br {

AnimationSystem::AnimationSystem(World& world) : world_(world) {
    animators_.reserve(256);
    world_.AddSystem(FramePhase::Animation, *this);
}

AnimationSystem::~AnimationSystem() { world_.RemoveSystem(FramePhase::Animation, *this); }

AnimationSystem& AnimationSystem::Of(World& world) {
    if (auto* s = world.service<AnimationSystem>()) return *s;
    return world.AddService<AnimationSystem>(world);
}

void AnimationSystem::Add(Animator& animator) { animators_.emplace_back(&animator); }

void AnimationSystem::Remove(Animator& animator) {
    for (auto& a : animators_)
        if (a.get() == &animator) {
            a = nullptr;
            holes_ = true;
            break;
        }
    if (!stepping_ && holes_) {
        std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
        holes_ = false;
    }
}

std::size_t AnimationSystem::animatorCount() const {
    return static_cast<std::size_t>(std::count_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& a) {
        return static_cast<bool>(a);
    }));
}

void AnimationSystem::Step(FramePhase phase) {
    if (phase != FramePhase::Animation) return;
    const float dt = world_.time().deltaTime;
    stepping_ = true;
    // Animators enabled by an event during this pass start next frame.
    const std::size_t count = animators_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Animator* a = animators_[i].get();
        if (!a) {
            holes_ = true;
            continue;
        }
        if (a->isActiveAndEnabled()) a->Step(dt);
    }
    stepping_ = false;
    if (holes_) {
        std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
        holes_ = false;
    }
}

void RegisterAnimTypes() {
    TypeRegistry::Get().Register<Animator>();
    // content/controllers/<name>.json: a controller with its clips (format in AnimatorController.h).
    AssetKinds::Register({"controllers", "AnimatorController",
                          [](const nlohmann::json& doc, AssetContext& ctx) -> std::unique_ptr<Asset> {
                              AssetIssues issues;
                              auto controller = ParseAnimatorController(doc, issues);
                              for (AssetIssue& i : issues) ctx.ErrorAtPointer(std::move(i.pointer), std::move(i.reason));
                              return controller;
                          }});
}

} // namespace br

/*
 * Drives the animators of one world and makes controllers loadable as assets. The system joins the
 * world's Animation phase for as long as it lives, and animators come and go through Add and
 * Remove as they are enabled and disabled.
 */
#include "platform/anim/AnimationSystem.h"

#include "platform/anim/Animator.h"
#include "platform/content/AssetKinds.h"
#include "platform/core/Reflection.h"

#include <nlohmann/json.hpp>

namespace br {

AnimationSystem::AnimationSystem(World& world) : world_(world) { world_.AddSystem(FramePhase::Animation, *this); }

// The world was handed a reference to this object, so it is withdrawn before the object goes away.
AnimationSystem::~AnimationSystem() { world_.RemoveSystem(FramePhase::Animation, *this); }

void AnimationSystem::Add(Animator& animator) { animators_.Add(animator); }

void AnimationSystem::Remove(Animator& animator) { animators_.Remove(animator); }

std::size_t AnimationSystem::animatorCount() const { return animators_.size(); }

void AnimationSystem::Step(FramePhase phase) {
    if (phase != FramePhase::Animation) return;
    const float dt = world_.time().deltaTime;
    animators_.ForEach([dt](Animator& a) {
        // A clip event of an earlier animator can disable this one in the same pass, so the state
        // is checked when its turn comes.
        if (a.isActiveAndEnabled()) a.Step(dt);
    });
}

void RegisterAnimTypes() {
    TypeRegistry::Get().Register<Animator>();
    // content/controllers/<name>.json: a controller with its clips (format in AnimatorController.h).
    AssetKinds::Register({"controllers", "controller",
                          [](const nlohmann::json& doc, AssetContext& ctx) -> std::unique_ptr<Asset> {
                              AssetIssues issues;
                              auto controller = ParseAnimatorController(doc, issues);
                              // Parse problems are gathered first and then reported one by one,
                              // each with its place in the document.
                              for (AssetIssue& i : issues) ctx.ErrorAtPointer(std::move(i.pointer), std::move(i.reason));
                              return controller;
                          }});
}

} // namespace br

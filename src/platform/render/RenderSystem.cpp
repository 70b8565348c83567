/*
 * Turns the world into a picture once per render phase: the builder fills a draw list, the
 * developer overlay goes on last, and the GL renderer, if attached, draws it.
 */
#include "platform/render/RenderSystem.h"

#include "platform/core/WorldSetting.h"
#include "platform/debug/DebugGui.h"
#include "platform/render/GlRenderer.h"

namespace br {

RenderSystem::RenderSystem(World& world, std::function<glm::ivec2()> drawableSize, GlRenderer* gl,
                           const std::string& fontPath)
    : world_(world), drawableSize_(std::move(drawableSize)), gl_(gl), settings_(WorldSetting<Lighting>(world)),
      atlas_(fontPath), builder_(atlas_) {
    // Step can run once registered, so this waits until all members are built.
    world_.AddSystem(FramePhase::Render, *this);
}

RenderSystem::~RenderSystem() { world_.RemoveSystem(FramePhase::Render, *this); }

void RenderSystem::Step(FramePhase phase) {
    if (phase == FramePhase::Render) RenderNow();
}

void RenderSystem::RenderNow() {
    builder_.Build(world_, settings_, drawableSize_ ? drawableSize_() : glm::ivec2(1280, 720), list_);
    // Retried each frame until found, then kept.
    if (!overlay_) overlay_ = world_.service<DebugGui>();
    if (overlay_ && !overlay_->drawsItself()) builder_.AddOverlay(overlay_->lastFrame(), list_);
    if (gl_) gl_->Draw(list_, atlas_);
}

int RenderSystem::lastDrawCalls() const { return gl_ ? gl_->lastDrawCalls() : 0; }

} // namespace br

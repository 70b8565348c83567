#pragma once
// The drawing step of the frame (FramePhase::Render): prepares this frame's DrawList from the
// world and, when a GL renderer is attached, draws it into the bound framebuffer. Headless runs
// never add it. Without a GL renderer it only prepares (what benchmarks measure).
//
// A developer overlay (the world's DebugGui) is drawn over everything.
// The world's Lighting service (added on construction when missing) carries the light, fog and
// material defaults; the scene's sky comes from the fx RenderSettings.
#include "platform/core/World.h"
#include "platform/render/DrawList.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/SpriteAtlas.h"

#include <functional>
#include <memory>

namespace br {

class DebugGui;
class GlRenderer;

class RenderSystem final : public FrameSystem {
public:
    /// `drawableSize` gives the framebuffer's size in pixels each frame. `gl` may be null.
    RenderSystem(World& world, std::function<glm::ivec2()> drawableSize, GlRenderer* gl,
                 const std::string& fontPath = {});
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void Step(FramePhase phase) override;
    /// One frame's preparation and drawing, outside the world's frame (a first picture before
    /// any step, a redraw after a resize).
    void RenderNow();

    const DrawList& lastFrame() const { return list_; }
    /// Draws issued by the last frame (0 without a GL renderer).
    int lastDrawCalls() const;
    SpriteAtlas& atlas() { return atlas_; }
    FrameBuilder& builder() { return builder_; }
    Lighting& settings() { return settings_; }

private:
    World& world_;
    std::function<glm::ivec2()> drawableSize_;
    GlRenderer* gl_;
    Lighting& settings_;
    SpriteAtlas atlas_;
    FrameBuilder builder_;
    DrawList list_;
    DebugGui* overlay_ = nullptr; ///< the developer overlay drawn on top, once the world has one
};

} // namespace br

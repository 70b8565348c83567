#pragma once
// ImGuiDebugGui: the developer overlay drawn with Dear ImGui in a windowed build.
//
// The layout stays DebugGui's, so a frame looks where the headless backend says it is: every
// laid-out widget is drawn at its rectangle in one borderless full-screen ImGui window, and ImGui
// only decides hover, hold and click. A click (the pointer went down and came up over the same
// button) is answered by that button's Button call in the next frame, as with any backend.
//
// Per frame, with the GL context current and the surface's framebuffer bound:
//   World::Step(dt)                      - samples the pointer, draws the scene and lays out the
//                                          overlay's widgets (both in the drawing phase);
//   NewFrame(framebuffer size, PointerFrom(input))
//   Render()                             - over the scene, before the buffers swap.
// NewFrame after the step hands ImGui this frame's pointer rather than the last one's.
#include "platform/debug/DebugGui.h"

#include <glm/glm.hpp>

#include <deque>
#include <memory>
#include <string>

struct ImGuiContext;
struct ImFont;

namespace br {

class Input;
class SpriteAtlas;

/// The primary pointer as the overlay sees it: pixels with the origin at the TOP-left.
struct GuiPointer {
    glm::vec2 position{-1.0f};
    bool held = false; ///< down now
    bool down = false; ///< went down since the last frame
    bool up = false;   ///< came up since the last frame
};

class ImGuiDebugGui final : public DebugGui {
public:
    ImGuiDebugGui(World& world, const Input* input = nullptr);
    ~ImGuiDebugGui() override;

    /// Makes the ImGui context, bakes the font and builds the GL objects in the current context.
    /// `glslVersion` is the first line of ImGui's shaders ("#version 300 es" suits both GL 3.3
    /// core and GLES 3.0 on Mesa; null picks that). An empty font path means DejaVu Sans from
    /// Debian. False with a message when the context or the font cannot be had.
    bool Init(const char* glslVersion, std::string& error, const std::string& fontPath = {});
    bool initialised() const { return context_ != nullptr; }

    /// Starts ImGui's frame with the framebuffer's size and the pointer of this frame.
    void NewFrame(glm::ivec2 framebufferSize, const GuiPointer& pointer);
    /// Draws the last laid-out frame into the bound framebuffer and collects its clicks. Does
    /// nothing unless NewFrame was called since the last Render.
    void Render();

    /// The Input service's pointer, turned to the overlay's top-left origin.
    static GuiPointer PointerFrom(const Input& input);
    bool drawsItself() const override { return true; }

protected:
    void Present(const std::vector<GuiWidget>& widgets) override;

private:
    void Shutdown();
    void FeedPointer(const GuiPointer& pointer);
    void DrawWidget(const GuiWidget& w);
    void DrawText(const GuiWidget& w);
    bool DrawBackground(const GuiWidget& w, const glm::vec4& tint);
    ImFont* FontFor(float pixelHeight) const;
    void UploadAtlas();

    World& world_;
    ImGuiContext* context_ = nullptr;
    bool glReady_ = false;
    bool frameOpen_ = false;
    std::vector<ImFont*> fonts_; ///< baked sizes, smallest first
    std::unique_ptr<SpriteAtlas> sprites_;
    unsigned spriteTexture_ = 0;
    std::string fontPath_;
    // ImGui 1.86 reads one button state per frame; a tap that went down and up between two frames
    // is replayed over two, so it is not lost.
    std::deque<bool> buttonStates_;
};

} // namespace br

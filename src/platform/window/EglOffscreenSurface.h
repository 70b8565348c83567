#pragma once
// A GL context with no display and no window: EGL's surfaceless platform (Mesa) and a
// framebuffer object of a fixed size. Pictures in tests and `--screenshot` without an X server
// come from here.
#include "platform/window/GlSurface.h"

#include <memory>
#include <string>

namespace br {

class EglOffscreenSurface final : public GlSurface {
public:
    /// Creates the context (desktop GL 3.3 core, else OpenGL ES 3.0) and a `size` framebuffer.
    /// Null with a message when the machine has neither. `gles` asks for OpenGL ES 3.0 first
    /// (what phones run), so the shaders can be checked against it on a desktop.
    static std::unique_ptr<EglOffscreenSurface> Create(glm::ivec2 size, std::string& error, bool gles = false);
    ~EglOffscreenSurface() override;

    glm::ivec2 drawableSize() const override { return size_; }
    void Bind() override;
    void Present() override;
    bool gles() const { return gles_; }

private:
    EglOffscreenSurface() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
    unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
    glm::ivec2 size_{0};
    bool gles_ = false;
};

} // namespace br

#pragma once
// Where the renderer draws: a window's back buffer, or an offscreen framebuffer when there is no
// display at all. Each owns one GL context, current on the thread that made it.
#include <glm/glm.hpp>

namespace br {

class GlSurface {
public:
    virtual ~GlSurface() = default;
    /// Pixels of the framebuffer the next frame draws into.
    virtual glm::ivec2 drawableSize() const = 0;
    /// Binds the surface's framebuffer for drawing and reading back.
    virtual void Bind() = 0;
    /// Shows the frame (a window swaps its buffers; offscreen it only finishes the frame).
    virtual void Present() = 0;
    /// 0 off, 1 wait for each vertical blank; false when the surface cannot.
    virtual bool SetSwapInterval(int /*interval*/) { return false; }
};

} // namespace br

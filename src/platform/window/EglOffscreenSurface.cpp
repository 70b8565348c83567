/*
 * Builds a GL context that draws without any window. Create opens an EGL display, tries two kinds
 * of context in order of preference, makes the first that works current with no surface, and gives
 * it a framebuffer with colour and depth-stencil storage. Handles are stored in the object as they
 * are obtained, so an early return destroys the half-built object and its destructor releases what
 * exists so far.
 */
#include "platform/window/EglOffscreenSurface.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

namespace br {

namespace {

// The extension is queried on EGL_NO_DISPLAY because a platform has to be chosen before any
// display exists. The result is only a handle; the caller still has to initialise it.
EGLDisplay OpenDisplay() {
    // Mesa's surfaceless platform needs no X server, no Wayland and no DRM device node.
    if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY) return d;
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

} // namespace

std::unique_ptr<EglOffscreenSurface> EglOffscreenSurface::Create(glm::ivec2 size, std::string& error, bool gles) {
    std::unique_ptr<EglOffscreenSurface> s(new EglOffscreenSurface());
    // A zero-sized attachment would leave the framebuffer incomplete, so (0, 720) becomes (1,
    // 720).
    s->size_ = glm::max(size, glm::ivec2(1));
    EGLDisplay display = OpenDisplay();
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        error = "EGL: no display (surfaceless platform unavailable)";
        return nullptr;
    }
    // Stored only once initialised, so the destructor never terminates a display that failed to
    // start.
    s->display_ = display;

    struct Attempt {
        EGLenum api;
        EGLint renderable;
        EGLint attribs[9];
        bool gles;
    };
    const Attempt attempts[] = {
        {EGL_OPENGL_API, EGL_OPENGL_BIT,
         {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
          EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE},
         false},
        {EGL_OPENGL_ES_API, EGL_OPENGL_ES3_BIT, {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE}, true},
    };
    for (int i = 0; i < 2; ++i) {
        // With `gles` set the indices run 1, 0: OpenGL ES first, with desktop GL as the fallback.
        const Attempt& a = attempts[gles ? 1 - i : i];
        // The default surface type asks for windows, which a surfaceless display has none of.
        const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_DONT_CARE, EGL_RENDERABLE_TYPE, a.renderable, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // Finding no config is not yet a failure: a driver may create a context without one, and
        // if it refuses, the loop moves on.
        if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) config = EGL_NO_CONFIG_KHR;
        // eglCreateContext makes a context for the currently bound API, so this has to come first.
        if (!eglBindAPI(a.api)) continue;
        EGLContext ctx = eglCreateContext(display, config, EGL_NO_CONTEXT, a.attribs);
        if (ctx == EGL_NO_CONTEXT) continue;
        if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
            eglDestroyContext(display, ctx);
            continue;
        }
        s->context_ = ctx;
        s->gles_ = a.gles;
        break;
    }
    if (!s->context_) {
        error = "EGL: could not create an OpenGL 3.3 or OpenGL ES 3.0 context without a surface";
        return nullptr;
    }

    // GL calls work from here on because the loop left its context current.
    glGenFramebuffers(1, &s->framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, s->framebuffer_);
    glGenRenderbuffers(1, &s->color_);
    glBindRenderbuffer(GL_RENDERBUFFER, s->color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, s->size_.x, s->size_.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s->color_);
    glGenRenderbuffers(1, &s->depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, s->depth_);
    // One renderbuffer serves both depth and stencil.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, s->size_.x, s->size_.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s->depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "EGL: the offscreen framebuffer is incomplete";
        return nullptr;
    }
    return s;
}

EglOffscreenSurface::~EglOffscreenSurface() {
    auto display = static_cast<EGLDisplay>(display_);
    // The GL objects go first, while there is a context to delete them in; it is then released
    // before being destroyed.
    if (context_) {
        glDeleteFramebuffers(1, &framebuffer_);
        const GLuint buffers[] = {color_, depth_};
        glDeleteRenderbuffers(2, buffers);
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, static_cast<EGLContext>(context_));
    }
    if (display_) eglTerminate(display);
}

void EglOffscreenSurface::Bind() { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

// There are no buffers to swap, so this waits until the drawing is complete.
void EglOffscreenSurface::Present() { glFinish(); }

} // namespace br

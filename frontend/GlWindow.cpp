#include "frontend/GlWindow.h"

#include <malloc.h>

#include <cstring>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

// The surfaceless context needs no X11 types.
#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "frontend/Gl.h"

namespace easel {
namespace {
int gGlfwUsers = 0;

// The software rasteriser allocates a draw's vertex buffers afresh at every draw and frees them
// after it. By default glibc gives such blocks back to the system when they are freed (large
// ones at once, the rest as the heap's top shrinks), so every frame faulted the same memory in
// again: about a third of the main thread's time in the full shop. Keeping freed memory in the
// process makes it plain reuse; the cost is that the heap stays at its peak size.
void KeepFreedMemory() {
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);  // glibc's largest
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
        return true;
    }();
    (void)done;
}
}  // namespace

bool GlWindow::Open(int width, int height, const std::string& title, bool visible, std::string* error) {
    KeepFreedMemory();
    if (gGlfwUsers == 0 && !glfwInit()) {
        if (error) *error = "GLFW could not start (no display?)";
        return false;
    }
    ++gGlfwUsers;
    ownsGlfw_ = true;
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    // The native context first (GLX on X11): with Mesa's software rasteriser it hands each
    // frame to the X server through shared memory, where its EGL path writes the whole frame
    // down the X socket (540 x 1170: 0.5 ms against 3.2 ms a swap on 4 cores).
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_NATIVE_CONTEXT_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    // No multisampling here: the renderer draws the scene into its own multisampled target
    // and the interface, which smooths its own edges, straight into the window.
    glfwWindowHint(GLFW_SAMPLES, 0);
    window_ = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
    if (!window_) {
        // Some drivers offer no OpenGL ES through the native API; try EGL.
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
        window_ = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
    }
    if (!window_) {
        if (error) *error = "no OpenGL ES 3.0 context";
        return false;
    }
    glfwMakeContextCurrent(window_);
    return true;
}

void GlWindow::FramebufferSize(int& w, int& h) const {
    w = h = 0;
    if (window_) glfwGetFramebufferSize(window_, &w, &h);
}

GlWindow::~GlWindow() {
    if (window_) glfwDestroyWindow(window_);
    if (ownsGlfw_ && --gGlfwUsers == 0) glfwTerminate();
}

bool SurfacelessContext::Open(std::string* error) {
    KeepFreedMemory();
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "EGL_MESA_platform_surfaceless"))
        return fail("the EGL library has no surfaceless platform (EGL_MESA_platform_surfaceless)");
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return fail("the EGL library lacks eglGetPlatformDisplayEXT");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
        return fail("EGL's surfaceless display could not start");
    display_ = display;
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
        // Some drivers list no pbuffer configs for the surfaceless platform; any ES 3 one will do.
        const EGLint anyEs3[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
        if (!eglChooseConfig(display, anyEs3, &config, 1, &count) || count < 1)
            return fail("EGL offers no OpenGL ES 3 configuration without a display");
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("EGL cannot bind OpenGL ES");
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) return fail("no OpenGL ES 3.0 context without a display");
    context_ = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        return fail("the context without a display cannot be made current");
    return true;
}

SurfacelessContext::~SurfacelessContext() {
    if (display_) {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_) eglDestroyContext(display_, context_);
        eglTerminate(display_);
    }
}

bool OffscreenTarget::Create(int width, int height) {
    width_ = width;
    height_ = height;
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    return ok;
}

void OffscreenTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

OffscreenTarget::~OffscreenTarget() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
}

}  // namespace easel

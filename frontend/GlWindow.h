#pragma once
// A GLFW window with an OpenGL ES 3.0 context (current on the calling thread while it
// lives), a context with no window at all (EGL's surfaceless platform: no display or X
// server needed), and an off-screen colour + depth target of a chosen size for pictures that
// must not depend on the window (tests, benchmarks, screenshots).
#include <string>

struct GLFWwindow;

namespace easel {

class GlWindow {
public:
    GlWindow() = default;
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // False (with a reason) when GLFW cannot start or no ES 3 context is available.
    bool Open(int width, int height, const std::string& title, bool visible, std::string* error = nullptr);
    GLFWwindow* handle() const { return window_; }
    void FramebufferSize(int& w, int& h) const;

private:
    GLFWwindow* window_ = nullptr;
    bool ownsGlfw_ = false;
};

// An OpenGL ES 3.0 context without a window or display, current on the calling thread while
// it lives. It has no default framebuffer: draw into an OffscreenTarget.
class SurfacelessContext {
public:
    SurfacelessContext() = default;
    ~SurfacelessContext();
    SurfacelessContext(const SurfacelessContext&) = delete;
    SurfacelessContext& operator=(const SurfacelessContext&) = delete;

    // False (with a reason) when the EGL library has no surfaceless platform or no ES 3 context.
    bool Open(std::string* error = nullptr);

private:
    void* display_ = nullptr;  // EGLDisplay
    void* context_ = nullptr;  // EGLContext
};

class OffscreenTarget {
public:
    OffscreenTarget() = default;
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool Create(int width, int height);
    void Bind() const;  // draws and reads go here until another framebuffer is bound
    int width() const { return width_; }
    int height() const { return height_; }

private:
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace easel

/*
 * Resets the X11 idle timer at most once per interval; lastReset_ moves even when no display is
 * found, so that attempt also waits out the interval.
 */
#include "frontend/ScreenSleep.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

namespace easel {

bool ScreenSleep::Tick(bool neverSleep, double now) {
    if (!neverSleep || now - lastReset_ < interval_) return false;
    lastReset_ = now;
    Display* display = glfwGetX11Display();  // none when GLFW runs on another platform
    if (!display) return false;
    XResetScreenSaver(display);
    ++resets_;
    return true;
}

}  // namespace easel

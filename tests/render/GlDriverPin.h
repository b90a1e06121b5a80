#pragma once
// The Mesa driver keeps a few allocations for the life of the process and is unloaded when
// the context goes, after which a leak report can no longer name it. Pinning its libraries
// lets the suppressions (LeakCheckOptions.cpp) name them, so only the driver's own leaks are
// ignored. Every test that opens a GL context calls this first: each test runs in a process
// of its own.
#include <dlfcn.h>

namespace easel::test {

inline void PinGlDriver() {
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/x86_64-linux-gnu/libEGL_mesa.so.0",
                             "/usr/lib/x86_64-linux-gnu/libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/libglapi.so.0"})
        dlopen(path, RTLD_NOW | RTLD_NODELETE);
}

}  // namespace easel::test

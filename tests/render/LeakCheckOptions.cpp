// How the leak checker runs in this executable, the one whose tests open a GL context.
//
// The driver (Mesa) is loaded with dlopen when the first context is made, and its libraries
// and LLVM keep thread-local blocks that glibc allocates on demand. The leak checker of this
// compiler records the bounds of such blocks by guessing from the memory around them, and for
// some placements records a bogus range (its verbose log shows e.g. "DTLS 10 at
// 0x924-0x1800001a26"); scanning that range crashes its tracer (signal 11) after the tests
// have passed. Whether it happens depends on where the blocks land, which is why it came and
// went with load and core count.
//
// So thread-local storage is not scanned for pointers here. Heap, globals, stacks and
// registers still are, and the game keeps nothing in thread-local variables, so every leak
// of our own code is still reported. What only thread-local storage held (driver and loader
// bookkeeping kept for the life of the process) would then read as leaked: the suppressions
// name those libraries, which are pinned (GlDriverPin.h) so that the names resolve.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           // The dynamic loader's own records of what dlopen loaded.
           "leak:ld-linux-x86-64.so\n";
}

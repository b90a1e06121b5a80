#pragma once
// OpenGL ES 3.0 entry points, as the renderer uses them (the same calls serve WebGL 2).
#define GL_GLEXT_PROTOTYPES 1
#include <GLES3/gl3.h>

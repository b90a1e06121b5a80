#pragma once
// The renderer's shader sources, in the OpenGL ES 3.0 dialect ("#version 300 es").
#include <string>

namespace easel::shaders {

// Lit primitives, instanced: per-instance model matrix, colour and flags
// (x unlit, y emission, z receives shadows). Baked: the colour comes from a canvas's texture
// (BakedCanvases.h) over the quad mesh.
extern const char* const kLitVertex;    // without its version line: see LitVertexSource
extern const char* const kLitFragment;  // without its version line: see LitFragmentSource
std::string LitVertexSource(bool baked);
// The lit fragment shader with 0 (no shadows), 1 or 4 filtered shadow-map lookups.
std::string LitFragmentSource(int shadowTaps, bool baked);
// Depth only, for the shadow map.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// Everything drawn from CPU-built quads: sprites, particles, world texts, lines and the
// interface. Modes: 0 rounded rectangle, 1 icon, 2 distance-field text, 3 plain colour, one
// fragment shader each (a vertex's mode says which draws it). With `sceneDepth` the fragments
// behind the scene's depth texture (uSceneDepth, at gl_FragCoord * uInvScreen) are dropped.
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;  // without its version line: see OverlayFragmentSource
std::string OverlayFragmentSource(int mode, bool sceneDepth = false);
// A canvas's pixels into its texture (plain colours, depth-tested).
extern const char* const kBakeVertex;
extern const char* const kBakeFragment;
// Stretches the scene drawn at a lower resolution over the window.
extern const char* const kPresentVertex;
extern const char* const kPresentFragment;

}  // namespace easel::shaders

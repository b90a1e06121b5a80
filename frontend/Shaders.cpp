/*
 * Holds the GLSL for the lit scene, its shadow map, the overlay, canvas baking and the final
 * stretch, and puts a version line and defines in front of the sources that have variants.
 * Instanced shaders rebuild the model matrix from the four columns at locations 2 to 5; the lit
 * pass then looks up the depth that the shadow pass wrote with the same light matrix. The present
 * pass needs no vertex data: vertex ids 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3),
 * one triangle that covers the whole window.
 */
#include "frontend/Shaders.h"

#include <string>

namespace easel::shaders {

// Compiled with BAKED defined as 0 or 1 (see LitVertexSource).
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iParams;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec4 vColor;
out vec4 vParams;
out vec4 vLightPos;
out vec3 vWorld;
#if BAKED
out vec2 vUv;  // over the quad mesh, for a canvas drawn from its texture
#endif
void main() {
#if BAKED
    vUv = aPos.xy + 0.5;
#endif
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    // For a rotation times an axis scale, the inverse transpose is the matrix with each
    // column divided by its squared length: no per-vertex matrix inverse.
    mat3 r = mat3(m);
    vec3 s2 = vec3(dot(r[0], r[0]), dot(r[1], r[1]), dot(r[2], r[2]));
    vNormal = r * (aNormal / max(s2, vec3(1e-8)));
    vColor = iColor;
    vParams = iParams;
    vLightPos = uLightViewProj * w;
    vWorld = w.xyz;
    gl_Position = uViewProj * w;
}
)";

// Compiled with SHADOW_TAPS defined as 0 (no shadow map), 1 or 4, and BAKED as 0 or 1 (see
// LitFragmentSource).
const char* const kLitFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vNormal;
in vec4 vColor;
in vec4 vParams;
in vec4 vLightPos;
in vec3 vWorld;
uniform sampler2DShadow uShadow;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform float uShadowStrength;
uniform vec2 uShadowSpread;  // tap offsets in map coordinates
uniform vec2 uShadowBias;    // constant, and added where the surface turns from the light
uniform vec3 uCamPos;
#if BAKED
// A canvas's pixels: colours premultiplied by coverage. Below uAlphaCut nothing is drawn; the
// alpha is the coverage for alpha-to-coverage where the target is multisampled.
uniform sampler2D uBaked;
uniform float uAlphaCut;
in vec2 vUv;
#endif
out vec4 fragColor;

#if SHADOW_TAPS > 0
float ShadowAt(vec4 lp, float ndl) {
    vec3 p = lp.xyz / lp.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
    float z = p.z - (uShadowBias.x + uShadowBias.y * (1.0 - ndl));
    // Each lookup is filtered by the hardware (a 2 x 2 comparison, blended): one gives a
    // one-texel edge, four spread around the point a wider, smoother one.
#if SHADOW_TAPS == 1
    return texture(uShadow, vec3(p.xy, z));
#else
    vec2 o = uShadowSpread;
    return 0.25 * (texture(uShadow, vec3(p.xy + vec2(-o.x, -o.y), z)) + texture(uShadow, vec3(p.xy + vec2(o.x, -o.y), z)) +
                   texture(uShadow, vec3(p.xy + vec2(-o.x, o.y), z)) + texture(uShadow, vec3(p.xy + vec2(o.x, o.y), z)));
#endif
}
#endif

void main() {
#if BAKED
    vec4 t = texture(uBaked, vUv);
    if (t.a < uAlphaCut) discard;
    vec3 base = t.rgb / t.a;
    float alpha = t.a;
#else
    vec3 base = vColor.rgb;
    float alpha = vColor.a;
#endif
    if (vParams.x > 0.5) {
        fragColor = vec4(base, alpha);
        return;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -uLightDir), 0.0);
#if SHADOW_TAPS > 0
    float sh = vParams.z > 0.5 && ndl > 0.0 ? ShadowAt(vLightPos, ndl) : 1.0;
    sh = mix(1.0, sh, uShadowStrength);
#else
    float sh = 1.0;
#endif
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 lit = base * (ambient + uLightColor * (ndl * sh));
    float f = 1.0 - max(dot(n, normalize(uCamPos - vWorld)), 0.0);
    lit += vec3(f * f * f * 0.10) + base * vParams.y;
    fragColor = vec4(lit, alpha);
}
)";

// The version line has to come first in a GLSL ES 3.0 source, so the define goes between it and
// the body. Keep the normal's division by squared column length when editing the body: with a
// scale of 2 along x, the first column is (2, 0, 0) and its squared length 4, so a normal
// component of 1 becomes 2 * 1/4 = 0.5, as the inverse transpose would give. The 1e-8 floor avoids
// dividing by zero when an axis is scaled to nothing.
std::string LitVertexSource(bool baked) {
    // Appended piece by piece: GCC 12 falsely warns (-Warray-bounds) on a chain of operator+ here.
    std::string source = "#version 300 es\n#define BAKED ";
    source += baked ? "1\n" : "0\n";
    source += kLitVertex;
    return source;
}

// Link it with a vertex shader built with the same `baked` value, because vUv exists on both sides
// only when BAKED is 1. A shadowTaps of 0 removes the lookup, 1 takes one sample, and a larger
// number selects the four-sample branch. The depth bias grows as the surface turns from the light:
// facing it (ndl = 1) only uShadowBias.x applies, and near grazing almost x + y. Points outside
// the map count as lit, and an unlit instance returns before any lighting is worked out.
std::string LitFragmentSource(int shadowTaps, bool baked) {
    return "#version 300 es\n#define SHADOW_TAPS " + std::to_string(shadowTaps) + "\n#define BAKED " +
           (baked ? "1" : "0") + "\n" + kLitFragment;
}

// Skips location 1, the normal, and keeps the matrix at the lit shader's locations 2 to 5. Its
// transform must stay equal to the one behind vLightPos in the lit vertex shader, or the depths
// compared there would belong to different positions.
const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0);
}
)";

// The empty main is enough: depth is written by the fixed part of the pipeline, and there is no
// colour output.
const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Passes its inputs through, because their meaning depends on the mode. For a rounded rectangle,
// aExtra carries the half size in xy and the corner radius in z; for text it is the outline
// colour, with the outline width in aMode.y.
const char* const kOverlayVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aExtra;
layout(location = 4) in vec2 aLocal;
layout(location = 5) in vec2 aMode;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
out vec4 vExtra;
out vec2 vLocal;
out vec2 vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vExtra = aExtra;
    vLocal = aLocal;
    vMode = aMode;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// Compiled once per mode (MODE defined as 0 to 3, see OverlayFragmentSource): the software
// rasteriser runs every branch of a shader for every fragment, so one shader for all modes
// paid for both textures and the distance field on every pixel of the interface.
const char* const kOverlayFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vExtra;
in vec2 vLocal;
in vec2 vMode;
uniform sampler2D uIcons;
uniform sampler2D uFont;
uniform float uEdge;
#if SCENE_DEPTH
// Drawn at the window's resolution over a scene stretched from a lower one: hidden where the
// scene's depth (nearest texel, as the stretch samples it) is nearer. The window keeps no depth.
uniform highp sampler2D uSceneDepth;
uniform vec2 uInvScreen;
#endif
out vec4 fragColor;
void main() {
#if SCENE_DEPTH
    if (gl_FragCoord.z > texture(uSceneDepth, gl_FragCoord.xy * uInvScreen).r) discard;
#endif
    vec4 c = vColor;
#if MODE == 0
    // Rounded rectangle: extra = half size, corner radius (pixels or units).
    vec2 d = abs(vLocal) - vExtra.xy + vec2(vExtra.z);
    float dist = length(max(d, 0.0)) + min(max(d.x, d.y), 0.0) - vExtra.z;
    float aa = max(fwidth(dist), 1e-4);
    c.a *= clamp(0.5 - dist / aa, 0.0, 1.0);
#elif MODE == 1
    c *= texture(uIcons, vUv);
#elif MODE == 2
    float d = texture(uFont, vUv).r;
    float w = max(fwidth(d) * 0.7, 1e-4);
    float fill = smoothstep(uEdge - w, uEdge + w, d);
    float ow = vMode.y;
    if (ow > 0.0) {
        float o = smoothstep(uEdge - ow - w, uEdge - ow + w, d);
        c = vec4(mix(vExtra.rgb, vColor.rgb, fill), mix(vExtra.a * o, vColor.a, fill));
    } else {
        c.a *= fill;
    }
#endif
    if (c.a <= 0.003) discard;
    fragColor = c;
}
)";

// Modes 0 to 2 pick a branch; another number leaves the vertex colour as it is, which is how mode
// 3 draws. In mode 0 the distance is negative inside and zero on the edge: with a half size of
// (10, 5) and radius 2, the point (10, 0) gives d = (2, -3) and a distance of 2 - 2 = 0, so its
// coverage is 0.5. In mode 2 the outline uses a threshold lowered by its width, so it reaches
// further out than the fill.
std::string OverlayFragmentSource(int mode, bool sceneDepth) {
    return "#version 300 es\n#define MODE " + std::to_string(mode) + "\n#define SCENE_DEPTH " +
           (sceneDepth ? "1" : "0") + "\n" + kOverlayFragment;
}

// A canvas's pixels into its texture, in the canvas's frame: plain colours with depth.
const char* const kBakeVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uMvp;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// Writes the colour without multiplying it by alpha. The baked branch of the lit shader divides by
// alpha, so the multiplication has to happen outside this shader.
const char* const kBakeFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// A full-screen triangle that stretches the scene, drawn at a lower resolution, over the
// window with linear filtering.
const char* const kPresentVertex = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Colour only: a written depth (gl_FragDepth) made the software rasteriser take its slow path
// for every window pixel; what is drawn over the scene afterwards tests the scene's depth
// texture itself (SCENE_DEPTH in the overlay shader).
const char* const kPresentFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uScene, vUv).rgb, 1.0);
}
)";

}  // namespace easel::shaders

#include "frontend/Shaders.h"

namespace easel::shaders {

const char* const kLitVertex = R"(#version 300 es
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
void main() {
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

const char* const kLitFragment = R"(#version 300 es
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
uniform float uShadowTexel;
uniform vec3 uCamPos;
out vec4 fragColor;

float ShadowAt(vec4 lp, float ndl) {
    vec3 p = lp.xyz / lp.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
    float bias = 0.0008 + 0.0025 * (1.0 - ndl);
    float s = 0.0;
    // A 3 x 3 spread of filtered taps: soft edges without a blur pass.
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            vec2 o = vec2(float(x), float(y)) * uShadowTexel * 1.5;
            s += texture(uShadow, vec3(p.xy + o, p.z - bias));
        }
    return s / 9.0;
}

void main() {
    vec3 base = vColor.rgb;
    if (vParams.x > 0.5) {
        fragColor = vec4(base, vColor.a);
        return;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = -uLightDir;
    float ndl = max(dot(n, l), 0.0);
    float sh = vParams.z > 0.5 ? ShadowAt(vLightPos, ndl) : 1.0;
    sh = mix(1.0, sh, uShadowStrength);
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 lit = base * (ambient + uLightColor * ndl * sh);
    vec3 v = normalize(uCamPos - vWorld);
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.10;
    lit += vec3(rim) + base * vParams.y;
    fragColor = vec4(lit, vColor.a);
}
)";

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

const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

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

const char* const kOverlayFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vExtra;
in vec2 vLocal;
in vec2 vMode;
uniform sampler2D uIcons;
uniform sampler2D uFont;
uniform float uEdge;
out vec4 fragColor;
void main() {
    int mode = int(vMode.x + 0.5);
    vec4 c = vColor;
    if (mode == 0) {
        // Rounded rectangle: extra = half size, corner radius (pixels or units).
        vec2 d = abs(vLocal) - vExtra.xy + vec2(vExtra.z);
        float dist = length(max(d, 0.0)) + min(max(d.x, d.y), 0.0) - vExtra.z;
        float aa = max(fwidth(dist), 1e-4);
        c.a *= clamp(0.5 - dist / aa, 0.0, 1.0);
    } else if (mode == 1) {
        c *= texture(uIcons, vUv);
    } else if (mode == 2) {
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
    }
    if (c.a <= 0.003) discard;
    fragColor = c;
}
)";

}  // namespace easel::shaders

/*
 * Holds the GLSL sources for the renderer's passes: toon-lit meshes, their outlines, the sky, soft
 * round effects and the UI. None of the bodies names a GLSL version, so the text from Prelude has
 * to go in front of each. Meshes and outlines share one block of per-instance inputs, which lets
 * the same buffers feed both, though they read some slots differently. Attribute locations are
 * fixed numbers, so the vertex setup on the C++ side must match them.
 */
#include "platform/render/internal/Shaders.h"

namespace br::shaders {

// GLSL requires #version ahead of all other code. GLSL ES fragment shaders also have no default
// float precision, so without those lines they would not compile there.
const char* Prelude(bool gles) {
    return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

// Per-instance attributes of meshes and outlines (see MeshInstance).
#define BR_INSTANCE_INPUTS                                                                                          \
    "layout(location = 0) in vec3 aPosition;\n"                                                                   \
    "layout(location = 1) in vec3 aNormal;\n"                                                                     \
    "layout(location = 2) in vec3 aHullNormal;\n"                                                                 \
    "layout(location = 3) in mat4 iModel;\n"                                                                      \
    "layout(location = 7) in vec4 iBase;\n"                                                                       \
    "layout(location = 8) in vec4 iTint;\n"                                                                       \
    "layout(location = 9) in vec4 iShadow;\n"                                                                     \
    "layout(location = 10) in vec4 iFresnel;\n"                                                                   \
    "layout(location = 11) in vec4 iFog;\n"                                                                       \
    "layout(location = 12) in vec4 iFlashColor;\n"                                                                \
    "layout(location = 13) in vec4 iParams;\n"                                                                \
    "layout(location = 14) in vec4 aColor;\n"                                                                    \
    /* For a model of translation, rotation and per-axis scale, the inverse transpose is the */                 \
    /* model itself with the scale divided out twice: far cheaper per vertex than inverse(). */                 \
    "vec3 ToWorldNormal(vec3 n) {\n"                                                                               \
    "    mat3 m = mat3(iModel);\n"                                                                                 \
    "    vec3 scale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));\n"                                \
    "    return m * (n / max(scale2, vec3(1e-12)));\n"                                                            \
    "}\n"

// iModel is a mat4 and takes locations 3 to 6, which is why iBase starts at 7. A scale of (2, 1,
// 1) turns the normal (1, 1, 0) into (0.5, 1, 0); its length is left for the fragment stage to
// fix. The alpha of aColor is not opacity: 1 means no fade of its own, 0 means fully fogged.
const char* const kMeshVertex = BR_INSTANCE_INPUTS R"(
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vBase;
out vec4 vTint;
out vec4 vShadow;
out vec4 vFresnel;
out vec4 vFog;
out vec4 vFlashColor;
out vec4 vParams;
out float vHorizon;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = ToWorldNormal(aNormal);
    vBase = vec4(iBase.rgb * aColor.rgb, iBase.a);
    vHorizon = 1.0 - aColor.a;
    vTint = iTint;
    vShadow = iShadow;
    vFresnel = iFresnel;
    vFog = iFog;
    vFlashColor = iFlashColor;
    vParams = iParams;
    gl_Position = uViewProjection * world;
}
)";

// The order of the mixes matters: light, rim, tint, flash, then fog, so fog also covers a flashing
// object. uLightDirection points the way the light travels and must have unit length, since it is
// not normalised here. With a cutoff of 0.5, a face is fully shaded at ndl 0.46 and fully lit at
// 0.54. With a fog range of 20 to 60, a distance of 30 gives 0.25, times vFog.a; the 0.001 floor
// avoids dividing by zero when both ends are equal.
const char* const kMeshFragment = R"(
uniform vec3 uLightDirection;
uniform vec4 uLightColor;
uniform vec3 uCameraPosition;
uniform vec2 uFogRange;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vBase;
in vec4 vTint;
in vec4 vShadow;
in vec4 vFresnel;
in vec4 vFog;
in vec4 vFlashColor;
in vec4 vParams;
in float vHorizon;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n; // planes and quads seen from behind
    vec3 toCamera = normalize(uCameraPosition - vWorld);
    // Toon light: one hard (slightly smoothed) step between lit and shaded at the cutoff.
    float ndl = dot(n, -uLightDirection);
    float lit = smoothstep(vParams.y - 0.04, vParams.y + 0.04, ndl);
    // A little of the angle still shows on lit faces, so a box's faces read apart.
    vec3 light = uLightColor.rgb * (0.8 + 0.2 * clamp(ndl, 0.0, 1.0));
    vec3 color = vBase.rgb * mix(vShadow.rgb, light, lit);
    float rim = 1.0 - max(dot(n, toCamera), 0.0);
    float fresnel = smoothstep(vParams.z - 0.04, vParams.z + 0.04, rim) * vFresnel.a;
    color = mix(color, vFresnel.rgb, fresnel);
    color *= vTint.rgb;
    color = mix(color, vFlashColor.rgb, clamp(vParams.x, 0.0, 1.0));
    float distanceToCamera = length(uCameraPosition - vWorld);
    float fog = clamp((distanceToCamera - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0) * vFog.a;
    fog = max(fog, vHorizon); // a vertex's own fade (the ground's rim) whatever the distance
    color = mix(color, vFog.rgb, fog);
    // Signals (params.w, the effects layer) read the same by day and by night: their own colour.
    color = mix(color, vBase.rgb, step(0.5, vParams.w));
    fragColor = vec4(color, vBase.a);
}
)";

// Pushes the mesh outwards along its hull normals. Here iParams.x is the thickness, while the mesh
// fragment shader reads the same slot as the flash amount. A thickness of 0.05 with a hull normal
// 1.73 long moves the vertex by about 0.087. The hull normal must not be zero, as it is
// normalised.
const char* const kOutlineVertex = BR_INSTANCE_INPUTS R"(
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    // Thickness is in world units, whatever the object's scale; the hull normal's length carries
    // the extra reach of corners.
    vec3 grow = normalize(ToWorldNormal(aHullNormal)) * length(aHullNormal);
    world.xyz += grow * iParams.x;
    vColor = iBase;
    gl_Position = uViewProjection * world;
}
)";

const char* const kOutlineFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Vertex IDs 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3), and clipping trims the rest. Depth
// lands exactly on the far plane, so a strict less-than test against a depth buffer cleared to 1
// would reject the sky.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    // One triangle covering the screen, with no vertex buffer.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel onto the far plane to get its view direction, then blends by height. With
// an exponent of 2, a dir.y of 0.25 gives t = 0.5, so larger exponents narrow the horizon band.
// Both halves start from uHorizon, so they meet without a seam.
const char* const kSkyFragment = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform vec4 uBottom;
uniform float uExponent;
in vec2 vNdc;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    float t = pow(clamp(abs(dir.y), 0.0, 1.0), 1.0 / max(uExponent, 0.01));
    vec4 c = dir.y >= 0.0 ? mix(uHorizon, uTop, t) : mix(uHorizon, uBottom, t);
    fragColor = vec4(c.rgb, 1.0);
}
)";

// Positions are already in world space; there is no model matrix.
const char* const kFxVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSoftness;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out float vSoftness;
void main() {
    vUv = aUv;
    vColor = aColor;
    vSoftness = aSoftness;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Cuts a disc out of the quad, with uv 0 to 1 mapped to -1 to 1. A softness of 0.25 stays solid
// out to 0.75 of the radius and is half faded at 0.875. Zero softness has its own branch because
// smoothstep is undefined when its two edges are equal.
const char* const kFxFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vSoftness;
out vec4 fragColor;
void main() {
    float d = length(vUv * 2.0 - 1.0);
    if (d > 1.0) discard;
    float edge = vSoftness > 0.0 ? 1.0 - smoothstep(1.0 - vSoftness, 1.0, d) : 1.0;
    fragColor = vec4(vColor.rgb, vColor.a * edge);
}
)";

// Positions share uScreen's units, with the origin at the bottom left: on a 1280 x 720 screen,
// (640, 180) becomes (0, -0.5).
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aFill;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec2 vFill;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vFill = aFill;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// vFill carries the fill method and the filled fraction; methods other than 1 to 3 draw the whole
// quad. Adding 0.5 before truncating guards against an interpolated 2.0 arriving as 1.9999. The
// swapped atan arguments measure the angle from +Y towards +X, so a fraction of 0.25 keeps the top
// right quarter.
const char* const kUiFragment = R"(
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec2 vFill;
out vec4 fragColor;
void main() {
    int method = int(vFill.x + 0.5);
    if (method == 1 && vLocal.x > vFill.y) discard;
    if (method == 2 && vLocal.y > vFill.y) discard;
    if (method == 3) {
        // Clockwise from twelve o'clock.
        vec2 d = vLocal - 0.5;
        float a = atan(d.x, d.y);
        if (a < 0.0) a += 6.28318530718;
        if (a > vFill.y * 6.28318530718) discard;
    }
    fragColor = texture(uAtlas, vUv) * vColor;
}
)";

#undef BR_INSTANCE_INPUTS

} // namespace br::shaders

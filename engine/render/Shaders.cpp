/*
 * Holds the GLSL ES 3.00 source of the renderer's passes as strings: meshes, shadow map, sky,
 * water, wave probe, particles and 2D. Two shared chunks, lighting with shadows and fog, and the
 * wave height, are spliced in behind the version line of the shaders that need them, so meshes and
 * water are lit alike and the probe measures the same waves that are drawn. Attribute locations,
 * uniform names and array sizes form a contract with the code that feeds the shaders, so both
 * sides must change together. A vertex shader's outputs must match its fragment shader's inputs in
 * name and type.
 */
#include "engine/render/Shaders.h"

namespace Engine::Render::Detail::Shaders {

namespace {

// Lighting shared by meshes and water. Colours arrive in sRGB; light is added in linear space
// and the result goes back to sRGB (the targets are plain RGBA8).
const char* const LightingGlsl = R"(
uniform vec3 uSunDirection;   // the way the light travels, unit
uniform vec3 uSunColor;       // linear, intensity included
uniform vec3 uSkyAmbient;     // linear
uniform vec3 uGroundAmbient;  // linear
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;       // linear
uniform vec3 uFog;            // start, end, strength
uniform mat4 uShadowMatrix;   // world -> shadow texture coordinates and depth (0 ... 1)
uniform highp sampler2DShadow uShadowMap;
uniform vec2 uShadow;         // texel size, strength (0: no shadows)

vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 ToGamma(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }

// Soft shadow: a 3 x 3 grid of hardware-filtered taps (each a 2 x 2 comparison), 1.5 texels
// apart, so the penumbra spans about four texels.
float SunVisibility(vec3 world, vec3 normal) {
    if (uShadow.y <= 0.0) return 1.0;
    float slope = 1.0 - clamp(dot(normal, -uSunDirection), 0.0, 1.0);
    vec3 p = world + normal * (0.04 + 0.08 * slope);
    vec4 s = uShadowMatrix * vec4(p, 1.0);
    s.xyz /= s.w;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            vec2 offset = vec2(float(x), float(y)) * uShadow.x * 1.5;
            lit += texture(uShadowMap, vec3(s.xy + offset, s.z - 0.0015));
        }
    }
    lit /= 9.0;
    return mix(1.0, lit, uShadow.y);
}

vec3 Hemisphere(vec3 n) {
    return mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
}

vec3 ApplyFog(vec3 color, vec3 world) {
    float d = length(world - uCameraPosition);
    float f = smoothstep(uFog.x, uFog.y, d) * uFog.z;
    return mix(color, uFogColor, f);
}
)";

} // namespace

// The #version line must open the source, so the text starts right after the raw string's
// parenthesis. The model matrix arrives per instance as four columns. For a scale of (2, 1, 1) the
// normal (1, 1, 0) is divided by (4, 1, 1) and multiplied by the matrix, giving (0.5, 1, 0), which
// stays perpendicular to the stretched surface. This holds only while the columns are at right
// angles, so a sheared matrix would bend the light. The 1e-12 floor avoids dividing by zero on an
// axis scaled to nothing. The length is restored in the fragment shader.
const std::string MeshVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in float iEmission;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out float vEmission;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Inverse transpose of a TRS matrix without the inverse: M S^-2 (column lengths squared).
    mat3 m = mat3(model);
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / max(s2, vec3(1e-12)));
    vWorld = world.xyz;
    vColor = iColor;
    vEmission = iEmission;
    gl_Position = uViewProjection * world;
}
)";

// Emission blends from the lit colour to the plain albedo: 0 is fully lit, 1 ignores light and
// shadow. Unlit meshes skip the lighting but still get fog. Alpha is written as 1, so the alpha of
// the instance colour has no effect here. For the shadow lookup the point is first pushed along
// its normal, by 0.04 when facing the sun and up to 0.12 when edge-on or turned away, so that a
// surface does not shadow itself; points outside the shadow map count as lit.
const std::string MeshFragment = std::string("#version 300 es\nprecision highp float;\n") + LightingGlsl + R"(
uniform int uUnlit;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in float vEmission;
out vec4 outColor;
void main() {
    vec3 albedo = ToLinear(vColor.rgb);
    vec3 n = normalize(vNormal);
    vec3 color;
    if (uUnlit != 0) {
        color = albedo;
    } else {
        float direct = max(dot(n, -uSunDirection), 0.0) * SunVisibility(vWorld, n);
        color = albedo * (Hemisphere(n) + uSunColor * direct);
        color = mix(color, albedo, clamp(vEmission, 0.0, 1.0));
    }
    outColor = vec4(ToGamma(ApplyFog(color, vWorld)), 1.0);
}
)";

// Uses the same attribute locations as the mesh vertex shader and leaves out normal, colour and
// emission, so the same vertex layout can feed both. The position must be computed in the same
// way, or shadows would come away from their meshes. Here uViewProjection has to be the sun's
// matrix.
const std::string ShadowVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0));
}
)";

// Writes no colour, because the shadow pass needs just the depth, which the rasteriser stores by
// itself. The empty shader still has to exist: an ES 3.0 program does not link without a fragment
// shader.
const std::string ShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Needs no vertex buffer: vertex numbers 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1,
// 3), a triangle that covers the whole -1 to 1 square. Draw it with exactly three vertices
// starting at 0.
const std::string SkyVertex = R"(#version 300 es
precision highp float;
out vec2 vNdc;
void main() {
    // One triangle over the whole screen.
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Finds the view direction by taking the pixel's point on the far plane back to world space; the
// division by w undoes the perspective. The colours are blended directly in sRGB, unlike those of
// meshes and water. The sun is a tight core plus a wide halo: about 8 degrees off its centre,
// where the cosine is 0.99, the core adds about 0.01 and the halo about 0.07.
const std::string SkyFragment = R"(#version 300 es
precision highp float;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uZenith;     // sRGB
uniform vec3 uHorizon;    // sRGB
uniform vec3 uSunDirection;
in vec2 vNdc;
out vec4 outColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    float up = dir.y;
    vec3 color = mix(uHorizon, uZenith, smoothstep(0.0, 0.55, up));
    color = mix(color, uHorizon * 0.92, smoothstep(0.0, -0.4, up));
    float sun = max(dot(dir, -uSunDirection), 0.0);
    color += vec3(1.0, 0.95, 0.8) * (pow(sun, 400.0) * 0.6 + pow(sun, 12.0) * 0.08);
    outColor = vec4(color, 1.0);
}
)";

// The wave height: Core::PerlinNoise to the letter (same permutation, gradients, fade), summed
// over the layers exactly as the game's CPU formula does.
const char* const WavesGlsl = R"(
precision highp usampler2D;
uniform highp usampler2D uPermutation; // 256 x 1, R8UI
uniform float uTime;
uniform float uLevel;
uniform float uDimension;
uniform int uLayerCount;
uniform vec4 uLayerMotion[8];  // speed.xy, scale.xy
uniform vec2 uLayerShape[8];   // height, alternate (0 or 1)

int Perm(int i) { return int(texelFetch(uPermutation, ivec2(i & 255, 0), 0).r); }

float Gradient(int hash, float x, float y) {
    int h = hash & 7;
    const vec2 g[8] = vec2[8](vec2(1.0, 1.0), vec2(-1.0, 1.0), vec2(1.0, -1.0), vec2(-1.0, -1.0),
                              vec2(1.0, 0.0), vec2(-1.0, 0.0), vec2(0.0, 1.0), vec2(0.0, -1.0));
    return g[h].x * x + g[h].y * y;
}

float Fade(float t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

float Perlin(float x, float y) {
    float fx = floor(x);
    float fy = floor(y);
    float xf = x - fx;
    float yf = y - fy;
    int xi = int(mod(fx, 256.0)) & 255;
    int yi = int(mod(fy, 256.0)) & 255;
    int a = Perm(xi) + yi;
    int b = Perm(xi + 1) + yi;
    float n00 = Gradient(Perm(a), xf, yf);
    float n01 = Gradient(Perm(a + 1), xf, yf - 1.0);
    float n10 = Gradient(Perm(b), xf - 1.0, yf);
    float n11 = Gradient(Perm(b + 1), xf - 1.0, yf - 1.0);
    float u = Fade(xf);
    float v = Fade(yf);
    float nx0 = n00 + (n10 - n00) * u;
    float nx1 = n01 + (n11 - n01) * u;
    float n = nx0 + (nx1 - nx0) * v;
    return clamp(0.5 + 0.5 * n, 0.0, 1.0);
}

// Height above the rest level.
float WaveOffset(float x, float z) {
    float sum = 0.0;
    for (int i = 0; i < 8; ++i) {
        if (i >= uLayerCount) break;
        vec2 speed = uLayerMotion[i].xy;
        vec2 scale = uLayerMotion[i].zw;
        float n;
        if (uLayerShape[i].y < 0.5) {
            n = Perlin((x * scale.x + uTime * speed.x) / uDimension, (z * scale.y + uTime * speed.y) / uDimension) - 0.5;
        } else {
            float p = Perlin(x * scale.x / uDimension, z * scale.y / uDimension);
            n = cos(6.2831854 * p + length(speed) * uTime);
        }
        sum += n * uLayerShape[i].x;
    }
    return sum;
}
)";

// With origin (-50, -50) and cell size 0.5, corner (10, 4) lands at x -45, z -48. vWave leaves out
// the rest level, so the crest colour does not change when the water is raised. A scrolling layer
// of height 0.4 moves the surface by at most 0.2 either way, an alternating one by up to 0.4.
// Layers past the eighth are ignored, and uDimension must not be zero because it divides the
// coordinates. Noise cells wrap every 256, also for negative coordinates: -0.25 falls in cell 255
// at fraction 0.75.
const std::string WaterVertex =
    std::string("#version 300 es\nprecision highp float;\nprecision highp int;\n") + WavesGlsl + R"(
layout(location = 0) in vec2 aGrid;    // cell corner, whole numbers
uniform vec2 uGridOrigin;              // world x, z of corner (0, 0)
uniform float uCellSize;
uniform mat4 uViewProjection;
out vec3 vWorld;
out float vWave;
void main() {
    vec2 xz = uGridOrigin + aGrid * uCellSize;
    float wave = WaveOffset(xz.x, xz.y);
    vWorld = vec3(xz.x, uLevel + wave, xz.y);
    vWave = wave;
    gl_Position = uViewProjection * vec4(vWorld, 1.0);
}
)";

// The normal comes from screen derivatives, whose cross product may point down, hence the flip. At
// rest level the crest factor is 0.5 and is squared, so a quarter of the crest colour shows. A
// flat facet gets a facet value of 0.5; one that catches 0.1 more sun gets 0.72. Shore distance is
// zero inside a rectangle; for the rectangle (0, 0, 10, 10) the point (13, 14) is 5 away. Without
// shores it stays at 1e6, so no foam appears. uCrestHeight must be above zero, because smoothstep
// needs two different edges.
const std::string WaterFragment =
    std::string("#version 300 es\nprecision highp float;\n") + LightingGlsl + R"(
uniform vec3 uDeep;   // sRGB
uniform vec3 uCrest;  // sRGB
uniform float uCrestHeight;
uniform vec3 uFoam;   // sRGB
uniform float uFoamWidth;
uniform int uShoreCount;
uniform vec4 uShores[32]; // min x, min z, max x, max z
in vec3 vWorld;
in float vWave;
out vec4 outColor;
void main() {
    // Facets: the triangle's own plane, for the low-poly look.
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    if (n.y < 0.0) n = -n;
    vec3 toEye = normalize(uCameraPosition - vWorld);
    float crest = smoothstep(-uCrestHeight, uCrestHeight, vWave);
    vec3 albedo = mix(ToLinear(uDeep), ToLinear(uCrest), crest * crest);
    float visible = SunVisibility(vWorld, n);
    // The facets' own light: a steep response to the slope so the low-poly surface reads.
    float diffuse = max(dot(n, -uSunDirection), 0.0);
    float facet = clamp(0.5 + 2.2 * (diffuse - dot(vec3(0.0, 1.0, 0.0), -uSunDirection)), 0.0, 1.0);
    vec3 color = albedo * (Hemisphere(n) * mix(0.82, 1.0, visible) +
                           uSunColor * (0.3 + 0.55 * facet) * mix(0.45, 1.0, visible));
    // Foam along the shores: distance to the nearest ground rectangle, broken up by the waves.
    float shore = 1e6;
    for (int i = 0; i < 32; ++i) {
        if (i >= uShoreCount) break;
        vec2 outside = max(max(uShores[i].xy - vWorld.xz, vWorld.xz - uShores[i].zw), 0.0);
        shore = min(shore, length(outside));
    }
    float band = uFoamWidth * (0.75 + 0.5 * crest);
    float foam = (1.0 - smoothstep(0.0, band, shore)) * 0.55;
    color = mix(color, ToLinear(uFoam) * (Hemisphere(vec3(0.0, 1.0, 0.0)) + uSunColor * mix(0.5, 1.0, visible)), foam);
    vec3 halfway = normalize(toEye - uSunDirection);
    float glint = pow(max(dot(n, halfway), 0.0), 90.0) * visible;
    float fresnel = pow(1.0 - max(dot(n, toEye), 0.0), 5.0);
    color = mix(color, uSkyAmbient * 1.25, fresnel * 0.35) + uSunColor * glint * 0.35;
    outColor = vec4(ToGamma(ApplyFog(color, vWorld)), 1.0);
}
)";

// Runs the wave code once per point and leaves the height, rest level included, in vHeight.
// Transform feedback finds an output by its name, so renaming it breaks the read-back. The
// position is a constant, since the picture is of no interest.
const std::string WaveProbeVertex =
    std::string("#version 300 es\nprecision highp float;\nprecision highp int;\n") + WavesGlsl + R"(
layout(location = 0) in vec2 aPoint;   // world x, z
out float vHeight;
void main() {
    vHeight = uLevel + WaveOffset(aPoint.x, aPoint.y);
    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);
}
)";

// Present because the program has to link; its colour carries no result.
const std::string WaveProbeFragment = R"(#version 300 es
precision mediump float;
out vec4 outColor;
void main() { outColor = vec4(0.0); }
)";

// Builds a quad facing the camera from the vertex number: 0 to 3 give (-1, -1), (1, -1), (-1, 1)
// and (1, 1), the order of a four-vertex triangle strip. Both attributes therefore have to advance
// per instance, not per vertex. The factor 0.5 makes the size a full width, so size 2 reaches 1
// unit to either side. uCameraRight and uCameraUp should be unit vectors, or the particles would
// be scaled.
const std::string ParticleVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec4 iPositionSize;  // world position, size in world units
layout(location = 1) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
    vec3 world = iPositionSize.xyz + (uCameraRight * corner.x + uCameraUp * corner.y) * (0.5 * iPositionSize.w);
    vCorner = corner;
    vColor = iColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Cuts a round dot out of the quad: full opacity up to 0.75 of the radius, fading to nothing at
// the edge, with the corners discarded. Colour is multiplied by alpha, so blending must use ONE
// and ONE_MINUS_SRC_ALPHA; the usual SRC_ALPHA factor would apply the alpha twice and darken the
// soft edge.
const std::string ParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
out vec4 outColor;
void main() {
    float d = length(vCorner);
    float a = vColor.a * (1.0 - smoothstep(0.75, 1.0, d));
    if (a <= 0.002) discard;
    outColor = vec4(vColor.rgb * a, a); // premultiplied
}
)";

// Fill and border colours are interpolated, so different corner colours make a gradient. Half
// size, radius, border width and mode are flat: they are taken from one vertex of the triangle, so
// the vertices of a shape must carry equal values. uTransform maps the batch's coordinates to clip
// space.
const std::string UiVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aFill;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aHalf;
layout(location = 5) in vec2 aRadiusBorder;
layout(location = 6) in vec4 aBorder;
layout(location = 7) in float aMode;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vFill;
out vec2 vLocal;
flat out vec2 vHalf;
flat out vec2 vRadiusBorder;
out vec4 vBorder;
flat out float vMode;
void main() {
    vUv = aUv;
    vFill = aFill;
    vLocal = aLocal;
    vHalf = aHalf;
    vRadiusBorder = aRadiusBorder;
    vBorder = aBorder;
    vMode = aMode;
    gl_Position = uTransform * vec4(aPosition, 0.0, 1.0);
}
)";

// Mode 0 is a plain fill, 1 a texture tinted by the fill, and 2 takes the opacity from the
// texture's red channel, as for glyphs, without the box shape. For a half size of (50, 20) and
// radius 8, the distance is -20 at the centre and 0 at (50, 0), where coverage is one half.
// Dividing by fwidth keeps the soft edge about one pixel wide at different scales. With a border
// of 2, the fill takes over from the border colour around distance -2, so the border lies inside
// the box. The output is premultiplied, as for particles.
const std::string UiFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vFill;
in vec2 vLocal;
flat in vec2 vHalf;
flat in vec2 vRadiusBorder;
in vec4 vBorder;
flat in float vMode;
out vec4 outColor;

// Signed distance to a rounded box centred on the origin (negative inside), pixels.
float RoundedBox(vec2 p, vec2 halfSize, float radius) {
    vec2 q = abs(p) - halfSize + radius;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

void main() {
    vec4 color;
    if (vMode > 1.5) {
        color = vec4(vFill.rgb, vFill.a * texture(uTexture, vUv).r);
    } else {
        float d = RoundedBox(vLocal, vHalf, vRadiusBorder.x);
        float aa = max(fwidth(d), 1e-4);
        float inside = clamp(0.5 - d / aa, 0.0, 1.0);
        vec4 fill = vMode > 0.5 ? texture(uTexture, vUv) * vFill : vFill;
        if (vRadiusBorder.y > 0.0) {
            float inner = clamp(0.5 - (d + vRadiusBorder.y) / aa, 0.0, 1.0);
            fill = mix(vBorder, fill, inner);
        }
        color = vec4(fill.rgb, fill.a * inside);
    }
    if (color.a <= 0.002) discard;
    outColor = vec4(color.rgb * color.a, color.a); // premultiplied
}
)";

} // namespace Engine::Render::Detail::Shaders

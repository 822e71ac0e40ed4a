/*
 * GLSL for the four programs WorldView builds: lit geometry, shadow depth, sky and particles.
 * Project is a shared piece that has to be put in front of the lit and particle vertex bodies,
 * which call it. Geometry arrives in world coordinates, so there is no model matrix. Attribute
 * locations must match WorldView::MakeBuffer and uniform names those set in its drawing code. Lit
 * surfaces and particles use the same fog curve, so effects fade with distance as the ground does.
 */
#pragma once

// The world's shader bodies, without their version line (ShaderSource adds it for desktop GL or GLES).

namespace app::WorldShaders {

// World position to the camera's frame, then the same perspective as Camera::WorldToScreenPoint.
inline constexpr const char* PROJECT = R"(
uniform vec3 cameraPosition;
uniform mat3 inverseRotation;
uniform vec4 projection; // 1/(tanHalf*aspect), 1/tanHalf, near, far
vec4 Project(vec3 world) {
    vec3 local = inverseRotation * (world - cameraPosition);
    float n = projection.z;
    float f = projection.w;
    return vec4(local.x * projection.x, local.y * projection.y,
                local.z * (f + n) / (f - n) - 2.0 * f * n / (f - n), local.z);
}
)";

// Passes world position, normal and colour through and adds the position in the sun's view for the
// shadow lookup. Project gives the depth along the view as w, so after division the near plane
// lands at -1 and the far plane at 1.
inline constexpr const char* LIT_VERTEX = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 color;
uniform mat4 lightMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vShadow;
void main() {
    vWorld = position;
    vNormal = normal;
    vColor = color;
    vShadow = lightMatrix * vec4(position, 1.0);
    gl_Position = Project(position);
}
)";

// Light is a sky-to-ground ambient by the normal's height plus the sun, of which a quarter remains
// in shadow. The colour's alpha then mixes towards the surface's own brightness. Points outside
// the shadow map count as lit. The bias of 0.0015 keeps surfaces from shading themselves; over the
// 500 units of depth set by LightMatrix it is 0.75 units. Fog grows with the square of distance:
// at density 0.0035, 100 units give 1 - exp(-0.1225), about 0.12.
inline constexpr const char* LIT_FRAGMENT = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vShadow;
uniform vec3 cameraPosition;
uniform vec3 sunDirection;
uniform vec3 sunColor;
uniform vec3 skyAmbient;
uniform vec3 groundAmbient;
uniform vec3 fogColor;
uniform float fogDensity;
uniform float hasShadow;
uniform sampler2DShadow shadowMap;
out vec4 fragment;
float SunShadow() {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (hasShadow < 0.5 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) {
        return 1.0;
    }
    // The map's linear comparison blends the four nearest texels: soft enough edges for one fetch.
    return texture(shadowMap, vec3(p.xy, p.z - 0.0015));
}
void main() {
    vec3 toCamera = cameraPosition - vWorld;
    // Flat faces are lit on the side the camera sees, whichever way they were wound.
    vec3 n = normalize(vNormal);
    if (dot(n, toCamera) < 0.0) {
        n = -n;
    }
    float diffuse = max(dot(n, sunDirection), 0.0);
    float shadow = diffuse > 0.0 ? SunShadow() : 1.0;
    vec3 ambient = mix(groundAmbient, skyAmbient, n.y * 0.5 + 0.5);
    vec3 lit = vColor.rgb * (ambient + sunColor * diffuse * (0.25 + 0.75 * shadow));
    vec3 color = mix(lit, vColor.rgb * 1.1, vColor.a);
    float distance = length(toCamera) * fogDensity;
    float fog = 1.0 - exp(-distance * distance);
    fragment = vec4(mix(color, fogColor, fog), 1.0);
}
)";

// Needs only the position, so it can draw from the same vertex arrays as the lit pass. Both passes
// must get the same matrix, or shadows land in the wrong place.
inline constexpr const char* SHADOW_VERTEX = R"(
layout(location = 0) in vec3 position;
uniform mat4 lightMatrix;
void main() { gl_Position = lightMatrix * vec4(position, 1.0); }
)";

// The shadow framebuffer has no colour buffer, so this output goes nowhere; the depth is what
// counts.
inline constexpr const char* SHADOW_FRAGMENT = R"(
out vec4 fragment;
void main() { fragment = vec4(1.0); }
)";

// A triangle over the whole view; each pixel looks along its own ray into the sky.
inline constexpr const char* SKY_VERTEX = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.99999, 1.0);
}
)";

// Rebuilds each pixel's ray from its place on the screen. Below the horizon the height is held at
// 0, which gives plain horizon colour. The sun is two powers of the angle to it: the sharp one
// falls to half about 3 degrees away, the wide glow at about 19.
inline constexpr const char* SKY_FRAGMENT = R"(
in vec2 vNdc;
uniform mat3 cameraRotation;
uniform vec2 tanHalf;
uniform vec3 zenith;
uniform vec3 horizon;
uniform vec3 sunDirection;
uniform vec3 sunColor;
out vec4 fragment;
void main() {
    vec3 dir = normalize(cameraRotation * vec3(vNdc.x * tanHalf.x, vNdc.y * tanHalf.y, 1.0));
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 sky = mix(horizon, zenith, pow(up, 0.55));
    float towards = max(dot(dir, sunDirection), 0.0);
    sky += sunColor * (pow(towards, 600.0) * 3.0 + pow(towards, 12.0) * 0.22);
    fragment = vec4(sky, 1.0);
}
)";

// Takes cameraPosition from the Project piece, so it can't compile without it. All vertices of a
// quad carry the same shape number, so it survives interpolation and the fragment shader can round
// it back to a whole number.
inline constexpr const char* PARTICLE_VERTEX = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 corner;
layout(location = 2) in vec4 color;
layout(location = 3) in float shape;
uniform float fogDensity;
out vec2 vCorner;
out vec4 vColor;
out float vShape;
out float vFog;
void main() {
    vCorner = corner;
    vColor = color;
    vShape = shape;
    float distance = length(position - cameraPosition) * fogDensity;
    vFog = 1.0 - exp(-distance * distance);
    gl_Position = Project(position);
}
)";

// Premultiplied output: an alpha of 0 adds light (fire, sparks), a positive one covers (smoke, debris).
inline constexpr const char* PARTICLE_FRAGMENT = R"(
in vec2 vCorner;
in vec4 vColor;
in float vShape;
in float vFog;
uniform vec3 fogColor;
out vec4 fragment;
void main() {
    float r = length(vCorner);
    int shape = int(vShape + 0.5);
    vec3 rgb = vColor.rgb;
    float a = vColor.a;
    if (shape == 0) {
        float puff = smoothstep(1.0, 0.25, r) * (0.85 + 0.15 * sin(vCorner.x * 5.0 + vCorner.y * 3.0));
        float cover = puff * a;
        fragment = vec4(mix(rgb, fogColor, vFog) * cover, cover);
    } else if (shape == 1) {
        float glow = pow(max(1.0 - r, 0.0), 1.6);
        fragment = vec4(rgb * glow * a * (1.0 - vFog), 0.0);
    } else if (shape == 2) {
        float streak = max(1.0 - abs(vCorner.y), 0.0) * max(1.0 - abs(vCorner.x), 0.0);
        fragment = vec4(rgb * streak * a * 1.5 * (1.0 - vFog), 0.0);
    } else if (shape == 3) {
        float rim = smoothstep(0.72, 0.96, r) * (1.0 - smoothstep(0.96, 1.0, r));
        float inside = r < 1.0 ? 0.1 : 0.0;
        float light = (rim + inside) * a;
        fragment = vec4(rgb * light, light * 0.35);
    } else if (shape == 4) {
        float x = abs(vCorner.x);
        float y = vCorner.y;
        float halfWidth = y > -0.15 ? 0.8 : 0.8 * (y + 1.0) / 0.85;
        float inside = (x < halfWidth && y < 0.85) ? 1.0 : 0.0;
        float inner = (x < halfWidth - 0.18 && y < 0.67 && y > -0.8) ? 1.0 : 0.0;
        vec3 badge = mix(rgb * 0.55, mix(rgb, vec3(1.0), 0.35), inner);
        fragment = vec4(badge * inside * a, inside * a);
    } else {
        float chip = (abs(vCorner.x) < 0.8 && abs(vCorner.y) < 0.6) ? a : 0.0;
        fragment = vec4(mix(rgb, fogColor, vFog) * chip, chip);
    }
}
)";

}  // namespace app::WorldShaders

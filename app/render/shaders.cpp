/*
 * Holds the GLSL text of four vertex and fragment pairs as constant strings. Within a pair the two
 * stages must agree by name and type on what passes between them: vColor, vDirection or vWorld,
 * and nothing for the outline. The lit, outline and water programs take their corners from vertex
 * attributes, while the sky makes its own. Lit surfaces and water keep exp(-density * distance) of
 * their colour, so equal fog uniforms make land and sea fade alike.
 */
#include "app/render/shaders.h"

namespace Keldara::Render::shaders {

// Every triangle is flat, so its light is the same all over it: the corners work it out,
// with the fog, and the pixels only take the colour between them.
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aTint;
layout(location = 7) in vec3 aNormal;
uniform mat4 uViewProjection;
uniform vec3 uSunDirection;
uniform vec3 uSunLight;
uniform vec3 uAmbientLight;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uCameraPosition;
out vec3 vColor;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  // The cofactor matrix turns normals right under uneven scales too.
  mat3 m = mat3(aModel);
  mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  vec3 n = normalize(cofactor * aNormal);
  float diffuse = max(dot(n, uSunDirection), 0.0);
  vec3 ambient = uAmbientLight * (0.75 + 0.25 * n.y);
  // aTint: a brightness to multiply by (alpha 0), or a colour to paint over with that much.
  vec3 base = aTint.a > 0.0 ? mix(aColor.rgb, aTint.rgb, aTint.a) : aColor.rgb * aTint.rgb;
  vec3 lit = base * (uSunLight * diffuse + ambient);
  vec3 color = mix(base, lit, aColor.a);
  float fog = exp(-uFogDensity * distance(world.xyz, uCameraPosition));
  vColor = mix(uFogColor, color, fog);
  gl_Position = uViewProjection * world;
}
)";

// The colour arrives lit and fogged, so it is written opaque. The vertex alpha does not get here:
// it was spent as the share of lighting, 0 keeping the plain base colour and 1 the fully lit one.
const char* const kLitFragment = R"(#version 330 core
in vec3 vColor;
out vec4 oColor;
void main() { oColor = vec4(vColor, 1.0); }
)";

// Locations 0 and 2 match the lit program, and the matrix fills 2 to 5. Corners move away from
// uCentre, given in model space, and not along normals, so faces that meet at a corner stay
// joined. With uWidth 0.004 a corner 10 units away moves 0.04, and one 20 units away 0.08. A
// corner on the centre itself has no direction and goes up, which avoids dividing by zero.
const char* const kOutlineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uViewProjection;
uniform vec3 uCentre;
uniform vec3 uCameraPosition;
uniform float uWidth;
void main() {
  vec3 world = (aModel * vec4(aPosition, 1.0)).xyz;
  vec3 centre = (aModel * vec4(uCentre, 1.0)).xyz;
  vec3 out_ = world - centre;
  float len = length(out_);
  out_ = len > 1e-4 ? out_ / len : vec3(0.0, 1.0, 0.0);
  // Pushed out in proportion to the distance, so the rim keeps its width on screen.
  world += out_ * uWidth * distance(world, uCameraPosition);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// No light or fog is applied, so the rim keeps its full colour at night and far away.
const char* const kOutlineFragment = R"(#version 330 core
uniform vec3 uColor;
out vec4 oColor;
void main() { oColor = vec4(uColor, 1.0); }
)";

// Needs no attributes: vertex ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), a triangle that
// covers the whole screen. The ray is a direction from the camera only if the matrix was inverted
// from a view without its translation. Depth comes out as exactly 1, so over a buffer cleared to 1
// the depth test must accept equal values or be off.
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  // The view ray through this corner; it interpolates linearly across the screen.
  vDirection = (uInverseViewProjection * vec4(p, 1.0, 1.0)).xyz;
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane, behind everything drawn
}
)";

// A higher uAtmosphere lowers the exponent and brings the zenith colour further down: at 1, a
// height of 0.25 is already 47% zenith. The sun's disc is full within about 1 degree of its centre
// and gone by 1.5. Stars come from cutting the directions into cells and hashing each cell, so
// they stay put as the camera turns. About 3% of cells pass 0.97, and the excess sets the
// brightness: 0.985 gives half. Neighbouring cells are not searched, so the shift of a star's
// centre is held to 0.25 from the middle of its cell.
const char* const kSkyFragment = R"(#version 330 core
in vec3 vDirection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uFogColor;
uniform float uHorizonFog;
uniform float uAtmosphere;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform float uSunVisible;
uniform vec3 uMoonDirection;
uniform float uMoonVisible;
uniform float uStars;
out vec4 oColor;
float Hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
void main() {
  vec3 dir = normalize(vDirection);
  float h = dir.y;
  vec3 sky = mix(uHorizon, uZenith, pow(max(h, 0.0), 0.55 / max(uAtmosphere, 0.05)));
  sky = mix(sky, uFogColor, uHorizonFog * (1.0 - smoothstep(0.0, 0.3, h)));
  // Below the horizon: far ground seen through the fog.
  sky = mix(sky, mix(uGround, uFogColor, uHorizonFog), step(h, 0.0));
  float s = dot(dir, uSunDirection);
  float sun = smoothstep(0.99965, 0.99985, s) * 2.5 + pow(max(s, 0.0), 400.0) * 0.5 +
              pow(max(s, 0.0), 12.0) * 0.12;
  sky += uSunColor * sun * uSunVisible * smoothstep(-0.05, 0.02, h);
  float m = dot(dir, uMoonDirection);
  sky = mix(sky, vec3(0.93, 0.94, 1.0), smoothstep(0.99975, 0.9999, m) * uMoonVisible);
  sky += vec3(0.6, 0.65, 0.8) * pow(max(m, 0.0), 60.0) * 0.15 * uMoonVisible;
  if (uStars > 0.0 && h > 0.0) {
    vec3 p = dir * 160.0;
    vec3 cell = floor(p);
    float r = Hash(cell);
    if (r > 0.97) {
      vec3 c = cell + 0.5 + (vec3(Hash(cell + 1.3), Hash(cell + 2.7), Hash(cell + 5.1)) - 0.5) * 0.5;
      float star = smoothstep(0.3, 0.0, length(p - c)) * (r - 0.97) / 0.03;
      sky += vec3(star) * uStars * smoothstep(0.0, 0.2, h);
    }
  }
  oColor = vec4(sky, 1.0);
}
)";

// The mesh is only shifted, never turned or scaled, and stays flat; the waves exist only in the
// fragment stage's normal. That stage works from world positions, so the swells run on unbroken
// wherever the offset puts the mesh.
const char* const kWaterVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform vec3 uOffset;
uniform mat4 uViewProjection;
out vec3 vWorld;
void main() {
  vWorld = aPosition + uOffset;
  gl_Position = uViewProjection * vec4(vWorld, 1.0);
}
)";

// The half added to the cell hits texel centres, so sample 0 reads its own height. Water 2 deep
// seen from straight above gives a deep share of 0.25, and at a grazing view 0.85; the floor of
// 0.15 keeps the division finite. The shore fade multiplies last, so even mirror-like water
// vanishes at zero depth. Fog pulls alpha to 1 along with the colour, or distant ground would show
// through the haze. Colour is not premultiplied, so blending must use source alpha.
const char* const kWaterFragment = R"(#version 330 core
in vec3 vWorld;
uniform vec3 uColor;
uniform float uAlpha;
uniform sampler2D uGround;     // terrain heights, one texel per sample
uniform bool uHasGround;
uniform vec4 uGroundGrid;      // x, z of the first sample, cell size, height offset
uniform vec2 uGroundSamples;   // columns, rows
uniform float uTime;
uniform vec3 uSunDirection;
uniform vec3 uSunLight;
uniform vec3 uAmbientLight;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uCameraPosition;
uniform vec3 uZenith;
uniform vec3 uHorizon;
out vec4 oColor;
void main() {
  vec2 p = vWorld.xz;
  float t = uTime;
  vec3 toEye = uCameraPosition - vWorld;
  float dist = length(toEye);
  vec3 v = toEye / max(dist, 1e-4);
  // How much water the view ray crosses before the ground: thin water shows the ground,
  // deep water is dark and opaque, and the shoreline fades out softly. Off the terrain the
  // sea is deep.
  float depth = 1e4;
  if (uHasGround) {
    vec2 cell = (p - uGroundGrid.xy) / uGroundGrid.z;
    if (all(greaterThanEqual(cell, vec2(0.0))) && all(lessThanEqual(cell, uGroundSamples - 1.0))) {
      float ground = texture(uGround, (cell + 0.5) / uGroundSamples).r + uGroundGrid.w;
      depth = max(vWorld.y - ground, 0.0);
    }
  }
  float thickness = depth / max(v.y, 0.15);
  float deep = 1.0 - exp(-thickness / 7.0);
  // Slopes of a few crossing swells.
  vec2 g = vec2(0.0);
  g += vec2(0.8, 0.6) * cos(dot(p, vec2(0.8, 0.6)) * 0.35 + t * 1.1) * 0.06;
  g += vec2(-0.5, 0.87) * cos(dot(p, vec2(-0.5, 0.87)) * 0.6 + t * 1.7) * 0.04;
  g += vec2(0.2, -0.98) * cos(dot(p, vec2(0.2, -0.98)) * 1.3 + t * 2.3) * 0.025;
  // Far away the swells are finer than a pixel; flattening them there avoids shimmer.
  g /= 1.0 + dist / 150.0;
  vec3 n = normalize(vec3(-g.x, 1.0, -g.y));
  float fresnel = 0.04 + 0.96 * pow(1.0 - max(dot(n, v), 0.0), 5.0);
  vec3 r = reflect(-v, n);
  vec3 reflected = mix(uHorizon, uZenith, pow(max(r.y, 0.0), 0.5));
  vec3 water = uColor * mix(1.0, 0.55, deep);
  vec3 body = water * (uAmbientLight + uSunLight * max(dot(n, uSunDirection), 0.0) * 0.6);
  vec3 glint = uSunLight * pow(max(dot(r, uSunDirection), 0.0), 220.0) * 1.5;
  vec3 color = mix(body, reflected, fresnel * 0.75) + glint;
  float alpha = mix(mix(uAlpha, 1.0, deep), 1.0, fresnel) * smoothstep(0.0, 0.3, depth);
  float fog = exp(-uFogDensity * dist);
  oColor = vec4(mix(uFogColor, color, fog), mix(1.0, alpha, fog));
}
)";

}  // namespace Keldara::Render::shaders

#pragma once
// GLSL 3.30 sources of the renderer's programs.

namespace Keldara::Render::shaders {

// Terrain, objects and the held item: per-vertex colour, each triangle lit by its own
// normal (the faceted look), exponential fog. Instanced: a model matrix and a tint per
// instance.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// The highlight shell around outlined objects.
extern const char* const kOutlineVertex;
extern const char* const kOutlineFragment;
// A full-screen triangle behind everything: sky gradient, sun, moon, stars.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// See-through water with small moving waves, sky reflection and a sun glint.
extern const char* const kWaterVertex;
extern const char* const kWaterFragment;

}  // namespace Keldara::Render::shaders

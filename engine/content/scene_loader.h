#pragma once
// Builds scenes and templates from the JSON files of content/.
//
//   { "objects": [ { "name": "Player", "active": true, "tag": "Player", "layer": 0,
//                    "position": [0, 2, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//                    "components": [ { "type": "PlayerHealthModel",
//                                      "fields": { "fullHealth": 100 } } ],
//                    "children": [ ... ] },
//                  { "template": "enemy", "name": "Wolf", "position": [3, 0, 4] } ],
//     "assets": { "SomeName": { ... } } }
//
// A scene may instead be made of parts, { "parts": ["main/framework.json", ...] }, files
// of the same form named relative to the scene's folder, built in order into one scene.
// A root object of a part named like a root object of an earlier part extends it (its
// components and children are added there), so each subsystem writes its own models and
// controllers under the shared "Models" and "Controllers" objects. Assets of every part
// are seen by all parts; an asset name may be defined once. Errors name the part's file.
//
// Field values use the registered field codecs; references to objects and components are
// object paths from a root ("Models/PlayerHealth"), resolved once every object exists.
// Rotations are Euler angles in degrees (X, then Y, then Z applied as yaw-pitch-roll).
// Nothing of the scene starts before all of it is read.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/content/content_error.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"

namespace engine {

class ContentLibrary {
 public:
  ContentLibrary(std::filesystem::path root, const TypeRegistry& types);

  const std::filesystem::path& Root() const { return root_; }
  // Reads a JSON file under the content root; throws ContentError naming the file.
  const Json& Read(const std::string& relativePath) const;

  // Builds the objects of a scene file into `scene`. `beforeStart` runs once every field is
  // set and before any component is created (the save system applies records there);
  // `afterEnable` once every component of the scene has been created and enabled, before
  // its first frame (records that restore or reach other objects). Throws ContentError.
  void BuildScene(const std::string& relativePath, Scene& scene,
                  const std::function<void(Scene&)>& beforeStart = {},
                  const std::function<void(Scene&)>& afterEnable = {}) const;
  // Builds the given part files (named from the content root, e.g.
  // "scenes/main/framework.json"), in order, into `scene` as one scene: the way BuildScene
  // builds a scene's parts, so a chosen few of them (a test's) make the same objects the
  // whole scene does. `beforeStart` and `afterEnable` as for BuildScene. Throws ContentError.
  void BuildParts(const std::vector<std::string>& partFiles, Scene& scene,
                  const std::function<void(Scene&)>& beforeStart = {},
                  const std::function<void(Scene&)>& afterEnable = {}) const;
  // Instantiates the template content/templates/<name>.json under `parent`.
  GameObject* Instantiate(const std::string& templateName, Scene& scene,
                          GameObject* parent = nullptr) const;

 public:
  struct BuildState;

 private:
  // The objects of the parts, under one construction; the lifecycle runs as it ends.
  void BuildPartObjects(const std::vector<std::string>& partFiles, Scene& scene,
                        const std::function<void(Scene&)>& beforeStart) const;
  GameObject* BuildObject(BuildState& build, const Json& j, const std::string& path,
                          GameObject* parent) const;
  void FillObject(BuildState& build, const Json& j, const std::string& path,
                  GameObject& object) const;
  void BuildComponent(BuildState& build, GameObject& object, const Json& j,
                      const std::string& path) const;

  std::filesystem::path root_;
  const TypeRegistry& types_;
  mutable std::map<std::string, Json> cache_;
};

}  // namespace engine

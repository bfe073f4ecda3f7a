/*
 * Turns scene and template documents into objects of a scene. Read parses a file once and keeps
 * it; BuildObject creates an object or instantiates its template, FillObject writes the JSON over
 * it and recurses into the children, and BuildComponent reads fields through the registered types.
 * The calls of one build share a BuildState with the current file, the assets and the deferred
 * work. In a scene build that work runs once the objects exist, then comes beforeStart, then the
 * end of the Construction, and last afterEnable.
 */
#include "engine/content/scene_loader.h"

#include "engine/content/content_json.h"
#include "engine/core/json_number.h"
#include "engine/core/json_path.h"

#include <filesystem>
#include <map>

namespace engine {

// Shared by the calls of one build and living on the stack of the function that began it. Field
// contexts hold references into it, so none of them may be used after that function returns.
struct ContentLibrary::BuildState {
  BuildState(std::string f, Scene& s) : file(std::move(f)), scene(s) {}
  struct Asset {
    // Points into a document in cache_, where the nodes of a std::map stay in place while more
    // files are read.
    const Json* value;
    std::string file;
  };
  struct Deferred {
    // Kept with the work because build.file may name a later part by the time it runs.
    std::string file;
    std::string path;
    std::function<void()> work;
  };
  std::string file;  // the file being read
  Scene& scene;
  std::map<std::string, Asset, std::less<>> assets;
  std::vector<GameObject*> roots;
  std::vector<Deferred> deferred;

  void AddAssets(const Json& doc) {
    const auto it = doc.find("assets");
    if (it == doc.end()) return;
    if (!it->is_object()) throw ContentError(file, "/assets", "expected an object of assets");
    for (const auto& [name, value] : it->items()) {
      const auto [existing, added] = assets.try_emplace(name, Asset{&value, file});
      if (!added) {
        throw ContentError(
            file, JsonPointerChild("/assets", name),
            "the asset \"" + name + "\" is also defined in " + existing->second.file);
      }
    }
  }
};

namespace {

glm::vec3 ReadVec3(const Json& j, const std::string& file, const std::string& path) {
  const auto part = [&j](std::size_t i) { return JsonNumberAs<float>(j[i]); };
  if (!j.is_array() || j.size() != 3 || !part(0) || !part(1) || !part(2)) {
    throw ContentError(file, path,
                       "expected an array of three numbers (each " +
                           JsonNumberExpectation<float>() + "), got " + j.dump());
  }
  return {*part(0), *part(1), *part(2)};
}

const char* TypeName(const Json& j) {
  return j.type_name();
}

}  // namespace

ContentLibrary::ContentLibrary(std::filesystem::path root, const TypeRegistry& types)
    : root_(std::move(root)), types_(types) {}

const Json& ContentLibrary::Read(const std::string& relativePath) const {
  // Entries are never removed, so the returned reference holds as long as the library does, and a
  // file changed on disk after its first read is not read again.
  if (const auto it = cache_.find(relativePath); it != cache_.end()) return it->second;
  // Content names come from content itself or the console: keep them inside the root.
  const std::filesystem::path rel(relativePath);
  if (rel.is_absolute() || relativePath.find("..") != std::string::npos) {
    throw ContentError(relativePath, "", "content paths must stay inside the content folder");
  }
  const auto full = root_ / rel;
  // Parsed before it enters the cache, so a broken file leaves nothing behind.
  Json doc = ParseContentJson(ReadContentText(full, relativePath), relativePath);
  return cache_[relativePath] = std::move(doc);
}

namespace {
void RunDeferred(ContentLibrary::BuildState& build) {
  // By index: deferred work may defer more (a template instantiated by a reference).
  for (std::size_t i = 0; i < build.deferred.size(); ++i) {  // NOLINT(modernize-loop-convert)
    // Taken out before the call: work that defers more grows the vector, which may move its
    // elements while they are in use.
    auto work = std::move(build.deferred[i].work);
    const std::string file = build.deferred[i].file;
    const std::string path = build.deferred[i].path;
    // A ContentError already names its place; other exceptions get the file and path of the field
    // that deferred the work.
    try {
      work();
    } catch (const ContentError&) {
      throw;
    } catch (const std::exception& e) {
      throw ContentError(file, path, e.what());
    }
  }
}

// The files a scene is made of: its parts, named relative to the scene file's folder, or
// the scene file itself.
std::vector<std::string> ScenePartFiles(const std::string& scenePath, const Json& doc) {
  const auto parts = doc.find("parts");
  if (parts == doc.end()) return {scenePath};
  if (!parts->is_array() || parts->empty()) {
    throw ContentError(scenePath, "/parts", "expected a list of scene part files");
  }
  // For "scenes/main.json" the part "main/framework.json" becomes "scenes/main/framework.json".
  // generic_string keeps forward slashes, so the name is the same cache key on every platform.
  const std::filesystem::path folder = std::filesystem::path(scenePath).parent_path();
  std::vector<std::string> files;
  for (std::size_t i = 0; i < parts->size(); ++i) {
    const Json& part = (*parts)[i];
    if (!part.is_string()) {
      throw ContentError(scenePath, "/parts/" + std::to_string(i), "expected a file name");
    }
    files.push_back((folder / part.get<std::string>()).generic_string());
  }
  return files;
}
}  // namespace

void ContentLibrary::BuildScene(const std::string& relativePath, Scene& scene,
                                const std::function<void(Scene&)>& beforeStart,
                                const std::function<void(Scene&)>& afterEnable) const {
  const Json& sceneDoc = Read(relativePath);
  if (!sceneDoc.is_object()) throw ContentError(relativePath, "", "expected an object");
  BuildParts(ScenePartFiles(relativePath, sceneDoc), scene, beforeStart, afterEnable);
}

void ContentLibrary::BuildParts(const std::vector<std::string>& files, Scene& scene,
                                const std::function<void(Scene&)>& beforeStart,
                                const std::function<void(Scene&)>& afterEnable) const {
  // The Construction is a local of this call: keeping it out of this function is what lets
  // afterEnable run after it ends.
  BuildPartObjects(files, scene, beforeStart);
  // The construction has ended: every component is created and enabled.
  if (afterEnable) afterEnable(scene);
}

void ContentLibrary::BuildPartObjects(const std::vector<std::string>& files, Scene& scene,
                                      const std::function<void(Scene&)>& beforeStart) const {
  BuildState build(files.empty() ? std::string() : files.front(), scene);
  std::map<std::string, GameObject*, std::less<>> earlierRoots;  // roots of earlier parts
  Scene::Construction construction(scene);
  for (const std::string& file : files) {
    const Json& doc = Read(file);
    if (!doc.is_object()) throw ContentError(file, "", "expected an object");
    build.file = file;
    build.AddAssets(doc);
    const auto it = doc.find("objects");
    if (it == doc.end() || !it->is_array()) {
      throw ContentError(file, "/objects", "expected an array of objects");
    }
    // Roots of this part wait here until the part is done, so two entries with the same name in
    // one part stay two objects and only later parts extend them.
    std::vector<GameObject*> built;
    for (std::size_t i = 0; i < it->size(); ++i) {
      const Json& j = (*it)[i];
      const std::string path = "/objects/" + std::to_string(i);
      // A root that an earlier part made is extended: one object, written by each part.
      const auto name = j.is_object() ? j.find("name") : j.end();
      const auto earlier = name != j.end() && name->is_string()
                               ? earlierRoots.find(name->get<std::string>())
                               : earlierRoots.end();
      if (earlier != earlierRoots.end()) {
        if (j.contains("template")) {
          throw ContentError(file, path + "/template",
                             "an object that extends one of an earlier part takes no template");
        }
        FillObject(build, j, path, *earlier->second);
        continue;
      }
      GameObject* root = BuildObject(build, j, path, nullptr);
      build.roots.push_back(root);
      built.push_back(root);
    }
    // emplace keeps the first root of a name, so that is the one later parts extend. The key is
    // the object's real name, which may come from its template.
    for (GameObject* root : built) earlierRoots.emplace(root->Name(), root);
  }
  // Runs after the last part, so a reference can name an object of any part, and before
  // beforeStart, so that hook sees the references resolved.
  RunDeferred(build);
  if (beforeStart) beforeStart(scene);
}

GameObject* ContentLibrary::Instantiate(const std::string& templateName, Scene& scene,
                                        GameObject* parent) const {
  const std::string file = "templates/" + templateName + ".json";
  const Json& doc = Read(file);
  // A state of its own: the template looks up its own assets, not those of the scene that uses it,
  // and its errors name the template file.
  BuildState build(file, scene);
  build.AddAssets(doc);
  GameObject* root = nullptr;
  {
    Scene::Construction construction(scene);
    // The file holds the object under "object" or is the object itself. A document that is not a
    // JSON object reaches BuildObject as it is and is rejected there.
    root = BuildObject(build, doc.contains("object") ? doc["object"] : doc, "", parent);
    build.roots.push_back(root);
    // The template's references are resolved here, against the scene as built so far, and not with
    // the deferred work of the build that asked for it.
    RunDeferred(build);
  }
  return root;
}

GameObject* ContentLibrary::BuildObject(BuildState& build, const Json& j, const std::string& path,
                                        GameObject* parent) const {
  if (!j.is_object())
    throw ContentError(build.file, path, std::string("expected an object, found ") + TypeName(j));
  // Checked before CreateObject, because j.value would throw the library's own type error for a
  // name that is no string.
  for (const char* key : {"name", "tag"}) {
    if (const auto it = j.find(key); it != j.end() && !it->is_string()) {
      throw ContentError(build.file, JsonPointerChild(path, key), "expected a string");
    }
  }
  GameObject* object = nullptr;
  if (const auto t = j.find("template"); t != j.end()) {
    if (!t->is_string())
      throw ContentError(build.file, path + "/template", "expected a template name");
    // The template is complete before FillObject lays this entry over it, so {"template": "enemy",
    // "position": [3, 0, 4]} changes the position and keeps the rest.
    object = Instantiate(t->get<std::string>(), build.scene, parent);
  } else {
    object = build.scene.CreateObject(j.value("name", std::string("Object")), parent);
  }
  FillObject(build, j, path, *object);
  return object;
}

void ContentLibrary::FillObject(BuildState& build, const Json& j, const std::string& path,
                                GameObject& target) const {
  GameObject* object = &target;
  if (!j.is_object())
    throw ContentError(build.file, path, std::string("expected an object, found ") + TypeName(j));
  // Checked again because a root being extended comes here without passing through BuildObject.
  for (const char* key : {"name", "tag"}) {
    if (const auto it = j.find(key); it != j.end() && !it->is_string()) {
      throw ContentError(build.file, JsonPointerChild(path, key), "expected a string");
    }
  }
  // Only keys that are present are written, so other values set by a template or an earlier part
  // remain.
  if (j.contains("name")) object->SetName(j["name"].get<std::string>());
  if (j.contains("tag")) object->SetTag(j["tag"].get<std::string>());
  if (const auto it = j.find("layer"); it != j.end()) {
    const auto layer = JsonNumberAs<int>(*it);
    if (!layer) {
      throw ContentError(build.file, path + "/layer",
                         "expected " + JsonNumberExpectation<int>() + ", got " + it->dump());
    }
    object->SetLayer(*layer);
  }
  Transform& t = object->GetTransform();
  if (j.contains("position"))
    t.SetLocalPosition(ReadVec3(j["position"], build.file, path + "/position"));
  if (j.contains("rotation")) {
    // glm::quat takes radians: [0, 90, 0] becomes about [0, 1.571, 0].
    const glm::vec3 e = glm::radians(ReadVec3(j["rotation"], build.file, path + "/rotation"));
    t.SetLocalRotation(glm::quat(e));
  }
  if (j.contains("scale")) t.SetLocalScale(ReadVec3(j["scale"], build.file, path + "/scale"));
  if (const auto c = j.find("components"); c != j.end()) {
    if (!c->is_array()) throw ContentError(build.file, path + "/components", "expected an array");
    for (std::size_t i = 0; i < c->size(); ++i) {
      BuildComponent(build, *object, (*c)[i], path + "/components/" + std::to_string(i));
    }
  }
  if (const auto ch = j.find("children"); ch != j.end()) {
    if (!ch->is_array()) throw ContentError(build.file, path + "/children", "expected an array");
    for (std::size_t i = 0; i < ch->size(); ++i) {
      // A child is always added, even if the object already has one of that name; only roots are
      // matched by name.
      BuildObject(build, (*ch)[i], path + "/children/" + std::to_string(i), object);
    }
  }
  // Inactive objects are switched off last, so their children still belong to them.
  if (const auto active = j.find("active"); active != j.end()) {
    if (!active->is_boolean())
      throw ContentError(build.file, path + "/active", "expected true or false");
    // Only false is acted on: true leaves the state the object already has.
    if (!active->get<bool>()) object->SetActive(false);
  }
}

void ContentLibrary::BuildComponent(BuildState& build, GameObject& object, const Json& j,
                                    const std::string& path) const {
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
    throw ContentError(build.file, path,
                       "expected a component: {\"type\": NAME, \"fields\": {...}}");
  }
  const std::string typeName = j["type"].get<std::string>();
  const ComponentType* type = types_.Find(typeName);
  if (!type)
    throw ContentError(build.file, path + "/type", "unknown component type \"" + typeName + "\"");
  // A template may already carry the component: fields then override its values.
  Component* component = nullptr;
  for (Component* existing : object.Components()) {
    // Matches the exact type, so a derived component does not count, and the last match wins
    // because the loop runs on. Components added a moment ago count too: a type listed twice in
    // one list gives one component, with the second entry's fields written over the first's.
    if (std::type_index(typeid(*existing)) == type->Type()) component = existing;
  }
  if (!component) {
    auto created = type->Create();
    if (!created) {
      throw ContentError(build.file, path,
                         "type \"" + typeName + "\" cannot be created from content");
    }
    component = object.AddComponent(std::move(created));
  }
  if (const auto it = j.find("enabled"); it != j.end()) {
    if (!it->is_boolean()) {
      throw ContentError(build.file, path + "/enabled", "expected true or false");
    }
    component->SetEnabled(it->get<bool>());
  }
  const auto fields = j.find("fields");
  if (fields == j.end()) return;
  if (!fields->is_object()) throw ContentError(build.file, path + "/fields", "expected an object");

  ReadContext ctx;
  Scene& scene = build.scene;
  ctx.findObject = [&scene](std::string_view p) { return scene.Find(p); };
  // The lookup goes to the build's own map at call time, so deferred work also finds assets that
  // later parts added.
  const auto* assets = &build.assets;
  ctx.findAsset = [assets](std::string_view name) -> const Json* {
    const auto it = assets->find(name);
    return it == assets->end() ? nullptr : it->second.value;
  };
  for (const auto& [name, value] : fields->items()) {
    const std::string fieldPath = JsonPointerChild(path + "/fields", name);
    const ComponentType::Field* field = types_.FindField(*type, *component, name);
    if (!field) {
      throw ContentError(build.file, fieldPath,
                         "\"" + typeName + "\" has no field \"" + name + "\"");
    }
    try {
      // Deferred reads refer to their context: each piece of deferred work keeps it alive.
      auto shared = std::make_shared<ReadContext>(ctx);
      // Each field gets its own context, whose defer records that field's file and path. The
      // function sits inside the context and so holds it weakly: a strong pointer would form a
      // cycle that is never freed. lock() still succeeds, as `shared` holds the context during the
      // read and `keep` holds it while deferred work runs.
      shared->defer = [&build, file = build.file, fieldPath,
                       weak = std::weak_ptr<ReadContext>(shared)](std::function<void()> work) {
        build.deferred.push_back(
            {file, fieldPath, [work = std::move(work), keep = weak.lock()] { work(); }});
      };
      field->read(*component, value, *shared);
    } catch (const ContentError&) {
      throw;
    } catch (const std::exception& e) {
      throw ContentError(build.file, fieldPath, e.what());
    }
  }
}

}  // namespace engine

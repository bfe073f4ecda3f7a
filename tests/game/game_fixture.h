#pragma once
// Main scenes for the game's tests, stepped at a chosen rate. GameFixture builds one in code:
// the models holder with the models a test asks for. ContentFixture builds a chosen few of
// the shipped scene parts with the registries and services of the modules they are made of,
// so that whatever a test does not set itself is what the game ships.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/scene_loader.h"
#include "engine/core/console_commands.h"
#include "engine/core/engine.h"
#include "engine/core/module.h"
#include "engine/core/type_registry.h"
#include "game/framework/models_holder.h"
#include "game/framework/views.h"

namespace Keldara::Testing {

// An engine with its main scene loaded and empty.
class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture() {
    engine.GetLog().SetEcho(false);
    engine.RegisterScene(1, "Main", [](engine::Scene&) {});
    scene = &engine.LoadScene(1);
  }

  void PhysicsSteps(int n) {
    for (int i = 0; i < n; ++i) engine.Tick(engine::Time::kFixedDeltaTime);
  }
  void Seconds(double s, double frame = 1.0 / 60.0) {
    const auto frames = static_cast<long long>(s / frame + 0.5);
    for (long long i = 0; i < frames; ++i) engine.Tick(frame);
  }
  const engine::Log& Log() { return engine.GetLog(); }

  engine::Engine engine;
  engine::Scene* scene = nullptr;
};

class GameFixture : public EngineFixture {
 protected:
  GameFixture() { holder = scene->CreateObject("Models")->AddComponent<ModelsHolder>(); }

  // Adds a model component on a child of the holder's object.
  template <typename T>
  T* AddModel(const char* name) {
    return scene->CreateObject(name, &holder->Object())->AddComponent<T>();
  }

  ModelsHolder* holder = nullptr;
};

// The shipped content with the modules a test names: their setups fill the registries, their
// starts make the services (the game's session does the same with all of them).
class ContentFixture : public EngineFixture {
 public:
  ~ContentFixture() override {
    // The scenes go first: their components still reach the services on the way out.
    DestroyScenes();
    engine::ReleaseInReverse(engineBound_);
    engine::ReleaseInReverse(outliving_);
  }

 protected:
  explicit ContentFixture(const std::vector<engine::Module>& modules) {
    registries_.Provide(types);
    registries_.Provide(holderFields);
    registries_.Provide(viewsRegistry);
    registries_.Provide(commands);
    engine::SetUpModules(modules, registries_);
    auto& services = engine.GetServices();
    services.Add<const engine::TypeRegistry>(types);
    services.Add<const ModelsHolderFields>(holderFields);
    services.Add<const ViewsRegistry>(viewsRegistry);
    services.Add<engine::ContentLibrary>(content);
    engine::ModuleStart start(engine, content.Root());
    engine::StartModules(modules, start);
    outliving_ = std::move(start.Outliving());
    engineBound_ = std::move(start.EngineBound());
  }

  // Builds the parts (files of content/scenes/main/) into the scene, in one construction as
  // the game builds its main scene. `ownObjects` first makes the test's own objects that the
  // parts refer to (they start with the parts); `beforeStart` runs once every field is set
  // and before any component is created, where content and saves configure the models.
  void BuildParts(const std::vector<std::string>& parts,
                  const std::function<void(engine::Scene&)>& beforeStart = {},
                  const std::function<void(engine::Scene&)>& ownObjects = {}) {
    std::vector<std::string> files;
    files.reserve(parts.size());
    for (const std::string& part : parts) files.push_back("scenes/main/" + part);
    {
      engine::Scene::Construction hold(*scene);
      if (ownObjects) ownObjects(*scene);
      content.BuildParts(files, *scene, beforeStart);
    }
    holder = engine.GetServices().Find<ModelsHolder>();
    if (!holder) throw std::logic_error("the parts hold no models holder");
  }

  // Adds to `object` the components of the given types that the root object `name` of a
  // shipped part has, with the part's field values: for objects whose other components
  // belong to modules a test cannot use.
  void AddComponentsOf(const std::string& part, const std::string& name,
                       const std::vector<std::string>& typeNames, engine::GameObject& object) {
    const std::string file = "scenes/main/" + part;
    const engine::Json& doc = content.Read(file);
    const auto& roots = doc.at("objects");
    const auto root = std::find_if(roots.begin(), roots.end(), [&](const engine::Json& o) {
      return o.value("name", "") == name;
    });
    if (root == roots.end()) throw std::logic_error(file + " has no object " + name);
    engine::ReadContext context;
    context.findObject = [this](std::string_view path) { return scene->Find(path); };
    context.defer = [](const std::function<void()>& work) { work(); };
    for (const engine::Json& c : root->at("components")) {
      const std::string typeName = c.at("type").get<std::string>();
      if (std::find(typeNames.begin(), typeNames.end(), typeName) == typeNames.end()) continue;
      const engine::ComponentType* type = types.Find(typeName);
      if (!type) throw std::logic_error("no component type " + typeName);
      engine::Component* component = object.AddComponent(type->Create());
      const engine::Json fields = c.value("fields", engine::Json::object());
      for (const auto& [field, value] : fields.items()) {
        try {
          types.FindField(*type, *component, field)->read(*component, value, context);
        } catch (const std::exception& e) {
          throw std::logic_error(file + ": " + name + "'s " + typeName + "." + field + ": " +
                                 e.what());
        }
      }
    }
  }

  // Destroys every object of both scenes: a new start builds the parts again.
  void DestroyScenes() {
    for (engine::Scene* s : {engine.ActiveScene(), &engine.PersistentScene()}) {
      if (!s) continue;
      for (engine::GameObject* root : std::vector<engine::GameObject*>(s->Roots())) {
        s->DestroyImmediate(root);
      }
    }
    holder = nullptr;
  }

  engine::TypeRegistry types;
  ModelsHolderFields holderFields{types};
  ViewsRegistry viewsRegistry;
  engine::ConsoleCommands commands;
  engine::ContentLibrary content{KELDARA_SOURCE_DIR "/content", types};
  ModelsHolder* holder = nullptr;

 private:
  engine::ModuleRegistries registries_;
  std::vector<std::shared_ptr<void>> outliving_;
  std::vector<std::shared_ptr<void>> engineBound_;
};

}  // namespace Keldara::Testing

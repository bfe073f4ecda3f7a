#pragma once
// Modules: each engine part and game subsystem that brings something into the program
// declares it in one record. `Setup` runs once per program and registers what the module
// adds to the program's registries (content types, model-registry fields, view templates,
// console commands); `Start` runs each time an engine starts and creates the module's
// services. Modules are listed once, in dependency order, and a module may only need
// modules listed before it.

#include <any>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class Engine;

// The registries modules register into, found by type. The program provides them.
class ModuleRegistries {
 public:
  template <typename T>
  void Provide(T& registry) {
    items_[typeid(T)] = &registry;
  }
  template <typename T>
  T* Find() const {
    const auto it = items_.find(typeid(T));
    return it == items_.end() ? nullptr : static_cast<T*>(it->second);
  }
  // Throws std::logic_error when the program provides no such registry.
  template <typename T>
  T& Get() const {
    if (T* found = Find<T>()) return *found;
    throw std::logic_error(std::string("no registry of type ") + typeid(T).name() +
                           " is provided to the modules");
  }

 private:
  std::map<std::type_index, void*> items_;
};

// What a module's start sees: the engine that starts, the content folder, the player's data
// directory (empty when the program keeps nothing on disk), and two places to keep the
// services it creates.
class ModuleStart {
 public:
  ModuleStart(Engine& engine, std::filesystem::path contentDir, std::filesystem::path dataDir = {})
      : engine_(engine), contentDir_(std::move(contentDir)), dataDir_(std::move(dataDir)) {}

  Engine& GetEngine() const { return engine_; }
  const std::filesystem::path& ContentDir() const { return contentDir_; }
  const std::filesystem::path& DataDir() const { return dataDir_; }

  // Kept until after the engine is gone (components may reach it while they are destroyed).
  template <typename T>
  T& Keep(std::unique_ptr<T> service) {
    T& kept = *service;
    outliving_.push_back(std::shared_ptr<T>(std::move(service)));
    return kept;
  }
  // Gone before the engine (it holds on to the engine itself).
  template <typename T>
  T& KeepWhileEngineRuns(std::unique_ptr<T> service) {
    T& kept = *service;
    engineBound_.push_back(std::shared_ptr<T>(std::move(service)));
    return kept;
  }

  // The services in the order they were kept; the owner releases them in reverse.
  std::vector<std::shared_ptr<void>>& Outliving() { return outliving_; }
  std::vector<std::shared_ptr<void>>& EngineBound() { return engineBound_; }

 private:
  Engine& engine_;
  std::filesystem::path contentDir_;
  std::filesystem::path dataDir_;
  std::vector<std::shared_ptr<void>> outliving_;
  std::vector<std::shared_ptr<void>> engineBound_;
};

struct Module {
  std::string name;
  std::vector<std::string> needs;
  std::function<void(ModuleRegistries&)> setup;
  // Throws (std::exception) when the module's content does not load.
  std::function<void(ModuleStart&)> start;
};

// Empty when every module's needs are listed before it; otherwise what is wrong, naming
// both modules.
std::string CheckModuleOrder(const std::vector<Module>& modules);

// Runs every module's setup, in order. Throws std::logic_error when the order is wrong.
void SetUpModules(const std::vector<Module>& modules, ModuleRegistries& registries);

// Starts every module, in order, keeping their services in `start`.
void StartModules(const std::vector<Module>& modules, ModuleStart& start);

// Releases kept services in the reverse of the order they were kept.
void ReleaseInReverse(std::vector<std::shared_ptr<void>>& services);

}  // namespace engine

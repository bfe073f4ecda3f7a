/*
 * Checks a module list's dependency order, then runs the setup and start callbacks front to back,
 * so that a module finds what its needs have already provided. Kept services are released back to
 * front, which lets a later service use an earlier one until its own end.
 */
#include "engine/core/module.h"

#include <algorithm>
#include <set>

namespace engine {

std::string CheckModuleOrder(const std::vector<Module>& modules) {
  std::set<std::string> listed;
  for (const Module& module : modules) {
    if (listed.count(module.name)) return "module \"" + module.name + "\" is listed twice";
    for (const std::string& need : module.needs) {
      if (listed.count(need)) continue;
      const bool later = std::any_of(modules.begin(), modules.end(),
                                     [&need](const Module& m) { return m.name == need; });
      return "module \"" + module.name + "\" needs module \"" + need + "\", which is " +
             (later ? "listed after it" : "not listed");
    }
    listed.insert(module.name);
  }
  return {};
}

void SetUpModules(const std::vector<Module>& modules, ModuleRegistries& registries) {
  // The whole list is checked before the first setup runs, so a wrong order leaves the registries
  // untouched.
  if (const std::string error = CheckModuleOrder(modules); !error.empty()) {
    throw std::logic_error(error);
  }
  for (const Module& module : modules) {
    // Both callbacks are optional; calling an empty std::function would throw.
    if (module.setup) module.setup(registries);
  }
}

void StartModules(const std::vector<Module>& modules, ModuleStart& start) {
  for (const Module& module : modules) {
    if (module.start) module.start(start);
  }
}

void ReleaseInReverse(std::vector<std::shared_ptr<void>>& services) {
  while (!services.empty()) services.pop_back();
}

}  // namespace engine

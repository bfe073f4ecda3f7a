/*
 * Checks that a list of modules is accepted only if each need stands earlier in it, and that setup
 * follows the order of the list. The first test compares the message for several lists with the
 * expected text. The second lets the setup functions write into a vector, so the order of calls
 * and their access to the shared registries show up in one comparison.
 */
#include "engine/core/module.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

Module Named(std::string name, std::vector<std::string> needs = {}) {
  Module m;
  m.name = std::move(name);
  m.needs = std::move(needs);
  return m;
}

TEST(ModuleOrder, NamesBothModulesOfAMissingOrLateNeed) {
  struct Case {
    std::vector<Module> modules;
    std::string error;
  };
  const Case cases[] = {
      {{Named("core"), Named("shell", {"core"})}, ""},
      {{Named("shell", {"core"})}, "module \"shell\" needs module \"core\", which is not listed"},
      {{Named("shell", {"core"}), Named("core")},
       "module \"shell\" needs module \"core\", which is listed after it"},
      {{Named("core"), Named("core")}, "module \"core\" is listed twice"},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckModuleOrder(c.modules), c.error);
}

TEST(ModuleOrder, SetsUpInOrderAndRefusesAWrongList) {
  std::vector<std::string> calls;
  Module a = Named("a");
  a.setup = [&calls](ModuleRegistries& r) { calls.push_back("a" + std::to_string(r.Get<int>())); };
  Module b = Named("b", {"a"});
  b.setup = [&calls](ModuleRegistries&) { calls.push_back("b"); };
  ModuleRegistries registries;
  int value = 7;
  registries.Provide(value);
  SetUpModules({a, b}, registries);
  EXPECT_EQ(calls, (std::vector<std::string>{"a7", "b"}));
  // With b in front of the a it needs, the order is wrong and the call has to throw.
  EXPECT_THROW(SetUpModules({b, a}, registries), std::logic_error);
  EXPECT_THROW(registries.Get<double>(), std::logic_error);
}

}  // namespace
}  // namespace engine

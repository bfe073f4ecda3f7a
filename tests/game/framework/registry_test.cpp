// The model registry and the controllers and views systems belong to their engine: two
// engines in one process (as the session's `load` and many tests make) keep their own.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "game/framework/controllers.h"
#include "game/framework/models_holder.h"
#include "game/framework/views_system.h"

namespace Keldara {
namespace {

// One engine with a main scene holding a registry, a controllers model and both systems.
struct Game {
  Game() {
    engine->GetLog().SetEcho(false);
    engine->RegisterScene(1, "Main", [](engine::Scene&) {});
    engine::Scene& scene = engine->LoadScene(1);
    holder = scene.CreateObject("Models")->AddComponent<ModelsHolder>();
    holder->controllersModel = scene.CreateObject("Controllers", &holder->Object())
                                   ->AddComponent<Models::ControllersModel>();
    engine::GameObject* systems = scene.CreateObject("Systems");
    controllers = systems->AddComponent<ControllersSystem>();
    views = systems->AddComponent<ViewsSystem>();
  }
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  ModelsHolder* holder = nullptr;
  ControllersSystem* controllers = nullptr;
  ViewsSystem* views = nullptr;
};

// Reads the registries as a component of the ticking engine sees them.
class RegistryProbe : public engine::Component {
 public:
  RegistryProbe() { ReceiveSteps(engine::kFrameStep); }
  const ModelsHolder* holder = nullptr;
  Models::ControllersModel* model = nullptr;

 protected:
  void OnFrame() override {
    holder = ModelsHolder::Instance();
    model = ModelsHolder::Get(&ModelsHolder::controllersModel);
  }
};

TEST(EngineRegistry, EachEngineKeepsItsOwnAndOutlivesTheOther) {
  Game a;
  auto b = std::make_unique<Game>();
  EXPECT_EQ(ModelsHolder::Instance(), b->holder) << "the newest engine is current";
  EXPECT_EQ(ControllersSystem::Instance(), b->controllers);
  EXPECT_EQ(ViewsSystem::Instance(), b->views);

  auto* probe = a.engine->ActiveScene()->CreateObject("Probe")->AddComponent<RegistryProbe>();
  a.engine->Tick(0.02);
  EXPECT_EQ(probe->holder, a.holder) << "a frame of the first engine sees its own registry";
  EXPECT_EQ(probe->model, a.holder->controllersModel);

  b.reset();  // the second engine goes with its registry
  EXPECT_EQ(ModelsHolder::Instance(), a.holder) << "the first engine's registry is untouched";
  EXPECT_EQ(ModelsHolder::Get(&ModelsHolder::controllersModel), a.holder->controllersModel);
  EXPECT_EQ(ControllersSystem::Instance(), a.controllers);
  EXPECT_EQ(ViewsSystem::Instance(), a.views);
}

TEST(EngineRegistry, ASecondHolderInOneEngineGoesAndAnEngineWithoutOneHasNone) {
  Game game;
  engine::Scene& scene = *game.engine->ActiveScene();
  auto* extra = scene.CreateObject("MoreModels")->AddComponent<ModelsHolder>();
  const engine::Ref<engine::GameObject> extraHandle = extra->Object().Handle();
  game.engine->Tick(0.02);
  EXPECT_FALSE(extraHandle) << "one registry per engine";
  EXPECT_EQ(ModelsHolder::Instance(), game.holder);

  engine::Engine bare;
  EXPECT_EQ(ModelsHolder::Instance(), nullptr);
  EXPECT_EQ(ModelsHolder::Get(&ModelsHolder::controllersModel), nullptr);
  EXPECT_EQ(ControllersSystem::Instance(), nullptr);
  game.engine->MakeCurrent();
  EXPECT_EQ(ModelsHolder::Get(&ModelsHolder::controllersModel), game.holder->controllersModel);
}

}  // namespace
}  // namespace Keldara

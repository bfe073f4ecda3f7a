// The client over a game session: the session's engine, content and named inputs.

#include "app/client/client.h"
#include "app/client/island_scene.h"
#include "app/session/game_session.h"
#include "engine/input/input.h"
#include "engine/visual/surfaces.h"

namespace Keldara {

namespace Client {
namespace {

// Mouse movement counts for its own frame; the rest are held values.
class EngineInputSink final : public InputSink {
 public:
  explicit EngineInputSink(engine::Input& input) : input_(input) {}

  void SetButton(std::string_view name, bool down) override { input_.SetButton(name, down); }
  void SetAxis(std::string_view name, float value) override {
    if (name == "Mouse X" || name == "Mouse Y" || name == "Mouse ScrollWheel") {
      input_.AddAxisDelta(name, value);
    } else {
      input_.SetAxis(name, value);
    }
  }
  // The engine's input has no raw keys yet; nothing in the game asks for one.
  void SetKey(std::string_view /*name*/, bool /*down*/) override {}

 private:
  engine::Input& input_;
};

// The engine's input service for the run: the one the game set up, or one of our own that
// is taken away again when the window closes.
class InputService {
 public:
  explicit InputService(engine::Engine& engine) : engine_(engine) {
    input_ = engine.GetServices().Find<engine::Input>();
    if (!input_) {
      own_ = std::make_unique<engine::Input>(engine);
      input_ = own_.get();
      engine.GetServices().Add<engine::Input>(*input_);
    }
  }
  InputService(const InputService&) = delete;
  InputService& operator=(const InputService&) = delete;
  ~InputService() {
    if (own_) engine_.GetServices().Remove<engine::Input>();
  }
  engine::Input& Get() { return *input_; }

 private:
  engine::Engine& engine_;
  engine::Input* input_ = nullptr;
  std::unique_ptr<engine::Input> own_;
};

}  // namespace
}  // namespace Client

int RunClient(GameSession& game, const ClientOptions& options) {
  ClientOptions o = options;
  if (o.content.empty()) o.content = game.Options().contentDir;
  engine::Engine& engine = game.GetEngine();
  // Until the game's scene draws its ground itself, the island of the content shows it: the
  // same terrain the game's ground collider reads, without the showcase. It only shows;
  // nothing in it takes part in the game.
  const engine::Scene* scene = engine.ActiveScene();
  if (!scene || scene->FindComponents<engine::TerrainVisual>().empty()) {
    try {
      o.freeCamera =
          Client::BuildIslandScene(engine.PersistentScene(), o.content, {false, {}}).overview;
    } catch (const std::exception& e) {
      engine.GetLog().Error(std::string("Client: ") + e.what());
      return 1;
    }
  }
  Client::InputService service(engine);
  Client::EngineInputSink input(service.Get());
  const int code = RunClient(o, engine, input);
  game.Quit();  // the game saves on the way out
  return code;
}

}  // namespace Keldara

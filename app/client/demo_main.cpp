// keldara_client_demo: the client on the island alone, with the free camera and a showcase
// of the models; or, with --game, the game itself with every client option (frame cap,
// timings), for measuring.
//
//   keldara_client_demo [--view overview|ground] [--held KIND] [--night] [client options]
//   keldara_client_demo --game [--save-dir DIR] [--new-game] [client options]

#include <cstdio>
#include <string>
#include <vector>

#include "app/client/client.h"
#include "app/client/island_scene.h"
#include "engine/core/engine.h"
#ifdef KELDARA_DEMO_GAME
#include "app/session/game_session.h"
#endif
#include "engine/visual/sky.h"

#ifndef KELDARA_CONTENT_DIR
// The fallback is a relative path, so it resolves against the directory the demo is started from.
#define KELDARA_CONTENT_DIR "content"
#endif

namespace {

// What the demo keeps for itself. `rest` holds the unrecognised arguments in their order, for the
// client's own parser; a non-empty `error` ends the run in main before an engine or window exists.
struct DemoArgs {
  std::string view = "overview";
  std::string held;
  bool night = false;
  bool game = false;
  bool newGame = false;
  std::string saveDir;
  std::vector<std::string> rest;
  std::string error;
};

// One pass over the arguments. A value option takes the next argument as it stands, so in `--held
// --night` the held kind is "--night" and the night stays off.
DemoArgs ReadDemoArgs(int argc, char** argv) {
  DemoArgs d;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--night") {
      d.night = true;
    } else if (a == "--game") {
      d.game = true;
    } else if (a == "--new-game") {
      d.newGame = true;
    } else if (a == "--view" || a == "--held" || a == "--save-dir") {
      // Returning here skips the checks below, which could otherwise replace this message.
      if (i + 1 >= argc) {
        d.error = a + " needs a value";
        return d;
      }
      (a == "--view" ? d.view : a == "--held" ? d.held : d.saveDir) = argv[++i];
    } else {
      // Not an error yet: `--size 800x600` passes through as two neighbouring entries, and the
      // client's parser judges them.
      d.rest.push_back(a);
    }
  }
  // Checked after the loop, so just the last `--view` has to be valid.
  if (d.view != "overview" && d.view != "ground") {
    d.error = "--view: expected overview or ground, got \"" + d.view + "\"";
  }
#ifndef KELDARA_DEMO_GAME
  if (d.game) d.error = "--game: this build has no game";
#endif
  return d;
}

#ifdef KELDARA_DEMO_GAME
// `options.content` serves both the session and the window, so they read the same folder.
// `--view`, `--held` and `--night` have no effect here.
int RunGame(const DemoArgs& demo, const Keldara::ClientOptions& options) {
  Keldara::SessionOptions session;
  session.contentDir = options.content;
  session.saveDir = demo.saveDir;
  session.newGame = demo.newGame;
  Keldara::GameSession game(session);
  return Keldara::RunClient(game, options);  // boots the game in the window
}
#endif

// A moonlit night, to look at what the day-night cycle will drive.
engine::Sky NightSky() {
  engine::Sky sky;
  // Neither direction is written at unit length: (0.3, -0.5, 0.8) measures about 0.99, hence the
  // normalising.
  sky.sunDirection = glm::normalize(glm::vec3(0.3F, -0.5F, 0.8F));
  sky.sunIntensity = 0;
  sky.ambientColor = glm::vec3(0.35F, 0.42F, 0.65F);
  sky.ambientIntensity = 0.35F;
  sky.fogColor = glm::vec3(0.05F, 0.07F, 0.12F);
  sky.fogDensity = 0.0015F;
  sky.zenithColor = glm::vec3(0.01F, 0.02F, 0.06F);
  sky.horizonColor = glm::vec3(0.06F, 0.09F, 0.16F);
  sky.groundColor = glm::vec3(0.03F, 0.04F, 0.07F);
  sky.moonVisible = true;
  sky.moonDirection = glm::normalize(glm::vec3(-0.2F, 0.45F, -0.85F));
  sky.starsIntensity = 1;
  return sky;
}

}  // namespace

int main(int argc, char** argv) {
  const DemoArgs demo = ReadDemoArgs(argc, argv);
  Keldara::ClientOptions defaults;
  defaults.content = KELDARA_CONTENT_DIR;
  defaults.title = "Keldara (island)";
  const Keldara::ParsedClientOptions parsed = Keldara::ParseClientOptions(demo.rest, defaults);
  // The demo's own error wins over the parser's when both are set.
  const std::string error = demo.error.empty() ? parsed.error : demo.error;
  if (!error.empty() || parsed.help) {
    if (!error.empty()) std::fprintf(stderr, "keldara_client_demo: %s\n", error.c_str());
    std::fprintf(stderr,
                 "usage: keldara_client_demo [--view overview|ground] [--held KIND] [--night] "
                 "[options]\n"
                 "       keldara_client_demo --game [--save-dir DIR] [--new-game] [options]\n%s",
                 Keldara::ClientUsage().c_str());
    // Asking for help exits with 0, an error with 2, even when both were given.
    return error.empty() ? 0 : 2;
  }

#ifdef KELDARA_DEMO_GAME
  if (demo.game) return RunGame(demo, parsed.options);
#endif
  engine::Engine engine;
  // A copy that can be changed: the scene callback writes the starting camera into it, so
  // RunClient must read it after LoadScene.
  Keldara::ClientOptions options = parsed.options;
  bool built = false;
  engine.RegisterScene(0, "Island", [&](engine::Scene& scene) {
    try {
      const Keldara::Client::IslandScene island =
          Keldara::Client::BuildIslandScene(scene, options.content, {true, demo.held});
      options.freeCamera = demo.view == "ground" ? island.ground : island.overview;
      if (demo.night) {
        // Assigns through the base type, which replaces the sky values and leaves the rest of the
        // component alone. It relies on BuildIslandScene having made the "Sky" object.
        static_cast<engine::Sky&>(*scene.Find("Sky")->GetComponent<engine::SkySettings>()) =
            NightSky();
      }
      built = true;
    } catch (const std::exception& e) {
      // The failure stays inside the callback; `built` remains false, and main exits with 1
      // instead of opening a window on a half-built island.
      engine.GetLog().Error(e.what());
    }
  });
  engine.LoadScene(0);
  if (!built) return 1;
  Keldara::Client::NullInputSink input;
  return Keldara::RunClient(options, engine, input);
}

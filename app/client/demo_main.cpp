// keldara_client_demo: the client on the island alone, with the free camera, before the
// game provides a scene.
//
//   keldara_client_demo [--view overview|ground] [--held KIND] [--night] [client options]

#include <cstdio>
#include <string>
#include <vector>

#include "app/client/client.h"
#include "app/client/island_scene.h"
#include "engine/core/engine.h"
#include "engine/visual/sky.h"

#ifndef KELDARA_CONTENT_DIR
#define KELDARA_CONTENT_DIR "content"
#endif

namespace {

struct DemoArgs {
  std::string view = "overview";
  std::string held;
  bool night = false;
  std::vector<std::string> rest;
  std::string error;
};

DemoArgs ReadDemoArgs(int argc, char** argv) {
  DemoArgs d;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--night") {
      d.night = true;
    } else if (a == "--view" || a == "--held") {
      if (i + 1 >= argc) {
        d.error = a + " needs a value";
        return d;
      }
      (a == "--view" ? d.view : d.held) = argv[++i];
    } else {
      d.rest.push_back(a);
    }
  }
  if (d.view != "overview" && d.view != "ground") {
    d.error = "--view: expected overview or ground, got \"" + d.view + "\"";
  }
  return d;
}

// A moonlit night, to look at what the day-night cycle will drive.
engine::Sky NightSky() {
  engine::Sky sky;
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
  const std::string error = demo.error.empty() ? parsed.error : demo.error;
  if (!error.empty() || parsed.help) {
    if (!error.empty()) std::fprintf(stderr, "keldara_client_demo: %s\n", error.c_str());
    std::fprintf(stderr,
                 "usage: keldara_client_demo [--view overview|ground] [--held KIND] [--night] "
                 "[options]\n%s",
                 Keldara::ClientUsage().c_str());
    return error.empty() ? 0 : 2;
  }

  engine::Engine engine;
  Keldara::ClientOptions options = parsed.options;
  bool built = false;
  engine.RegisterScene(0, "Island", [&](engine::Scene& scene) {
    try {
      const Keldara::Client::IslandScene island =
          Keldara::Client::BuildIslandScene(scene, options.content, demo.held);
      options.freeCamera = demo.view == "ground" ? island.ground : island.overview;
      if (demo.night) {
        static_cast<engine::Sky&>(*scene.Find("Sky")->GetComponent<engine::SkySettings>()) =
            NightSky();
      }
      built = true;
    } catch (const std::exception& e) {
      engine.GetLog().Error(e.what());
    }
  });
  engine.LoadScene(0);
  if (!built) return 1;
  Keldara::Client::NullInputSink input;
  return Keldara::RunClient(options, engine, input);
}

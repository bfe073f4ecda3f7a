/*
 * Registers the audio component types during setup, then at start loads the clip library and moves
 * it into an AudioSystem that is published as a service. Clip errors are only logged, so a start
 * goes on with the clips that did parse.
 */
#include "engine/audio/audio_module.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

namespace engine::audio {

Module AudioModule() {
  Module module;
  module.name = "engine/audio";
  module.setup = [](ModuleRegistries& registries) {
    RegisterAudioTypes(registries.Get<TypeRegistry>());
  };
  module.start = [](ModuleStart& start) {
    Engine& engine = start.GetEngine();
    std::vector<std::string> clipErrors;
    ClipLibrary clips = ClipLibrary::Load(start.ContentDir() / "audio" / "clips.json", clipErrors);
    for (const auto& clipError : clipErrors) engine.GetLog().Error(clipError);
    auto& audio = start.Keep(std::make_unique<AudioSystem>(engine, std::move(clips)));
    engine.GetServices().Add<AudioSystem>(audio);
  };
  return module;
}

}  // namespace engine::audio

#pragma once
// Audio components for content, and the clips of content/audio/clips.json for each run.

#include "engine/core/module.h"

namespace engine::audio {

Module AudioModule();

}  // namespace engine::audio

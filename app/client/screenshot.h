#pragma once
// Saving what the window shows as a PNG.

#include <glm/glm.hpp>

#include <filesystem>
#include <string>

namespace Keldara::Client {

// Reads the back buffer (call after drawing, before the swap) and writes it as a PNG.
// Returns an empty string, or what went wrong.
std::string SaveScreenshot(const std::filesystem::path& path, glm::ivec2 size);

}  // namespace Keldara::Client

/*
 * Reads the back buffer into memory, turns its rows over and writes them as a PNG, giving back a
 * message at the first step that fails.
 */
#include "app/client/screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Keldara::Client {

std::string SaveScreenshot(const std::filesystem::path& path, glm::ivec2 size) {
  const auto width = static_cast<std::size_t>(size.x);
  const auto height = static_cast<std::size_t>(size.y);
  std::vector<std::uint8_t> pixels(width * height * 3);
  // Rows are packed without padding. With GL's default of 4, a row of 3 pixels would take 12 bytes
  // instead of 9 and overrun the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  if (glGetError() != GL_NO_ERROR) return "the frame could not be read back";
  // GL rows run bottom to top, PNG rows top to bottom.
  std::vector<std::uint8_t> flipped(pixels.size());
  for (std::size_t y = 0; y < height; ++y) {
    // With a height of 4, output row 0 comes from row 3.
    std::copy_n(&pixels[(height - 1 - y) * width * 3], width * 3, &flipped[y * width * 3]);
  }
  if (path.has_parent_path()) {
    std::error_code ignored;
    // A failure here is not reported by itself; the write below then fails and names the path.
    std::filesystem::create_directories(path.parent_path(), ignored);
  }
  if (stbi_write_png(path.string().c_str(), size.x, size.y, 3, flipped.data(), size.x * 3) == 0) {
    return "cannot write " + path.string();
  }
  return {};
}

}  // namespace Keldara::Client

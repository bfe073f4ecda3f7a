// Runs the client under a virtual X server and looks at the frame it saved.

#include <gtest/gtest.h>
#include <stb_image.h>
#include <glm/glm.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<glm::vec3> pixels;  // rows from the top, 0 to 1

  glm::vec3 At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

Image Load(const std::string& path) {
  Image image;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 3);
  if (!data) return image;
  const std::size_t count =
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* p = data + i * 3;
    image.pixels.push_back(glm::vec3(p[0], p[1], p[2]) / 255.0F);
  }
  stbi_image_free(data);
  return image;
}

struct Region {
  glm::vec3 mean{0.0F};
  float spread = 0;      // standard deviation of brightness
  float greenShare = 0;  // pixels where green leads: land
  float blueShare = 0;   // pixels where blue leads: sky and water
};

Region Measure(const Image& image, int fromRow, int toRow) {
  Region r;
  double sum = 0, sumSq = 0;
  int n = 0, green = 0, blue = 0;
  for (int y = fromRow; y < toRow; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const glm::vec3 p = image.At(x, y);
      const double l = (p.r + p.g + p.b) / 3;
      r.mean += p;
      sum += l;
      sumSq += l * l;
      green += (p.g > p.r && p.g > p.b) ? 1 : 0;
      blue += (p.b > p.r && p.b >= p.g) ? 1 : 0;
      ++n;
    }
  }
  if (n == 0) return r;
  r.mean /= static_cast<float>(n);
  r.spread = static_cast<float>(std::sqrt(std::max(0.0, sumSq / n - (sum / n) * (sum / n))));
  r.greenShare = static_cast<float>(green) / static_cast<float>(n);
  r.blueShare = static_cast<float>(blue) / static_cast<float>(n);
  return r;
}

// A real frame of the island: a calm blue sky on top and a varied world with land below.
::testing::AssertionResult LooksLikeTheIsland(const Image& image) {
  if (image.pixels.empty()) return ::testing::AssertionFailure() << "no picture";
  const Region top = Measure(image, 0, image.height / 10);
  const Region lower = Measure(image, image.height / 2, image.height);
  if (top.blueShare < 0.95F || top.mean.b < 0.6F || top.spread > 0.06F) {
    return ::testing::AssertionFailure()
           << "top rows are not sky: mean " << top.mean.r << "," << top.mean.g << "," << top.mean.b
           << " spread " << top.spread << " blue " << top.blueShare;
  }
  if (lower.spread < 0.03F || lower.greenShare < 0.05F) {
    return ::testing::AssertionFailure()
           << "lower half is not a world: spread " << lower.spread << " green " << lower.greenShare;
  }
  return ::testing::AssertionSuccess();
}

class ScreenshotTest : public ::testing::Test {
 protected:
  // Renders `frames` frames of the island demo and loads the last one.
  static Image Shoot(const std::string& name, const std::string& extra) {
    std::filesystem::create_directories(KELDARA_SHOT_DIR);
    const std::string file = std::string(KELDARA_SHOT_DIR) + "/" + name + ".png";
    std::filesystem::remove(file);
    const std::string command = std::string("LIBGL_ALWAYS_SOFTWARE=1 ") + KELDARA_XVFB_RUN +
                                " -a -s '-screen 0 1280x1024x24' " + KELDARA_CLIENT_DEMO +
                                " --frames 6 --fps 0 --size 640x360 --screenshot " + file + " " +
                                extra + " > " + file + ".log 2>&1";
    const int code = std::system(command.c_str());
    EXPECT_EQ(code, 0) << command << " (see " << file << ".log)";
    return Load(file);
  }
};

TEST_F(ScreenshotTest, TheIslandFromAbove) {
  const Image image = Shoot("overview", "--view overview");
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 360);
  EXPECT_TRUE(LooksLikeTheIsland(image));
}

TEST_F(ScreenshotTest, StandingAtTheShowcaseWithAnAxe) {
  const Image image = Shoot("ground", "--view ground --held axe");
  ASSERT_EQ(image.width, 640);
  EXPECT_TRUE(LooksLikeTheIsland(image));
  // The outlined chest on the left shows its white rim.
  int white = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width / 3; ++x) {
      const glm::vec3 p = image.At(x, y);
      white += (p.r > 0.97F && p.g > 0.97F && p.b > 0.97F) ? 1 : 0;
    }
  }
  EXPECT_GT(white, 20);
}

TEST(ScreenshotCheckTest, ABlankOrSkylessPictureIsNotAFrame) {
  constexpr std::size_t kPixels = std::size_t{64} * 64;
  Image flat{64, 64, std::vector<glm::vec3>(kPixels, glm::vec3(0.4F, 0.6F, 0.9F))};
  EXPECT_FALSE(LooksLikeTheIsland(flat));
  Image black{64, 64, std::vector<glm::vec3>(kPixels, glm::vec3(0))};
  EXPECT_FALSE(LooksLikeTheIsland(black));
  EXPECT_FALSE(LooksLikeTheIsland(Image{}));
}

}  // namespace

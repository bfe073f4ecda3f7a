/*
 * Checks how command line arguments become client options. Parsing hands back the options together
 * with an error text, which is empty on success, so the tests read the options after a good parse
 * and match the text after a bad one. Window sizes are also parsed directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/client/client.h"

namespace {

using ::testing::HasSubstr;

// The list starts with the first option; there is no program name in front.
Keldara::ParsedClientOptions Parse(std::vector<std::string> args) {
  return Keldara::ParseClientOptions(args);
}

TEST(ClientOptionsTest, ReadsEveryOption) {
  const auto parsed = Parse({"--frames", "12", "--screenshot", "out/a.png", "--size", "640x360",
                             "--fps", "0", "--no-vsync", "--stats", "--overlay", "--content",
                             "/data", "--safe-area", "0,40,0,20", "--render-scale", "0.5"});
  ASSERT_EQ(parsed.error, "");
  const Keldara::ClientOptions& o = parsed.options;
  EXPECT_EQ(o.frames, 12);
  EXPECT_EQ(o.screenshot, "out/a.png");
  EXPECT_EQ(o.width, 640);
  EXPECT_EQ(o.height, 360);
  EXPECT_EQ(o.fps, 0);
  EXPECT_FALSE(o.vsync);
  EXPECT_TRUE(o.stats);
  EXPECT_TRUE(o.overlay);
  EXPECT_EQ(o.content, "/data");
  // The order is left, top, right, bottom: 40 at the top and 20 at the bottom.
  EXPECT_EQ(o.safeInsets, glm::vec4(0, 40, 0, 20));
  EXPECT_EQ(o.renderScale, 0.5F);
  EXPECT_FALSE(Parse({}).options.renderScale.has_value());  // the quality level's
  // Without --fps the game's own frame rate caps the frames.
  EXPECT_FALSE(Parse({}).options.fps.has_value());
}

TEST(ClientOptionsTest, RefusesWhatItCannotUse) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // Most rows give just the start of the message, which HasSubstr accepts. "nan" does parse as a
  // floating point number, but every ordered comparison with it is false, so a range check must be
  // written to refuse it.
  const Case cases[] = {
      {{"--frames", "0"}, "--frames: expected a positive whole number"},
      {{"--frames", "ten"}, "--frames: expected a positive whole number, got \"ten\""},
      {{"--fps", "-1"}, "--fps: expected a non-negative"},
      {{"--size", "10x10"}, "--size: expected WIDTHxHEIGHT"},
      {{"--size", "1280"}, "--size: expected WIDTHxHEIGHT"},
      {{"--size", "1280x720x2"}, "--size: expected WIDTHxHEIGHT"},
      {{"--screenshot", "a.png"}, "--screenshot needs --frames N"},
      {{"--frames"}, "--frames needs a value"},
      {{"--render-scale", "0.1"}, "--render-scale: expected a number from 0.25 to 1"},
      {{"--render-scale", "nan"}, "--render-scale: expected a number from 0.25 to 1"},
      {{"--render-scale", "2"}, "--render-scale: expected a number from 0.25 to 1, got \"2\""},
      {{"--fullscreen"}, "unknown option \"--fullscreen\""},
      {{"--safe-area", "0,40,0"}, "--safe-area: expected LEFT,TOP,RIGHT,BOTTOM"},
      {{"--safe-area", "0,40,0,-2"}, "--safe-area: expected LEFT,TOP,RIGHT,BOTTOM"},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(Parse(c.args).error, HasSubstr(c.error)) << c.args[0];
  }
}

TEST(ClientOptionsTest, SizesParseOnlyWhole) {
  int w = 1, h = 1;
  EXPECT_TRUE(Keldara::ParseSize("1920x1080", w, h));
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1080);
  EXPECT_FALSE(Keldara::ParseSize("x720", w, h));
  EXPECT_FALSE(Keldara::ParseSize("64x", w, h));
  // Well formed, but refused for its width. A parser that stored the width before checking the
  // whole text would leave 9000 or 64 in w.
  EXPECT_FALSE(Keldara::ParseSize("9000x720", w, h));
  EXPECT_EQ(w, 1920);  // untouched on failure
}

}  // namespace

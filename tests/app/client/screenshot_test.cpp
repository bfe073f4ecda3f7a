// Runs the programs under a virtual X server and looks at the frames they saved: the island
// demo, and the game itself with its interface.

#include <gtest/gtest.h>
#include <imgui.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "app/client/ui_text.h"
#include "app/session/game_session.h"
#include "engine/ui/canvas.h"
#include "frame_image.h"

namespace {

using client_test::Difference;
using client_test::FrameImage;
using client_test::LooksLikeTheIsland;
using client_test::PixelRect;

// A virtual X server for one command. Its authority file is given (and made empty first):
// left to itself, xvfb-run makes a temporary folder for it and, on a busy machine, can fail
// to remove it afterwards, answering 5 whatever the command answered.
std::string Xvfb(const std::string& authority) {
  std::ofstream{authority, std::ios::trunc};
  return std::string("LIBGL_ALWAYS_SOFTWARE=1 ") + KELDARA_XVFB_RUN + " -a -f " + authority +
         " -s '-screen 0 1280x1024x24' ";
}

std::string ShotPath(const std::string& name) {
  std::filesystem::create_directories(KELDARA_SHOT_DIR);
  std::string file = std::string(KELDARA_SHOT_DIR) + "/" + name + ".png";
  // Deletes the picture of an earlier run, so a program that saves nothing can't pass with an old
  // one.
  std::filesystem::remove(file);
  return file;
}

// Runs `command` with its output in FILE.log, and loads FILE.
FrameImage Shoot(const std::string& file, const std::string& command) {
  const std::string line =
      Xvfb(file + ".xauth") + command + " --screenshot " + file + " > " + file + ".log 2>&1";
  const int code = std::system(line.c_str());
  EXPECT_EQ(code, 0) << line << " (see " << file << ".log)";
  return client_test::LoadFrame(file);
}

// Renders `frames` frames of the island demo and loads the last one.
FrameImage ShootDemo(const std::string& name, const std::string& extra) {
  // The given options come last, behind the common ones. "--fps 0" is passed so that the few
  // frames needn't keep to a set pace.
  return Shoot(ShotPath(name),
               std::string(KELDARA_CLIENT_DEMO) + " --frames 6 --fps 0 --size 640x360 " + extra);
}

TEST(ScreenshotTest, TheIslandFromAbove) {
  const FrameImage image = ShootDemo("overview", "--view overview");
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 360);
  EXPECT_TRUE(LooksLikeTheIsland(image));
}

TEST(ScreenshotTest, StandingAtTheShowcaseWithAnAxe) {
  const FrameImage image = ShootDemo("ground", "--view ground --held axe");
  ASSERT_EQ(image.width, 640);
  EXPECT_TRUE(LooksLikeTheIsland(image));
  // The outlined chest on the left shows its white rim.
  int white = 0;
  // Only the left third is searched, 213 of 640 columns, where the chest stands. More than 20
  // nearly white pixels are asked for, so a few bright spots don't count as a rim.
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
  // A sky-coloured picture without anything else in it must fail too, so a cleared window can't be
  // taken for a drawn world.
  FrameImage flat{64, 64, std::vector<glm::vec3>(kPixels, glm::vec3(0.4F, 0.6F, 0.9F))};
  EXPECT_FALSE(LooksLikeTheIsland(flat));
  FrameImage black{64, 64, std::vector<glm::vec3>(kPixels, glm::vec3(0))};
  EXPECT_FALSE(LooksLikeTheIsland(black));
  // An empty image has no pixels at all, so the check must cope with a width and height of 0.
  EXPECT_FALSE(LooksLikeTheIsland(FrameImage{}));
}

// ---- The game ----

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The window and the interface model run the same number of frames, as their pictures are compared
// item by item.
constexpr int kFrames = 30;

// A copy of the game's content; `withoutInterface` switches off every canvas of its scenes.
std::filesystem::path CopyContent(const std::string& name, bool withoutInterface) {
  std::filesystem::path to = std::filesystem::path(KELDARA_SHOT_DIR) / name;
  // Clears the target first: the copy would stop at files that already exist, and an edited scene
  // from an earlier run must not remain.
  std::filesystem::remove_all(to);
  std::filesystem::copy(KELDARA_SOURCE_DIR "/content", to,
                        std::filesystem::copy_options::recursive);
  if (!withoutInterface) return to;
  for (const char* scene : {"scenes/loading.json", "scenes/main/framework.json"}) {
    nlohmann::json doc;
    // The temporary stream is closed at the end of this statement, before the same file is opened
    // for writing below.
    std::ifstream(to / scene) >> doc;
    for (auto& object : doc["objects"]) {
      // Objects without components get an empty array here and are passed over.
      for (const auto& component : object.value("components", nlohmann::json::array())) {
        // Switching off the object that holds the canvas also hides what is below it, while the
        // rest of the scene stays as it was.
        if (component.value("type", "") == "Canvas") object["active"] = false;
      }
    }
    std::ofstream(to / scene) << doc.dump(2);
  }
  return to;
}

FrameImage ShootGame(const std::string& name, const std::filesystem::path& content) {
  const std::filesystem::path saves = std::filesystem::path(KELDARA_SHOT_DIR) / (name + "-saves");
  // Old saves are removed, and the seed is fixed, so the runs with and without the interface start
  // from the same world.
  std::filesystem::remove_all(saves);
  return Shoot(ShotPath(name), std::string(KELDARA_GAME) + " --new-game --seed 1 --save-dir " +
                                   saves.string() + " --content " + content.string() +
                                   " --frames " + std::to_string(kFrames) + " --size " +
                                   std::to_string(kWidth) + "x" + std::to_string(kHeight));
}

// What the interface model of the game lists for the window after the same frames, laid
// out with the client's font: the rects and kinds of its draw items.
struct ModelItem {
  PixelRect rect;
  bool image = true;
  float alpha = 1;
};

// Boots the same game without a window, with the same content, seed and frame count as ShootGame,
// and asks its canvases for their draw items. Their rects are in window pixels and cut to their
// clip area. Returns an empty list if the game doesn't boot.
std::vector<ModelItem> InterfaceOf(const std::filesystem::path& content) {
  Keldara::SessionOptions options;
  options.contentDir = content;
  options.saveDir = std::filesystem::path(KELDARA_SHOT_DIR) / "model-saves";
  std::filesystem::remove_all(options.saveDir);
  options.newGame = true;
  options.seed = 1;
  options.echoLog = false;
  Keldara::GameSession game(options);
  std::string error;
  EXPECT_TRUE(game.Boot(error)) << error;
  if (!error.empty()) return {};
  game.Frames(kFrames);
  // The fonts are built in this context's atlas. The inner block ends their life before the
  // context is destroyed.
  ImGui::CreateContext();
  std::vector<ModelItem> out;
  {
    const Keldara::Client::UiFonts fonts(*ImGui::GetIO().Fonts,
                                         Keldara::Client::FindUiFont(content));
    engine::Engine& e = game.GetEngine();
    // Canvases may live in the persistent scene as well as in the active one, so both are
    // searched.
    for (engine::Scene* scene : {e.ActiveScene(), &e.PersistentScene()}) {
      for (engine::ui::Canvas* canvas : scene->FindComponents<engine::ui::Canvas>()) {
        canvas->SetScreen({kWidth, kHeight});
        canvas->SetTextMeasure([&fonts, canvas](std::string_view text, float size, float wrap) {
          // The canvas works in its own units and the font in pixels. At a scale of 2, a size of
          // 14 is measured at 28 pixels, and a measured width of 60 goes back as 30.
          const float scale = canvas->ScaleFactor();
          return fonts.Measure(size * scale, text, wrap * scale) / scale;
        });
        for (const engine::ui::DrawItem& item : canvas->DrawList()) {
          // Only the part inside the clip area can show, so only that part is compared with the
          // picture.
          const engine::ui::Rect r = item.rect.Intersect(item.clip);
          out.push_back(
              {{r.Min(), r.Max()}, item.kind == engine::ui::DrawKind::Image, item.color.a});
        }
        // The measuring function refers to `fonts`, which ends with this block while the game
        // lives on until the function returns. So it is taken away again.
        canvas->SetTextMeasure({});
      }
    }
  }
  ImGui::DestroyContext();
  return out;
}

TEST(GameScreenshotTest, TheGameDrawsItsWorldAndItsInterfaceWhereTheModelSays) {
  const std::filesystem::path content = CopyContent("game-content", false);
  const FrameImage shown = ShootGame("game", content);
  ASSERT_EQ(shown.width, kWidth);
  ASSERT_EQ(shown.height, kHeight);
  const std::vector<ModelItem> items = InterfaceOf(content);
  std::vector<PixelRect> rects(items.size());
  std::transform(items.begin(), items.end(), rects.begin(),
                 [](const ModelItem& i) { return i.rect; });
  EXPECT_TRUE(client_test::LooksLikeTheGame(shown, rects));
  // Without items there is nothing to compare, so the second run of the game is left out.
  if (items.empty()) GTEST_SKIP() << "the main scene shows no interface";

  // The same frame without the interface: every difference must lie where the model has an
  // item, and every visible item must make one.
  const FrameImage bare = ShootGame("game-bare", CopyContent("game-content-bare", true));
  ASSERT_EQ(bare.width, kWidth);
  constexpr float kMargin = 3;  // smooth edges and the pixels rects start in
  int strays = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Tests the middle of the pixel: pixel 10 covers 10 to 11 and is tested at 10.5.
      const glm::vec2 at(static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F);
      const bool inItem = std::any_of(rects.begin(), rects.end(), [&](const PixelRect& r) {
        // The rects are widened here, so blurred edges just outside an item are not counted as
        // strays.
        return PixelRect{r.min - kMargin, r.max + kMargin}.Contains(at);
      });
      // Differences of up to 0.02 are let through, so slight colour changes between the two runs
      // don't count.
      if (!inItem && Difference(shown.At(x, y), bare.At(x, y)) > 0.02F) ++strays;
    }
  }
  EXPECT_EQ(strays, 0) << "pixels changed outside the interface's items";
  for (const ModelItem& item : items) {
    // Nearly transparent items may change the picture too little to be found.
    if (item.alpha < 0.2F) continue;
    int changed = 0, count = 0;
    // Here the rect is shrunk, so that only its inside is judged. A rect of 100 to 110 is sampled
    // at 103, 104, 105 and 106; one that is 6 pixels wide or less gives no samples and is skipped
    // below.
    for (float y = item.rect.min.y + kMargin; y < item.rect.max.y - kMargin; ++y) {
      for (float x = item.rect.min.x + kMargin; x < item.rect.max.x - kMargin; ++x) {
        ++count;
        changed += Difference(shown.At({x, y}), bare.At({x, y})) > 0.02F ? 1 : 0;
      }
    }
    if (count == 0) continue;
    // Images show in much of their rect; texts in their letters.
    const float share = static_cast<float>(changed) / static_cast<float>(count);
    // A text rect with 94 by 14 samples has 1316, so at least 7 must have changed; an image of
    // that size needs 132.
    EXPECT_GT(share, item.image ? 0.1F : 0.005F)
        << (item.image ? "image" : "text") << " at " << item.rect.min.x << "," << item.rect.min.y
        << " to " << item.rect.max.x << "," << item.rect.max.y << " is not drawn";
  }
}

// ---- A console script in the window ----

struct ScriptRun {
  // Stays -1 for a run that didn't end by itself, such as one stopped by a signal.
  int code = -1;
  std::string out, err;
};

std::string ReadText(const std::string& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the game in the window with `script`, the shots named in it under the shot folder.
ScriptRun RunGameScript(const std::string& name, const std::string& script) {
  const std::filesystem::path dir = std::filesystem::path(KELDARA_SHOT_DIR) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "script.txt") << script;
  const std::string base = (dir / "run").string();
  const std::string line = Xvfb(base + ".xauth") + "env SDL_AUDIODRIVER=dummy " + KELDARA_GAME +
                           " --new-game --seed 1 --save-dir " + (dir / "saves").string() +
                           " --fps 0 --size 640x360 --script " + (dir / "script.txt").string() +
                           " > " + base + ".out 2> " + base + ".err";
  ScriptRun run;
  const int status = std::system(line.c_str());
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadText(base + ".out");
  run.err = ReadText(base + ".err");
  return run;
}

TEST(ClientScriptTest, AScriptStepsDrawsAndPicturesTheGameBetweenFrames) {
  const std::string dir = std::string(KELDARA_SHOT_DIR) + "/script";
  // The commands run in order, one on each line. The first picture is taken before the turn, and
  // the half second after "look" gives the game time to show the new view.
  const ScriptRun run = RunGameScript("script", "screenshot " + dir +
                                                    "/before.png\n"
                                                    "look 180 0\n"
                                                    "advance 0.5\n"
                                                    "screenshot " +
                                                    dir +
                                                    "/turned.png\n"
                                                    "frames 3\n"
                                                    "get playerHealthModel.Health\n"
                                                    "quit\n");
  // Stops here if the script failed, as the pictures may then not exist.
  ASSERT_EQ(run.code, 0) << run.err;
  // The answer to "get" is printed to the output; a new game starts with a health of 100.
  EXPECT_NE(run.out.find("100"), std::string::npos) << run.out;
  const FrameImage before = client_test::LoadFrame(dir + "/before.png");
  const FrameImage turned = client_test::LoadFrame(dir + "/turned.png");
  ASSERT_EQ(before.width, 640);
  ASSERT_EQ(turned.height, 360);
  // Standing on the island: grass below, sky above (the interface leaves the middle free).
  for (const FrameImage* shot : {&before, &turned}) {
    // In a 640 by 360 picture this is the pixel (320, 315), near the bottom, and the sky is read
    // at (320, 30).
    const glm::vec3 ground = shot->At(shot->width / 2, shot->height * 7 / 8);
    const glm::vec3 sky = shot->At(shot->width / 2, shot->height / 12);
    EXPECT_GT(ground.g, std::max(ground.r, ground.b));
    EXPECT_GT(sky.b, std::max(sky.r, sky.g));
  }
  // Turned round, the player sees another part of the island.
  int changed = 0;
  for (int y = 0; y < before.height; ++y) {
    for (int x = 0; x < before.width; ++x) {
      changed += Difference(before.At(x, y), turned.At(x, y)) > 0.05F ? 1 : 0;
    }
  }
  // More than a fifth of the picture must differ, which is over 46080 of 230400 pixels. Small
  // movements in an unchanged view shouldn't reach that.
  EXPECT_GT(changed, before.width * before.height / 5);
}

TEST(ClientScriptTest, AFailedCommandStopsTheScriptWithItsLineAndAFailingStatus) {
  const std::string dir = std::string(KELDARA_SHOT_DIR) + "/script-failing";
  // The second command is wrong on purpose: its file doesn't end in .png. The third is valid and
  // would leave a picture if the script went on.
  const ScriptRun run = RunGameScript("script-failing",
                                      "frames 2\n"
                                      "screenshot " +
                                          dir +
                                          "/shot.txt\n"
                                          "screenshot " +
                                          dir + "/never.png\n");
  EXPECT_EQ(run.code, 1);
  // The 2 is the script's line, counted from 1, where "frames 2" is the first.
  EXPECT_NE(run.err.find("error: 2: FILE must name a .png file"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir + "/never.png"));
}

}  // namespace

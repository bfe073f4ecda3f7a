/*
 * Checks what GatherScene copies from a live scene into a RenderWorld, the plain data a frame is
 * drawn from, and then two helpers that need no scene: the render scale per quality level and
 * frustum culling. The scene tests build objects with components, gather, and compare lists, flags
 * and matrices. Gathering needs no engine tick, so a change to a component or object shows in the
 * next gather. Several scenes can be gathered into one world, where their order decides whose
 * camera and sky are kept.
 */
#include "app/render/render_world.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "app/render/frustum.h"
#include "app/render/renderer.h"
#include "engine/core/engine.h"
#include "engine/visual/visual.h"

namespace {

using Keldara::Render::GatherScene;
using Keldara::Render::RenderWorld;

// Gives each test its own engine with one empty scene. The scene belongs to the engine, so scene_
// is valid only as long as engine_ is.
class RenderWorldTest : public ::testing::Test {
 protected:
  RenderWorldTest() {
    engine_.GetLog().SetEcho(false);
    // The builder does nothing, so the scene holds only what a test adds. Index 0 has to be
    // registered before it can be loaded.
    engine_.RegisterScene(0, "World", [](engine::Scene&) {});
    scene_ = &engine_.LoadScene(0);
  }

  // Makes an object named after its kind, with a visual of scale 2, so that a gathered matrix
  // shows whether that scale was applied. The position is local: under a parent it is relative to
  // the parent.
  engine::GameObject* Visual(const std::string& kind, glm::vec3 at,
                             engine::GameObject* parent = nullptr) {
    engine::GameObject* o = scene_->CreateObject(kind, parent);
    o->GetTransform().SetLocalPosition(at);
    o->AddComponent<engine::Visual>(engine::VisualData{kind, 2});
    return o;
  }

  engine::Engine engine_;
  engine::Scene* scene_ = nullptr;
};

TEST_F(RenderWorldTest, TakesWhatIsActiveAndEnabled) {
  Visual("tree", {1, 0, 0});
  engine::GameObject* hidden = scene_->CreateObject("Hidden");
  Visual("rock", {2, 0, 0}, hidden);
  // The rock itself stays active; it drops out because its parent is inactive. The bush below is
  // left out for another reason, its disabled component, so only tree and chest remain.
  hidden->SetActive(false);
  Visual("bush", {3, 0, 0})->GetComponent<engine::Visual>()->SetEnabled(false);
  engine::GameObject* chest = Visual("chest", {4, 0, 0});
  chest->GetComponent<engine::Visual>()->outlined = true;
  chest->GetComponent<engine::Visual>()->outlineColor = 2;

  RenderWorld world;
  GatherScene(*scene_, world);
  ASSERT_EQ(world.objects.size(), 2U);
  EXPECT_EQ(world.objects[0].kind, "tree");
  // The visual's own scale comes on top of the transform.
  EXPECT_EQ(world.objects[0].transform,
            glm::scale(glm::translate(glm::mat4(1), {1, 0, 0}), glm::vec3(2)));
  EXPECT_TRUE(world.objects[1].outlined);
  EXPECT_EQ(world.objects[1].outlineColor, 2);
  EXPECT_FALSE(world.hasCamera);
  EXPECT_FALSE(world.hasSky);
}

TEST_F(RenderWorldTest, SwingAndFallTurnAboutTheBodysOwnAxesWhicheverWayItFaces) {
  // A body facing +X (its -Z turned there), a metre off the origin.
  engine::GameObject* body = Visual("wolf", {1, 0, 0});
  // quatLookAt turns -Z to the given direction, so the front point lands at (2, 0, 0) and the
  // body's left is the world's -Z.
  body->GetTransform().SetRotation(glm::quatLookAt(glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)));
  auto* look = body->GetComponent<engine::Visual>();
  // Replaces the helper's scale of 2, so the two test points stay one unit from the body's origin.
  look->scale = 1;
  const glm::vec4 front{0, 0, -1, 1};
  const glm::vec4 top{0, 1, 0, 1};
  struct Case {
    float pitch;
    float tilt;
    glm::vec3 front;  // where its front point and top point end up in the world
    glm::vec3 top;
  };
  // Sine and cosine of 45 degrees. At pitch 45 the top point goes h forward and h up from the body
  // at x = 1, which gives (1 + h, h, 0).
  const float h = std::sqrt(0.5F);
  const Case cases[] = {
      {0, 0, {2, 0, 0}, {1, 1, 0}},
      {45, 0, {1 + h, -h, 0}, {1 + h, h, 0}},  // dips its front, leans forward
      {-45, 0, {1 + h, h, 0}, {1 - h, h, 0}},  // leans back
      {0, 90, {2, 0, 0}, {1, 0, -1}},          // onto its left side; the front stays
  };
  for (const Case& c : cases) {
    look->pitchDegrees = c.pitch;
    look->tiltDegrees = c.tilt;
    RenderWorld world;
    GatherScene(*scene_, world);
    ASSERT_EQ(world.objects.size(), 1U);
    const glm::mat4& m = world.objects[0].transform;
    const glm::vec3 f = m * front;
    const glm::vec3 t = m * top;
    EXPECT_NEAR(glm::distance(f, c.front), 0, 1e-5F) << c.pitch << " " << c.tilt;
    EXPECT_NEAR(glm::distance(t, c.top), 0, 1e-5F) << c.pitch << " " << c.tilt;
  }
}

TEST_F(RenderWorldTest, ViewSkySurfacesAndTheHeldItemComeFromTheScene) {
  engine::GameObject* eye = scene_->CreateObject("Camera");
  eye->GetTransform().SetLocalPosition({0, 10, 5});
  eye->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(90.0F), glm::vec3(0, 1, 0)));
  eye->AddComponent<engine::Camera>(engine::CameraLens{45, 0.5F, 900});
  // As a child of the camera, the axe has its local position in the camera's space. In the world
  // it is at (-0.5, 9.7, 4.7), after the camera's quarter turn and offset.
  engine::GameObject* held = scene_->CreateObject("Axe", eye);
  held->GetTransform().SetLocalPosition({0.3F, -0.3F, -0.5F});
  engine::VisualData axe{"axe", 1};
  axe.firstPerson = true;
  held->AddComponent<engine::Visual>(axe);

  engine::Sky sky;
  sky.fogDensity = 0.5F;
  scene_->CreateObject("Sky")->AddComponent<engine::SkySettings>(sky);
  engine::TerrainLook ground;
  ground.heightField = std::make_shared<engine::HeightField>(engine::HeightField::Square(3, 10));
  engine::GameObject* land = scene_->CreateObject("Land");
  land->GetTransform().SetLocalPosition({100, 0, 0});
  land->AddComponent<engine::TerrainVisual>(ground);
  engine::GameObject* sea = scene_->CreateObject("Sea");
  sea->GetTransform().SetLocalPosition({7, 3, 9});
  sea->AddComponent<engine::WaterVisual>(
      engine::WaterLook{1.5F, glm::vec3(0, 0, 1), 0.5F, {20, 20}, true});

  RenderWorld world;
  GatherScene(*scene_, world);
  ASSERT_TRUE(world.hasCamera);
  EXPECT_EQ(world.view.position, glm::vec3(0, 10, 5));
  EXPECT_FLOAT_EQ(world.view.lens.fieldOfView, 45);
  // Looking along the camera's forward: -Z turned 90 degrees left is -X.
  const glm::vec3 forward = world.view.rotation * glm::vec3(0, 0, -1);
  EXPECT_NEAR(forward.x, -1, 1e-5F);
  ASSERT_TRUE(world.hasSky);
  EXPECT_FLOAT_EQ(world.sky.fogDensity, 0.5F);
  ASSERT_EQ(world.terrains.size(), 1U);
  EXPECT_EQ(world.terrains[0].offset, glm::vec3(100, 0, 0));
  ASSERT_EQ(world.waters.size(), 1U);
  // The centre is the object's x and z; its height of 3 is not part of it.
  EXPECT_EQ(world.waters[0].centre, glm::vec2(7, 9));
  EXPECT_TRUE(world.waters[0].look.round);
  // The held item is in the camera's own space, not the world's.
  EXPECT_TRUE(world.objects.empty());
  ASSERT_EQ(world.firstPerson.size(), 1U);
  // The fourth column of the matrix is its translation. It has to match the local position given
  // to the axe, not its place in the world.
  const glm::vec3 inView(world.firstPerson[0].transform[3]);
  EXPECT_NEAR(inView.x, 0.3F, 1e-5F);
  EXPECT_NEAR(inView.y, -0.3F, 1e-5F);
  EXPECT_NEAR(inView.z, -0.5F, 1e-5F);
}

// Camera and sky are settled separately: the first scene has a camera but no sky, so the view
// stays at (1, 1, 1) while the sky comes from the second scene.
TEST_F(RenderWorldTest, TheFirstSceneWithACameraOrSkyWins) {
  engine::GameObject* a = scene_->CreateObject("A");
  a->GetTransform().SetLocalPosition({1, 1, 1});
  a->AddComponent<engine::Camera>();
  engine::Scene& other = engine_.PersistentScene();
  engine::GameObject* b = other.CreateObject("B");
  b->GetTransform().SetLocalPosition({2, 2, 2});
  b->AddComponent<engine::Camera>();
  engine::Sky night;
  night.starsIntensity = 1;
  other.CreateObject("Night")->AddComponent<engine::SkySettings>(night);

  RenderWorld world;
  GatherScene(*scene_, world);
  GatherScene(other, world);
  EXPECT_EQ(world.view.position, glm::vec3(1, 1, 1));
  EXPECT_TRUE(world.hasSky);
  EXPECT_EQ(world.sky.starsIntensity, 1);
  // Clear drops both flags and puts the sky back to midday, so a reused world keeps nothing of the
  // night.
  world.Clear();
  EXPECT_FALSE(world.hasCamera);
  EXPECT_FALSE(world.hasSky);
  EXPECT_EQ(world.sky.starsIntensity, engine::Sky::Midday().starsIntensity);
}

TEST_F(RenderWorldTest, FollowsWhatIsSwitchedOnOffMovedAndDestroyedWithoutSearching) {
  engine::GameObject* tree = Visual("tree", {1, 0, 0});
  engine::GameObject* rock = Visual("rock", {2, 0, 0});
  // Gathers into a new world at each call, so the names show the scene's present state in drawing
  // order.
  auto kinds = [&](engine::Scene& scene) {
    RenderWorld world;
    GatherScene(scene, world);
    std::vector<std::string> out;
    for (const auto& o : world.objects) out.push_back(o.kind);
    return out;
  };
  using Kinds = std::vector<std::string>;
  EXPECT_EQ(kinds(*scene_), (Kinds{"tree", "rock"}));
  tree->SetActive(false);
  EXPECT_EQ(kinds(*scene_), Kinds{"rock"});
  tree->SetActive(true);  // back, after the rock: the order they came up in
  EXPECT_EQ(kinds(*scene_), (Kinds{"rock", "tree"}));
  // A root moved to the persistent scene is drawn with that scene.
  scene_->MoveRootTo(rock, engine_.PersistentScene());
  EXPECT_EQ(kinds(*scene_), Kinds{"tree"});
  EXPECT_EQ(kinds(engine_.PersistentScene()), Kinds{"rock"});
  scene_->DestroyImmediate(tree);
  EXPECT_TRUE(kinds(*scene_).empty());
  // This list spans the whole engine: the tree is destroyed, and the one visual left is the rock
  // in the persistent scene.
  EXPECT_EQ(engine_.Listed<engine::Visual>().Items().size(), 1U);
}

TEST(RenderScaleTest, LowQualityDrawsFewerPixelsAndTheTopLevelsAllOfThem) {
  using Keldara::Render::RenderScaleFor;
  EXPECT_LT(RenderScaleFor(0), RenderScaleFor(1));
  EXPECT_LT(RenderScaleFor(1), RenderScaleFor(2));
  EXPECT_GE(RenderScaleFor(1), 0.7F);  // the default preset stays clear
  EXPECT_EQ(RenderScaleFor(4), 1.0F);
  EXPECT_EQ(RenderScaleFor(5), 1.0F);
  // Levels outside the range are clamped: -3 counts as the lowest, and 99 draws at full scale like
  // the top ones.
  EXPECT_EQ(RenderScaleFor(-3), RenderScaleFor(0));
  EXPECT_EQ(RenderScaleFor(99), 1.0F);
}

TEST(FrustumTest, KeepsWhatIsInViewOnly) {
  const glm::mat4 view = glm::lookAt(glm::vec3(0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
  // Projection times view, so the tests can use world coordinates. With 60 degrees and a square
  // aspect, the view reaches 10 * tan(30), about 5.77, to each side at depth 10.
  const Keldara::Render::Frustum f(glm::perspective(glm::radians(60.0F), 1.0F, 0.1F, 100.0F) *
                                   view);
  EXPECT_TRUE(f.SphereVisible({0, 0, -10}, 1));
  EXPECT_FALSE(f.SphereVisible({0, 0, 10}, 1));     // behind
  EXPECT_FALSE(f.SphereVisible({0, 0, -200}, 1));   // past the far plane
  EXPECT_FALSE(f.SphereVisible({50, 0, -10}, 1));   // off to the side
  // The centre is outside, but only 6.5 * cos(30) - 10 * sin(30), about 0.63, from the side plane,
  // which is less than the radius of 1.
  EXPECT_TRUE(f.SphereVisible({6.5F, 0, -10}, 1));  // touching the edge
  // No corner of this box is in view, as x = -100 and x = 100 lie far out on both sides, yet its
  // middle crosses the view. Testing corners alone would wrongly drop it.
  EXPECT_TRUE(f.BoxVisible({-100, -1, -20}, {100, 1, -19}));
  EXPECT_FALSE(f.BoxVisible({-100, -1, 5}, {100, 1, 6}));
}

}  // namespace

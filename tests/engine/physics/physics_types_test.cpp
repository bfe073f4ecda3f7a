/*
 * Checks that physics components described in JSON become working colliders and bodies, that bad
 * values are reported with their exact place, and that fields can be written back. Each test hands
 * JSON to Build, which saves it as a scene file in a temporary folder and loads it into the
 * fixture's scene using the registered types. Tests then query the world, the components or the
 * returned error text.
 */
#include "engine/physics/physics_types.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/content/scene_loader.h"
#include "engine/physics/mesh_collider.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::physics::CapsuleCollider;
using engine::physics::MeshCollider;

// Scenes written into a content folder of their own and built through the content loader.
class PhysicsContentTest : public PhysicsFixture {
 protected:
  // The types have to be registered before the first Build, which looks components up in this
  // registry. The test's name goes into the folder name, so different tests do not share files.
  PhysicsContentTest() {
    engine::physics::RegisterPhysicsTypes(types);
    root = std::filesystem::temp_directory_path() /
           ("keldara-physics-types-" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(root / "scenes");
  }
  ~PhysicsContentTest() override { std::filesystem::remove_all(root); }

  // Builds one object from `objectJson` into the scene; the content error text, if any.
  std::string Build(const std::string& objectJson) {
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // library reads it. Opening it again replaces the previous scene.
    std::ofstream(root / "scenes" / "s.json") << R"({"objects": [)" << objectJson << "]}";
    try {
      // Only content errors become text; another exception escapes and fails the test.
      engine::ContentLibrary(root, types).BuildScene("scenes/s.json", *scene);
    } catch (const engine::ContentError& e) {
      return e.what();
    }
    // An empty string means that the scene was built.
    return {};
  }

  engine::TypeRegistry types;
  std::filesystem::path root;
};

TEST_F(PhysicsContentTest, ContentPlacesCollidersTriggersAndBodiesThatTheWorldAnswers) {
  // Build puts the text inside the objects array, so several objects can be passed, separated by
  // commas.
  ASSERT_EQ(Build(R"(
    {"name": "Wall", "position": [0, 1, -5], "components": [
      {"type": "BoxCollider", "fields": {"size": [4, 2, 0.5], "center": [0, 0.5, 0]}}]},
    {"name": "Zone", "layer": 4, "position": [10, 0, 0], "components": [
      {"type": "SphereCollider", "fields": {"radius": 2, "isTrigger": true}}]},
    {"name": "Log", "position": [-10, 0.5, 0], "components": [
      {"type": "CapsuleCollider", "fields": {"radius": 0.5, "height": 3, "direction": "X"}}]},
    {"name": "Ramp", "position": [0, 0, 10], "components": [
      {"type": "MeshCollider", "fields": {"mesh": {
        "vertices": [[-1, 0, -1], [1, 0, -1], [0, 0, 1]], "indices": [0, 2, 1]}}}]},
    {"name": "Crate", "position": [0, 3, 20], "components": [
      {"type": "BoxCollider"},
      {"type": "RigidBody", "fields": {"mass": 5, "isKinematic": false, "drag": 0.1}}]})"),
            "");
  Steps(1);

  // The box centre is at y = 1 + 0.5 = 1.5 and its height is 2, so it spans 0.5 to 2.5 and a ray
  // at 1.4 hits. Its depth of 0.5 puts the near face at 5 - 0.25 = 4.75 m.
  const auto wall = world.Raycast({0, 1.4F, 0}, {0, 0, -1});
  ASSERT_TRUE(wall);
  EXPECT_EQ(NameOf(wall->collider), "Wall");
  EXPECT_NEAR(wall->distance, 4.75F, 1e-3F);
  EXPECT_FALSE(world.Raycast({0, 2.6F, 0}, {0, 0, -1}, 10)) << "the offset lifts the box to 2.5";

  // Zone is a trigger, so it is found only because Collide is asked for; the same ray with Ignore
  // finds nothing.
  const auto zone = world.Raycast({0, 0, 0}, {1, 0, 0}, 20, engine::physics::kAllLayers,
                                  engine::physics::QueryTriggers::Collide);
  ASSERT_TRUE(zone);
  EXPECT_EQ(NameOf(zone->collider), "Zone");
  EXPECT_TRUE(zone->collider->IsTrigger());
  EXPECT_EQ(zone->object->Layer(), 4);
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {1, 0, 0}, 20, engine::physics::kAllLayers,
                             engine::physics::QueryTriggers::Ignore));

  // The height of 3 counts the round ends and runs along X; across it the size is twice the
  // radius, 1.
  const auto* log = scene->Find("Log")->GetComponent<CapsuleCollider>();
  EXPECT_NEAR(log->Bounds().Size().x, 3.0F, 0.05F) << "lies along X";
  EXPECT_NEAR(log->Bounds().Size().y, 1.0F, 0.05F);

  // The triangle lies flat at y = 0, 1 m below the start of the ray.
  const auto ramp = world.Raycast({0, 1, 10}, {0, -1, 0}, 5);
  ASSERT_TRUE(ramp);
  EXPECT_EQ(NameOf(ramp->collider), "Ramp");

  auto* crate = scene->Find("Crate")->GetComponent<RigidBody>();
  EXPECT_FLOAT_EQ(crate->Mass(), 5.0F);
  EXPECT_TRUE(crate->IsSimulated());
  // With the step above this makes 0.42 s, a free fall of about 0.9 m, so the small drag cannot
  // hide it.
  Steps(20);
  EXPECT_LT(scene->Find("Crate")->GetTransform().Position().y, 3.0F) << "it falls";
}

TEST_F(PhysicsContentTest, BadValuesNameTheirPlace) {
  // The place is the JSON path to the faulty field; the last member is a piece of the message, so
  // the full wording stays free to change.
  struct Case {
    const char* object;
    const char* where;
    const char* what;
  };
  // Both 1e300 and 1e39 are valid doubles but too large for a float, whose limit is about 3.4e38.
  // Index 3 is the first one past three vertices.
  const Case cases[] = {
      {R"({"components": [{"type": "BoxCollider", "fields": {"size": "big"}}]})",
       "/objects/0/components/0/fields/size", "three numbers"},
      {R"({"components": [{"type": "BoxCollider", "fields": {"size": [1, 1e300, 1]}}]})",
       "/objects/0/components/0/fields/size", "finite"},
      {R"({"components": [{"type": "SphereCollider", "fields": {"radius": 1e39}}]})",
       "/objects/0/components/0/fields/radius", "finite"},
      {R"({"components": [{"type": "CapsuleCollider", "fields": {"direction": "W"}}]})",
       "/objects/0/components/0/fields/direction", "unknown name \"W\""},
      {R"({"components": [{"type": "CapsuleCollider", "fields": {"direction": 5}}]})",
       "/objects/0/components/0/fields/direction", "X, Y or Z"},
      {R"({"components": [{"type": "MeshCollider", "fields": {"mesh": {
          "vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "indices": [0, 1, 3]}}}]})",
       "/objects/0/components/0/fields/mesh", "points past the 3 vertices"},
      {R"({"components": [{"type": "MeshCollider", "fields": {"mesh": {"vertices": []}}}]})",
       "/objects/0/components/0/fields/mesh", "\"indices\""},
      {R"({"components": [{"type": "RigidBody", "fields": {"isKinematic": 3}}]})",
       "/objects/0/components/0/fields/isKinematic", "true or false"},
  };
  for (const Case& c : cases) {
    // Adds the JSON of the current row to a failure message, since all rows share the checks
    // below.
    SCOPED_TRACE(c.object);
    const std::string error = Build(c.object);
    // The colon after the path makes sure the path ends there and does not go on to a deeper
    // element.
    EXPECT_NE(error.find(std::string("s.json: ") + c.where + ":"), std::string::npos) << error;
    EXPECT_NE(error.find(c.what), std::string::npos) << error;
  }
}

TEST_F(PhysicsContentTest, FieldsReadBackAsContentWritesThem) {
  ASSERT_EQ(Build(R"({"name": "M", "components": [
      {"type": "CapsuleCollider", "fields": {"radius": 0.25, "height": 2, "direction": "Z"}},
      {"type": "MeshCollider", "fields": {"mesh": {
        "vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "indices": [0, 2, 1]}}}]})"),
            "");
  const engine::GameObject* m = scene->Find("M");
  const engine::ComponentType* capsule = types.Find("CapsuleCollider");
  const engine::ComponentType* mesh = types.Find("MeshCollider");
  // Stops the test here if a type is absent, before the pointers are used.
  ASSERT_TRUE(capsule && mesh);
  const auto* c = m->GetComponent<CapsuleCollider>();
  // 0.25 has an exact float form, so the value survives the trip through a float and can be
  // compared for equality.
  EXPECT_EQ(capsule->FindField("radius")->write(*c), engine::Json(0.25));
  // The direction is written as its name, the form content accepts, not as a number.
  EXPECT_EQ(capsule->FindField("direction")->write(*c), engine::Json("Z"));
  const auto* meshCollider = m->GetComponent<MeshCollider>();
  // The order must come back unchanged, because it decides which way the triangle faces.
  EXPECT_EQ(mesh->FindField("mesh")->write(*meshCollider)["indices"],
            engine::Json::parse("[0, 2, 1]"));
}

}  // namespace
}  // namespace physics_test

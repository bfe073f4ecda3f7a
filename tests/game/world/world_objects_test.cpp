// World objects as the controller keeps them: postfixes, the record's list, restoring a
// record whose kinds have no template, and the pose saver.

#include <gtest/gtest.h>

#include "engine/inventory/item_pickups.h"
#include "game/framework/world_objects.h"
#include "game/world/world_objects_controller.h"
#include "loot_fixture.h"

namespace Keldara::Testing {
namespace {

// The tests drive the world objects model through a controller whose provider knows one kind, then
// compare live objects with the entries kept for saving. Creating an object advances a postfix
// counter and adds an entry, while applying a record replaces both from JSON. The last test needs
// neither and applies pose records straight to a component on a plain object.
class WorldObjects : public LootFixture {
 protected:
  WorldObjects() {
    model = scene->CreateObject("WorldObjectsModel", &holder->Object())
                ->AddComponent<Models::WorldObjectsModel>();
    holder->worldObjectsModel = model;
    engine::GameObject* o = scene->CreateObject("WorldObjectsController");
    // The object stays inactive until the provider is set, so the controller never becomes active
    // with an empty one.
    o->SetActive(false);
    auto* controller = o->AddComponent<Controllers::WorldObjectsController>();
    // The two lists pair up by index, so PickupBag is the one kind that has a template here.
    controller->worldObjectsProvider =
        WorldObjectsProvider(WorldObjectsProvider::ProviderDictionary::FromLists(
            {WorldObjectID::PickupBag}, {"DroppedPickup"}));
    o->SetActive(true);
  }

  WorldObject* Create() {
    // glm's quaternion constructor takes w first, so this is the identity rotation.
    WorldObject* made =
        model->CreateWorldObject(WorldObjectID::PickupBag, {1, 2, 3}, glm::quat(1, 0, 0, 0));
    // A failed creation is returned as null, so callers must check before they dereference.
    if (made) {
      made->Object().GetComponent<engine::inventory::ItemPickup>()->SetItem(
          registry.CreateItem(*registry.FindDefinition("Apple")), 1);
    }
    return made;
  }
  // Reads the save entries, not the live objects, and keeps their order.
  std::vector<int> ListedPostfixes() const {
    std::vector<int> out;
    for (const WorldObjectSaveData& entry : model->WorldObjectSaveDatas()) {
      out.push_back(entry.saveKeyPostfix);
    }
    return out;
  }

  Models::WorldObjectsModel* model = nullptr;
};

TEST_F(WorldObjects, PostfixesAreNeverHandedOutTwice) {
  std::vector<WorldObject*> made;
  for (int i = 0; i < 3; ++i) made.push_back(Create());
  ASSERT_TRUE(made[0] && made[1] && made[2]);
  EXPECT_EQ(made[0]->SaveKeyPostfix(), 1);
  EXPECT_EQ(made[1]->SaveKeyPostfix(), 2);
  EXPECT_EQ(made[2]->SaveKeyPostfix(), 3);

  // Removing the middle object drops its entry but does not free its number: the next one gets 4,
  // not 2.
  made[1]->DelelteWorldObject(true);
  WorldObject* fourth = Create();
  ASSERT_NE(fourth, nullptr);
  EXPECT_EQ(fourth->SaveKeyPostfix(), 4);
  EXPECT_EQ(ListedPostfixes(), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(model->SaveKeyPostfix(), 4);
  EXPECT_EQ(model->ActiveCount(), 3);
}

// Entries whose kind has no template are named in an error, make no object and stay listed,
// so a content fix brings them back.
TEST_F(WorldObjects, AnEntryOfAKindWithoutTemplateIsKept) {
  model->ApplyData(R"({"saveKeyPostfix":9,"worldObjectSaveDatas":[{"id":7,"saveKeyPostfix":5},)"
                   R"({"id":13,"saveKeyPostfix":9}]})");
  for (const char* kind : {"Chest", "Wall"}) {
    EXPECT_TRUE(Log().Has(engine::LogLevel::Error,
                          std::string("There is no template for the world object identifier ") +
                              kind + " in the world objects provider"))
        << kind;
  }
  // No object is live, yet both entries remain listed, so the two counts may differ.
  EXPECT_EQ(model->ActiveCount(), 0);
  EXPECT_EQ(ListedPostfixes(), (std::vector<int>{5, 9}));
  // Numbering resumes from the record's counter: 9 + 1 = 10.
  EXPECT_EQ(Create()->SaveKeyPostfix(), 10);
}

TEST_F(WorldObjects, APoseAtTheOriginCountsAsNone) {
  engine::GameObject* o = scene->CreateObject("Placed");
  auto* pose = o->AddComponent<WorldObjectPositionSever>();
  o->GetTransform().SetPosition({4, 5, 6});
  struct Case {
    const char* name;
    const char* record;
    glm::vec3 position;
  };
  // The cases share one object, so order matters: the first two must leave it at (4, 5, 6) before
  // the third moves it. That one has y = 0, showing that a single zero coordinate does not make a
  // pose count as none.
  const Case cases[] = {
      {"the origin",
       R"({"position":{"x":0,"y":0,"z":0},"rotation":{"x":0,"y":30,"z":0}})",
       {4, 5, 6}},
      {"unreadable", "{position", {4, 5, 6}},
      {"a place",
       R"({"position":{"x":-2,"y":0,"z":7.5},"rotation":{"x":0,"y":30,"z":0}})",
       {-2, 0, 7.5F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pose->ApplyData(c.record);
    const glm::vec3 at = o->GetTransform().Position();
    EXPECT_FLOAT_EQ(at.x, c.position.x);
    EXPECT_FLOAT_EQ(at.y, c.position.y);
    EXPECT_FLOAT_EQ(at.z, c.position.z);
  }
  // The record's angles are in degrees, so the quaternion is converted back before comparing, with
  // a tolerance for rounding.
  EXPECT_NEAR(glm::degrees(glm::eulerAngles(o->GetTransform().Rotation())).y, 30, 0.01);
}

}  // namespace
}  // namespace Keldara::Testing

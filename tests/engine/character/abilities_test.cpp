// Abilities by index, held items and their use event, the player's named inputs, swimming
// and the island's ground.

#include <gmock/gmock.h>

#include <algorithm>

#include "character_fixture.h"
#include "engine/animation/animator.h"
#include "engine/character/character_events.h"
#include "engine/character/first_person_camera.h"
#include "engine/character/held_items.h"
#include "engine/character/island_ground.h"
#include "engine/character/player_input.h"
#include "engine/content/scene_loader.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"

namespace character_test {
namespace {

using engine::character::Ability;
using engine::character::AbilityInput;
using engine::character::CharacterEvents;
using engine::character::CharacterItem;
using engine::character::FirstPersonCamera;
using engine::character::ItemHolder;
using engine::character::ItemUseAbility;
using engine::character::JumpAbility;
using engine::character::PlayerInput;
using engine::character::SpeedChangeAbility;
using engine::character::SwimAbility;

// Horizontal speed over a second of walking with full forward input.
float WalkingSpeed(engine::Engine& e, CharacterLocomotion& c) {
  // Input is (sideways, forward), so this is full forward; the run-up below keeps acceleration out
  // of the measured second.
  c.SetMoveInput({0, 1});
  e.Tick(0.2);  // up to speed (ten steps)
  // Fifty ticks of 0.02 s make one second, so the distance covered from here is already the speed
  // in metres per second and needs no division.
  const glm::vec3 from = c.FeetPosition();
  for (int i = 0; i < 50; ++i) e.Tick(0.02);
  c.SetMoveInput({0, 0});
  // Height is left out of the distance, so settling onto the ground does not count as speed.
  const glm::vec3 d = c.FeetPosition() - from;
  return std::sqrt(d.x * d.x + d.z * d.z);
}

TEST_F(CharacterFixture, AbilitiesStartAndStopByTheirIndexOnTheCharacter) {
  // The floor reaches 200 m each way, because two measured runs follow and the character must not
  // walk off the edge.
  Floor(0, 400);
  CharacterLocomotion* c = Character({0, 0.05F, 0});
  c->AddAbility<JumpAbility>();                      // 0
  auto* run = c->AddAbility<SpeedChangeAbility>();   // 1
  auto* slow = c->AddAbility<SpeedChangeAbility>();  // 2
  run->SetSpeedMultiplier(1.5F);
  slow->SetSpeedMultiplier(0.5F);
  ASSERT_TRUE(StepsUntilGrounded(*c));
  ASSERT_EQ(c->AbilityCount(), 3);
  EXPECT_EQ(run->Index(), 1);
  // The typed lookup checks both index and type: a valid index that holds another kind of ability
  // gives null, as the next line shows.
  EXPECT_EQ(c->GetAbility<SpeedChangeAbility>(1), run);
  EXPECT_EQ(c->GetAbility<SpeedChangeAbility>(0), nullptr) << "index 0 is the jump";

  // Each start or stop that really happens adds one (index, on) pair; refused calls must leave no
  // entry, which the comparison further down relies on.
  std::vector<std::pair<int, bool>> changes;
  auto watch = c->OnAbilityChanged.Subscribe(
      [&](Ability& a, bool on) { changes.emplace_back(a.Index(), on); });
  EXPECT_TRUE(c->TryStartAbility(1));
  EXPECT_FALSE(c->TryStartAbility(1)) << "already active";
  EXPECT_TRUE(c->IsAbilityActive(1));
  EXPECT_FLOAT_EQ(c->SpeedMultiplier(), 1.5F);
  EXPECT_NEAR(WalkingSpeed(engine, *c), c->walkSpeed * 1.5F, 0.1F);
  EXPECT_TRUE(c->TryStartAbility(2));
  // Multipliers of active abilities combine by multiplication: 1.5 * 0.5 = 0.75. Once the first
  // one stops, just the 0.5 is left.
  EXPECT_FLOAT_EQ(c->SpeedMultiplier(), 0.75F);
  EXPECT_TRUE(c->TryStopAbility(1));
  EXPECT_FALSE(c->TryStopAbility(1)) << "not active";
  EXPECT_NEAR(WalkingSpeed(engine, *c), c->walkSpeed * 0.5F, 0.1F);
  EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{1, true}, {2, true}, {1, false}}));

  // Three abilities exist, so 3 is the first index past the end. Indices out of range are answered
  // with false on both start and stop.
  EXPECT_FALSE(c->TryStartAbility(3));
  EXPECT_FALSE(c->TryStartAbility(-1));
  EXPECT_FALSE(c->TryStopAbility(7));

  slow->SetEnabled(false);  // switching an active ability off stops it
  EXPECT_FALSE(slow->IsActive());
  EXPECT_FALSE(c->TryStartAbility(2)) << "a disabled ability never starts";
  // With no speed change active the multiplier falls back to 1, the neutral value of the product.
  EXPECT_FLOAT_EQ(c->SpeedMultiplier(), 1.0F);
}

// A held axe: "Use" plays a 0.8 s swing whose impact is at 0.4 s.
constexpr const char* kAxe = R"({
  "parameters": [{"name": "Use", "type": "trigger"}],
  "clips": [{"name": "Idle", "length": 1, "loop": true},
            {"name": "Swing", "length": 0.8,
             "events": [{"name": "OnAnimatorItemUse", "time": 0.4}]}],
  "layers": [{"name": "Base", "defaultState": "Idle",
              "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Use", "clip": "Swing"}],
              "transitions": [{"from": "Idle", "to": "Use", "conditions": [{"parameter": "Use"}]},
                              {"from": "Use", "to": "Idle", "exitTime": 1}]}]
})";

// A character with an axe in hand. The holder, the bus and the use ability sit on the character,
// while the item and its animator sit two levels below it (character, eye, axe). The swing's
// animation event therefore has to travel from the axe up to the bus, and impactTimes records when
// it gets there.
class HeldItemTest : public CharacterFixture {
 protected:
  HeldItemTest() {
    Floor();
    character = Character({0, 0.05F, 0});
    GameObject& o = character->Object();
    bus = o.AddComponent<CharacterEvents>();
    holder = o.AddComponent<ItemHolder>();
    use = character->AddAbility<ItemUseAbility>();
    GameObject* eye = scene->CreateObject("Eye", &o);
    eye->AddComponent<FirstPersonCamera>();
    GameObject* hands = scene->CreateObject("Axe", eye);
    auto* animator = hands->AddComponent<engine::animation::Animator>();
    // The controller supplies the "Use" trigger and the timed event; without it there would be no
    // swing for the item to play and no impact to hear.
    animator->SetController(
        engine::animation::AnimatorController::FromJson(nlohmann::json::parse(kAxe), "Axe"));
    item = hands->AddComponent<CharacterItem>();
    holder->Equip(item);
    // The handle is kept in a member so that the subscription outlives the constructor; the clock
    // time of each impact is noted for the tests to compare.
    impacts = bus->Subscribe("OnAnimatorItemUse", [this] { impactTimes.push_back(Now()); });
    // A frame of zero length runs the engine once over the new objects without moving the clock.
    engine.Tick(0);
  }
  double Now() const { return engine.GetTime().time; }
  // Frames of 0.05 s put the impact at the eighth frame and the end of the swing at the sixteenth.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Tick(0.05);
  }

  CharacterLocomotion* character = nullptr;
  CharacterEvents* bus = nullptr;
  ItemHolder* holder = nullptr;
  ItemUseAbility* use = nullptr;
  CharacterItem* item = nullptr;
  engine::Subscription impacts;
  std::vector<double> impactTimes;
};

TEST_F(HeldItemTest, UseRaisesOnAnimatorItemUseOnTheBusAtTheMomentOfImpact) {
  const double start = Now();
  ASSERT_TRUE(character->TryStartAbility(use->Index()));
  EXPECT_TRUE(item->IsInUse());
  EXPECT_FALSE(character->TryStartAbility(use->Index())) << "one swing at a time";
  // Asking the holder directly, past the ability, is refused as well while the swing runs.
  EXPECT_FALSE(holder->UseEquipped());

  Frames(7);  // 0.35 s: before the impact
  EXPECT_TRUE(impactTimes.empty());
  Frames(2);  // 0.45 s: the frame that reaches 0.4 s raised it
  ASSERT_EQ(impactTimes.size(), 1U);
  // The time noted is that of the frame which raised the event, so it may differ from 0.4 s by up
  // to one frame; the 1e-9 absorbs rounding in the summed clock.
  EXPECT_NEAR(impactTimes[0] - start, 0.4, 0.05 + 1e-9);
  EXPECT_TRUE(use->IsActive());

  // 7 + 2 + 12 = 21 frames, or 1.05 s. The count must still be one: the event is not raised again
  // at the end or back in the idle state.
  Frames(12);  // past the swing's end at 0.8 s
  EXPECT_EQ(impactTimes.size(), 1U);
  EXPECT_FALSE(item->IsInUse());
  Steps(1);  // the ability notices in the next physics step
  EXPECT_FALSE(use->IsActive());
  EXPECT_TRUE(character->TryStartAbility(use->Index())) << "ready for the next swing";
}

TEST_F(HeldItemTest, PuttingTheItemAwayMidSwingEndsTheUseWithoutItsImpact) {
  ASSERT_TRUE(character->TryStartAbility(use->Index()));
  // 0.15 s into the swing, well before the impact at 0.4 s.
  Frames(3);
  holder->Unequip();
  EXPECT_FALSE(item->Object().ActiveSelf());
  EXPECT_FALSE(item->IsInUse());
  // Another second brings the clock to 1.15 s, past both the impact and the end the swing would
  // have had, so a late event would show up here.
  Frames(20);
  EXPECT_TRUE(impactTimes.empty());
  Steps(1);
  EXPECT_FALSE(use->IsActive());
  EXPECT_FALSE(character->TryStartAbility(use->Index())) << "nothing in hand";
}

TEST(AbilityContent, ReadsTheListInOrderAndNamesWhatIsWrong) {
  using List = std::vector<std::unique_ptr<Ability>>;
  // The first half reads a good list and checks order, types and values; the second half feeds one
  // mistake at a time and checks that the message begins with the entry's index.
  engine::ReadContext ctx;
  List list;
  engine::FieldCodec<List>::Read(nlohmann::json::parse(R"([
      {"type": "Jump", "name": "Jump", "force": 6, "inputName": "Jump", "inputMode": "ButtonDown"},
      {"type": "SpeedChange", "name": "Run", "speedMultiplier": 1.6, "enabled": false},
      {"type": "Swim", "waterLayerMask": 16, "floatDepth": 1.2}])"),
                                 list, ctx);
  ASSERT_EQ(list.size(), 3U);
  auto* jump = dynamic_cast<JumpAbility*>(list[0].get());
  ASSERT_NE(jump, nullptr);
  EXPECT_EQ(jump->Force(), 6.0F);
  EXPECT_EQ(jump->inputMode, AbilityInput::ButtonDown);
  auto* run = dynamic_cast<SpeedChangeAbility*>(list[1].get());
  ASSERT_NE(run, nullptr);
  EXPECT_FALSE(run->IsEnabled());
  EXPECT_FLOAT_EQ(run->SpeedMultiplier(), 1.6F);
  // The mask is a set of layer bits: 16 is 1 << 4, layer 4 alone.
  EXPECT_EQ(dynamic_cast<SwimAbility*>(list[2].get())->waterLayerMask, 16U);
  // The setting is held as a float, and 1.6F widened to double is about 1.60000002. Equality with
  // 1.6 means the writer gives back the short decimal, so content survives a read and write
  // unchanged.
  EXPECT_EQ(engine::FieldCodec<List>::Write(list)[1]["speedMultiplier"], 1.6);

  // Returns the message of the FieldError, or "no error" if the text was accepted, so that a
  // missing error fails as a readable string comparison.
  const auto error = [&](const char* text) {
    try {
      engine::FieldCodec<List>::Read(nlohmann::json::parse(text), list, ctx);
    } catch (const engine::FieldError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  // The first entry is valid, so the [1] shows that the index is that of the faulty entry. The
  // list of known types is part of the expected text and must be updated when a type is added.
  EXPECT_EQ(error(R"([{"type": "Jump"}, {"type": "Fly"}])"),
            "[1]: unknown ability type \"Fly\" (known: Jump, Fall, SpeedChange, Swim, ItemUse)");
  EXPECT_EQ(error(R"([{"type": "Jump", "forse": 3}])"),
            "[0]: \"forse\": not a setting of this ability");
  // The start of the message alone is compared here and for the input mode: the place is fixed,
  // the wording after it is left open.
  EXPECT_THAT(error(R"([{"type": "Jump", "force": "high"}])"),
              ::testing::StartsWith("[0]: \"force\": "));
  EXPECT_THAT(error(R"([{"type": "Jump", "inputMode": "Twice"}])"),
              ::testing::StartsWith("[0]: \"inputMode\": "));
  EXPECT_EQ(error(R"([5])"), "[0]: expected an ability: {\"type\": NAME, ...}");
}

TEST_F(CharacterFixture, EventBusKeepsArgumentTypesApart) {
  CharacterEvents* bus = scene->CreateObject("Player")->AddComponent<CharacterEvents>();
  int plain = 0;
  int sum = 0;
  // Both listeners use the name "Hit" but differ in argument type, and an event reaches a listener
  // when name and type both match. Raising it plain adds to one counter, raising it with an int
  // adds to the other.
  auto a = bus->Subscribe("Hit", [&] { ++plain; });
  auto b = bus->Subscribe<int>("Hit", [&](int v) { sum += v; });
  bus->Raise("Hit");
  bus->Raise<int>("Hit", 5);
  bus->Raise<float>("Hit", 9.0F);  // no listener of that type
  bus->Raise("Miss");
  EXPECT_EQ(plain, 1);
  EXPECT_EQ(sum, 5);
  // Resetting the handle ends the subscription, so the second 5 must not be added to the sum.
  b.Reset();
  bus->Raise<int>("Hit", 5);
  EXPECT_EQ(sum, 5);
  // The count is per argument type too: the plain listener is still there after the int one has
  // gone.
  EXPECT_EQ(bus->ListenerCount<>("Hit"), 1U);
}

TEST_F(CharacterFixture, NamedInputsWalkJumpAndLook) {
  engine::Input input(engine);
  // The service refers to a local object, which dies before the fixture's engine does; hence the
  // Remove at the end of the test.
  engine.GetServices().Add<engine::Input>(input);
  Floor();
  CharacterLocomotion* c = Character({0, 0.05F, 0});
  GameObject& o = c->Object();
  auto* jump = c->AddAbility<JumpAbility>();
  jump->inputName = "Jump";
  jump->inputMode = AbilityInput::ButtonDown;
  auto* controls = o.AddComponent<PlayerInput>();
  controls->SetLookSensitivity(2);
  auto* eye = scene->CreateObject("Eye", &o)->AddComponent<FirstPersonCamera>();
  ASSERT_TRUE(StepsUntilGrounded(*c));

  input.SetAxis("Vertical", 1);
  // One second of walking at about 4 m/s, less the time to get up to speed, hence the bound of 3
  // m.
  Steps(50);
  input.SetAxis("Vertical", 0);
  EXPECT_LT(c->FeetPosition().z, -3.0F) << "forward is -Z at yaw 0";

  // Look deltas are multiplied by the sensitivity of 2: 45 becomes 90 degrees of yaw on the
  // character, 10 becomes 20 degrees of pitch on the eye.
  input.AddAxisDelta("Mouse X", 45);  // 90 degrees to the right
  input.AddAxisDelta("Mouse Y", 10);  // 20 degrees up
  engine.Tick(0.02);
  EXPECT_NEAR(c->Yaw(), 90.0F, 1e-3F);
  EXPECT_NEAR(eye->Pitch(), 20.0F, 1e-3F);
  // At yaw 90 the view is towards +X, and the upward pitch shortens its horizontal part to cos 20
  // = 0.94.
  EXPECT_NEAR(eye->LookDirection().x, std::cos(glm::radians(20.0F)), 1e-4F);
  // 100 * 2 would add 200 degrees, far beyond the limit, so the pitch must end exactly on it.
  input.AddAxisDelta("Mouse Y", 100);
  engine.Tick(0.02);
  EXPECT_FLOAT_EQ(eye->Pitch(), eye->maxPitch) << "pitch stays within its limit";
  EXPECT_NEAR(eye->EyePosition().y - c->FeetPosition().y, 1.6F, 1e-4F);

  input.SetButton("Jump", true);
  // 0.2 s into the jump: long enough to be over half a metre up, short enough that it has not
  // ended.
  Steps(10);
  input.SetButton("Jump", false);
  EXPECT_GT(c->FeetPosition().y, 0.5F);
  EXPECT_TRUE(jump->IsActive());
  engine.GetServices().Remove<engine::Input>();
}

TEST_F(CharacterFixture, SwimsAtTheSurfaceOfDeepWaterAndWalksOutUpTheShore) {
  // The water box below is created on this same layer 4; the number and the name have to stay in
  // step.
  world.Layers().SetName(4, "Water");
  // The sea floor 4 m down up to x = 5, then a shore rising at 20 degrees out of the water.
  constexpr int kColumns = 61;
  std::vector<float> heights;
  for (int z = 0; z < 9; ++z) {
    for (int x = 0; x < kColumns; ++x) {
      // Columns are 0.5 m apart, so the first ten or so are flat at -4. With tan 20 = 0.364 the
      // shore needs about 11 m to rise 4 m and leaves the water near x = 16.
      heights.push_back(-4 + std::max(0.0F, x * 0.5F - 5) * std::tan(glm::radians(20.0F)));
    }
  }
  scene->CreateObject("Seabed")->AddComponent<engine::physics::HeightFieldCollider>()->SetHeights(
      std::move(heights), kColumns, 9, 0.5F, {-0.01F, -2});
  // Centred at -3 and 6 m high, the box has its top, the water's surface, at y = 0 and its bottom
  // below the sea floor. As a trigger it does not hold the character up.
  BoxCollider* water = Box("Water", {0, -3, 0}, {80, 6, 80}, 4);
  water->SetTrigger(true);
  CharacterLocomotion* c = Character({1, 3, 0});
  auto* swim = c->AddAbility<SwimAbility>();
  landings.clear();
  Steps(200);
  EXPECT_TRUE(swim->IsActive());
  EXPECT_FALSE(c->UsesGravity());
  // The surface is at y = 0, so the feet hang floatDepth below it, far above the floor at -4.
  EXPECT_NEAR(c->FeetPosition().y, -swim->floatDepth, 0.05F);
  EXPECT_TRUE(landings.empty()) << "water breaks the fall, it does not land";
  EXPECT_EQ(c->FallHeight(), 0.0F);

  c->SetYaw(90);
  c->SetMoveInput({0, 1});
  // Feet half a metre above the surface means x beyond 17.4, over 16 m from the start, so the walk
  // needs most of these 5 s at 4 m/s.
  Steps(250);  // 5 s towards +X, up the shore
  EXPECT_FALSE(swim->IsActive());
  EXPECT_TRUE(c->UsesGravity());
  EXPECT_GT(c->FeetPosition().y, 0.5F) << "out of the water";
  EXPECT_TRUE(c->IsGrounded());
}

TEST_F(CharacterFixture, StandsOnTheIslandOfTheContent) {
  engine::TypeRegistry types;
  engine::ContentLibrary content(std::string(KELDARA_SOURCE_DIR) + "/content", types);
  // Registered before the island is created, since the island's data comes from the content;
  // removed at the end because the library is a local object.
  engine.GetServices().Add<engine::ContentLibrary>(content);
  auto* island = scene->CreateObject("Island")->AddComponent<engine::character::IslandGround>();
  ASSERT_TRUE(island->HasTerrain()) << engine.GetLog().Entries().back().text;
  ASSERT_NE(scene->Find("Island/Sea"), nullptr);

  // The highest point of a few spots around the middle: surely dry land.
  glm::vec2 spot(0.0F);
  // Spots without ground count as -1e9 too, and the comparison is strict, so they can't be chosen.
  // The grid has 7 * 7 spots, 20 m apart.
  float best = -1e9F;
  for (float x = -60; x <= 60; x += 20) {
    for (float z = -60; z <= 60; z += 20) {
      const float h = island->GroundHeight(x, z).value_or(-1e9F);
      if (h > best) {
        best = h;
        spot = {x, z};
      }
    }
  }
  ASSERT_GT(best, island->SeaLevel() + 2);
  // The y of the two-part spot holds the world's z. Starting 3 m up makes the expected fall 3 m,
  // with some tolerance for uneven ground under the round capsule.
  CharacterLocomotion* c = Character({spot.x, best + 3, spot.y});
  ASSERT_TRUE(StepsUntilGrounded(*c));
  EXPECT_NEAR(c->FeetPosition().y, best, 0.3F);
  ASSERT_EQ(landings.size(), 1U);
  EXPECT_NEAR(landings[0], 3.0F, 0.3F);
  engine.GetServices().Remove<engine::ContentLibrary>();
}

}  // namespace
}  // namespace character_test

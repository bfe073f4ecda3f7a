/*
 * Each command here turns typed words into one act on the player, or one report about it.
 * RegisterPlayerCommands ties every command word to a function in PlayerCommands, which checks its
 * words, looks up the part or model it needs, and only then acts, so a refused command changes
 * nothing. Parts are looked up again on each call through ModelsHolder and nothing is kept between
 * commands. The lookup and check helpers fill a ConsoleReply passed by reference when they fail,
 * and the command returns that reply as it is. On success most commands answer with JSON read back
 * after the act, while Press and Release answer with an empty reply.
 */
#include "game/world/player_commands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/character/abilities.h"
#include "engine/character/character_locomotion.h"
#include "engine/character/first_person_camera.h"
#include "engine/character/island_ground.h"
#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "game/combat/player_damageable.h"
#include "game/framework/models_holder.h"
#include "game/progression/leveling.h"
#include "game/survival/vital_stats.h"
#include "game/world/aiming.h"
#include "game/world/interaction_cursors.h"

namespace Keldara {

using engine::ParseNumber;

namespace {

using engine::Json;
using engine::character::CharacterLocomotion;
using engine::character::FirstPersonCamera;
using engine::character::IslandGround;

// Axes a press sets rather than holds; any input given a value is an axis too.
constexpr std::string_view kAxes[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y",
                                      "Mouse ScrollWheel"};

// Floats in the JSON replies go through this one helper, so the way they are written can be
// changed in one place.
Json Number(float v) {
  return engine::detail::FloatForJson(v);
}

Json Vector(const glm::vec3& v) {
  return Json::array({Number(v.x), Number(v.y), Number(v.z)});
}

// Returns null exactly when it has filled `failure`; on success `failure` is left untouched.
engine::GameObject* Player(ConsoleReply& failure) {
  engine::GameObject* player = ModelsHolder::Get(&ModelsHolder::playerGO);
  if (!player) failure = ConsoleReply::Fail("there is no player (the main scene is not up)");
  return player;
}

// Two different failures can come back: no player at all, or a player without a T. `what` only
// finishes the second message, as in "the player has no first-person camera". A null result means
// `failure` is ready to return.
template <typename T>
T* PlayerPart(const char* what, ConsoleReply& failure) {
  engine::GameObject* player = Player(failure);
  if (!player) return nullptr;
  T* part = player->GetComponentInChildren<T>(true);
  if (!part) failure = ConsoleReply::Fail(std::string("the player has no ") + what);
  return part;
}

// The match is exact, case included: "Vertical" is an axis, but "vertical" is treated as a button
// by Press and Release.
bool IsAxis(std::string_view name) {
  for (std::string_view axis : kAxes) {
    if (axis == name) return true;
  }
  return false;
}

// One coordinate of a place; "nan" and "inf" read as numbers but name no place.
bool ParseCoordinate(const char* axis, const std::string& word, float& out, ConsoleReply& failure) {
  // Read as a double because a word such as 1e39 fits one but overflows a float; it can then be
  // clamped below and refused by the world's bounds with a message that names them.
  double v = 0;
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, v);
  // Both tests are needed. from_chars stops at the first character it cannot use, so "12abc" gives
  // no error but leaves ptr at the "a"; an empty word gives an error.
  if (ec != std::errc() || ptr != end) {
    failure = ConsoleReply::Fail(std::string(axis) + " must be a number, got \"" + word + "\"");
    return false;
  }
  if (!std::isfinite(v)) {
    failure = ConsoleReply::Fail(std::string(axis) + " must be a finite number, got " + word);
    return false;
  }
  // Past the float range the world's bounds refuse it; keep it huge rather than infinite.
  const double limit = std::numeric_limits<float>::max();
  out = static_cast<float>(std::clamp(v, -limit, limit));
  return true;
}

// Whether the island's world has room for the player's feet at `to`: inside its walls,
// between the sea floor and the sky, and not buried under the terrain. A scene without an
// island has no bounds to check.
bool InsideWorld(const engine::Scene& scene, const glm::vec3& to, const std::string& place,
                 ConsoleReply& failure) {
  // Feet this far into the ground are pushed out by the character; deeper ones are buried.
  constexpr float kBuried = 0.5F;
  // Only the first island found is consulted, so a scene with several is judged by that one alone.
  const auto islands = scene.FindComponents<IslandGround>();
  if (islands.empty()) return true;
  const IslandGround& island = *islands.front();
  const auto bounds = island.WorldBounds();
  if (!bounds) return true;
  const glm::vec3 lo = bounds->min;
  const glm::vec3 hi = bounds->max;
  // The bounds are inclusive: feet exactly on a wall or at the top still pass. This test comes
  // before the ground test, so the floor is only asked for at an x and z within the walls.
  if (to.x < lo.x || to.x > hi.x || to.z < lo.z || to.z > hi.z || to.y < lo.y || to.y > hi.y) {
    failure = ConsoleReply::Fail(
        place + " is outside the world: x from " + engine::ShortestFloat(lo.x) + " to " +
        engine::ShortestFloat(hi.x) + ", y from " + engine::ShortestFloat(lo.y) + " to " +
        engine::ShortestFloat(hi.y) + ", z from " + engine::ShortestFloat(lo.z) + " to " +
        engine::ShortestFloat(hi.z));
    return false;
  }
  const auto floor = island.FloorHeight(to.x, to.z);
  // With the ground at 10, a y of 9.5 is still accepted and 9.4 is refused. Where the island
  // reports no floor there is nothing to be buried under, and the place passes.
  if (floor && to.y < *floor - kBuried) {
    failure = ConsoleReply::Fail(place + " is under the ground (the ground is at " +
                                 engine::ShortestFloat(*floor) + " there)");
    return false;
  }
  return true;
}

}  // namespace

namespace PlayerCommands {

// "taken" is the drop in the health model across the hit, not the amount asked for: a hit of 30
// that moves health from 100 to 80 answers damage 30, taken 20, health 80.
ConsoleReply Damage(const std::string& amount, const std::string& option) {
  float damage = 0;
  if (!ParseNumber(amount, damage) || damage < 0) {
    return ConsoleReply::Fail("AMOUNT must be a number >= 0");
  }
  if (!option.empty() && option != "ignore-armor")
    return ConsoleReply::Fail("the only option is ignore-armor, not \"" + option + "\"");
  const bool ignoreArmor = !option.empty();
  ConsoleReply failure;
  auto* damageable = PlayerPart<PlayerDamageable>("damage intake (PlayerDamageable)", failure);
  if (!damageable) return failure;
  Models::PlayerHealthModel* health = ModelsHolder::Get(&ModelsHolder::playerHealthModel);
  // Checked before the hit is dealt, since the health before it is needed to work out "taken".
  if (!health) return ConsoleReply::Fail("there is no health model");
  const float before = health->Health();
  damageable->DoDamage(DamageInfo(damage, {}, ignoreArmor));
  return ConsoleReply::Line(Json{{"damage", Number(damage)},
                                 {"taken", Number(before - health->Health())},
                                 {"health", Number(health->Health())}}
                                .dump());
}

ConsoleReply Experience(const std::string& amount) {
  long long exp = 0;
  // Parsed as a long long so that 3000000000 is read whole and refused by the range test, rather
  // than wrapping in the cast to int below.
  if (!ParseNumber(amount, exp) || exp < 0 || exp > std::numeric_limits<int>::max()) {
    return ConsoleReply::Fail("AMOUNT must be a whole number from 0 to 2147483647");
  }
  Models::LevelingModel* leveling = ModelsHolder::Get(&ModelsHolder::levelingModel);
  if (!leveling) return ConsoleReply::Fail("there is no leveling model");
  leveling->AddExperience(static_cast<int>(exp));
  return ConsoleReply::Line(
      Json{{"level", leveling->PlayerLevel()}, {"experience", leveling->PlayerExperience()}}
          .dump());
}

// Casts no ray of its own; it reports what the raycast model holds at this moment. "hit" and
// "from" are in every successful reply, the other keys only when there is a collider.
ConsoleReply Aim() {
  const Models::RaycastModel* model = ModelsHolder::Get(&ModelsHolder::raycastModel);
  if (!model) return ConsoleReply::Fail("there is no raycast model");
  Json out{{"hit", model->HasHitObject()}, {"from", Vector(model->RaycastStartPoint())}};
  if (const engine::physics::Collider* c = model->HitCollider()) {
    const engine::GameObject& o = c->Object();
    out["object"] = o.Path();
    out["tag"] = o.Tag();
    out["layer"] = o.Layer();
    out["point"] = Vector(model->HitPoint());
    out["distance"] = Number(model->HitDistance());
    // "interaction" is left out when the hit object has no InteractionObject, so a script must
    // test for the key.
    if (const auto* interaction = o.GetComponent<InteractionObject>()) {
      out["interaction"] = engine::EnumName(interaction->GetInteractionObjectID());
    }
  }
  return ConsoleReply::Line(out.dump());
}

// The words are read in the order X, Y, Z and the first bad one ends the command, so "teleport a b
// 3" complains about X only. The answer is the feet position read back after the move, which need
// not equal the words typed.
ConsoleReply Teleport(const std::string& x, const std::string& y, const std::string& z) {
  glm::vec3 to(0.0F);
  ConsoleReply failure;
  if (!ParseCoordinate("X", x, to.x, failure) || !ParseCoordinate("Y", y, to.y, failure) ||
      !ParseCoordinate("Z", z, to.z, failure)) {
    return failure;
  }
  // Fetched before the bounds check because the scene to check against is the one the player's
  // object is in.
  auto* locomotion = PlayerPart<CharacterLocomotion>("character locomotion", failure);
  if (!locomotion) return failure;
  if (!InsideWorld(locomotion->Object().GetScene(), to, "(" + x + ", " + y + ", " + z + ")",
                   failure)) {
    return failure;
  }
  locomotion->Teleport(to);
  return ConsoleReply::Line(Json{{"position", Vector(locomotion->FeetPosition())}}.dump());
}

ConsoleReply Look(const std::string& yaw, const std::string& pitch) {
  float y = 0;
  float p = 0;
  if (!ParseNumber(yaw, y) || !ParseNumber(pitch, p)) {
    return ConsoleReply::Fail("YAW and PITCH must be numbers (degrees)");
  }
  ConsoleReply failure;
  auto* eye = PlayerPart<FirstPersonCamera>("first-person camera", failure);
  if (!eye) return failure;
  // The reply below asks the camera for its angles again, so it shows what the camera holds now
  // rather than what was typed.
  eye->Look(y, p);
  return ConsoleReply::Line(
      Json{{"yaw", Number(eye->Yaw())}, {"pitch", Number(eye->Pitch())}}.dump());
}

// There are three cases. "Fire" alone holds a button; "Vertical" alone sets that axis to 1; "Fire"
// with 0.5 sets an axis named Fire and touches no button. Nothing here ends the press, so a script
// must call Release itself.
ConsoleReply Press(engine::Input& input, const std::string& name, const std::string& value) {
  if (name.empty()) return ConsoleReply::Fail("INPUT must be an input name");
  if (value.empty() && !IsAxis(name)) {
    input.SetButton(name, true);
    return {};
  }
  float v = 1;
  if (!value.empty() && (!ParseNumber(value, v) || v < -1 || v > 1)) {
    return ConsoleReply::Fail("VALUE must be a number from -1 to 1");
  }
  input.SetAxis(name, v);
  return {};
}

// Releasing a name that was never pressed just writes the resting values, so it can be called at
// any time.
ConsoleReply Release(engine::Input& input, const std::string& name) {
  if (name.empty()) return ConsoleReply::Fail("INPUT must be an input name");
  if (IsAxis(name)) {
    input.SetAxis(name, 0);
  } else {
    input.SetButton(name, false);
    input.SetAxis(name, 0);  // an input pressed with a value was held as an axis
  }
  return {};
}

ConsoleReply State() {
  ConsoleReply failure;
  auto* locomotion = PlayerPart<CharacterLocomotion>("character locomotion", failure);
  if (!locomotion) return failure;
  Json active = Json::array();
  for (int i = 0; i < locomotion->AbilityCount(); ++i) {
    const engine::character::Ability* a = locomotion->GetAbility(i);
    // Empty slots are skipped but the index stays the slot number, so it can be passed straight to
    // the ability command.
    if (a && a->IsActive()) active.push_back({{"index", i}, {"name", a->name}});
  }
  Json out{{"position", Vector(locomotion->FeetPosition())},
           {"yaw", Number(locomotion->Yaw())},
           {"velocity", Vector(locomotion->Velocity())},
           {"grounded", locomotion->IsGrounded()},
           {"moving", locomotion->IsMoving()},
           {"fallHeight", Number(locomotion->FallHeight())},
           {"activeAbilities", active}};
  // A player without this camera still gets a reply, only without "pitch".
  if (const auto* eye = locomotion->Object().GetComponentInChildren<FirstPersonCamera>()) {
    out["pitch"] = Number(eye->Pitch());
  }
  return ConsoleReply::Line(out.dump());
}

// "done" is what the start or stop call returned and "active" is the state read afterwards; they
// answer different questions, so a script should look at the one it means.
ConsoleReply Ability(const std::string& index, const std::string& action) {
  long long i = 0;
  if (!ParseNumber(index, i) || i < 0 || i > std::numeric_limits<int>::max()) {
    return ConsoleReply::Fail("INDEX must be a whole number >= 0");
  }
  if (action != "start" && action != "stop") return ConsoleReply::Fail("say start or stop");
  ConsoleReply failure;
  auto* locomotion = PlayerPart<CharacterLocomotion>("character locomotion", failure);
  if (!locomotion) return failure;
  // Compared while still a long long, before the cast. With 5 abilities, index 5 is refused with
  // "0 to 4".
  if (i >= locomotion->AbilityCount()) {
    return ConsoleReply::Fail("the player has " + std::to_string(locomotion->AbilityCount()) +
                              " abilities (0 to " + std::to_string(locomotion->AbilityCount() - 1) +
                              ")");
  }
  const int at = static_cast<int>(i);
  const bool done =
      action == "start" ? locomotion->TryStartAbility(at) : locomotion->TryStopAbility(at);
  return ConsoleReply::Line(
      Json{{"index", at}, {"done", done}, {"active", locomotion->IsAbilityActive(at)}}.dump());
}

}  // namespace PlayerCommands

// The two numbers are the fewest and most words a command takes. The handlers index their words on
// the strength of those counts, so lowering a minimum without changing its handler would read past
// the end. An optional word that is not given is passed on as an empty string.
void RegisterPlayerCommands(engine::ConsoleCommands& commands) {
  using namespace PlayerCommands;  // NOLINT(google-build-using-namespace): the commands' work
  using Args = engine::ConsoleCommands::Args;
  commands.Register("damage", "damage AMOUNT [ignore-armor]", 1, 2,
                    [](engine::Engine&, const Args& a) {
                      return Damage(a[0], a.size() > 1 ? a[1] : std::string());
                    });
  commands.Register("xp", "xp AMOUNT", 1, 1,
                    [](engine::Engine&, const Args& a) { return Experience(a[0]); });
  commands.Register("aim", "aim", 0, 0, [](engine::Engine&, const Args&) { return Aim(); });
  commands.Register("teleport", "teleport X Y Z", 3, 3,
                    [](engine::Engine&, const Args& a) { return Teleport(a[0], a[1], a[2]); });
  commands.Register("look", "look YAW PITCH", 2, 2,
                    [](engine::Engine&, const Args& a) { return Look(a[0], a[1]); });
  commands.Register("press", "press INPUT [VALUE]", 1, 2, [](engine::Engine& e, const Args& a) {
    // Looked up on each call rather than at registration, so commands can be registered before the
    // input service exists.
    engine::Input* input = e.GetServices().Find<engine::Input>();
    if (!input) return ConsoleReply::Fail("there are no named inputs");
    return Press(*input, a[0], a.size() > 1 ? a[1] : std::string());
  });
  commands.Register("release", "release INPUT", 1, 1, [](engine::Engine& e, const Args& a) {
    engine::Input* input = e.GetServices().Find<engine::Input>();
    if (!input) return ConsoleReply::Fail("there are no named inputs");
    return Release(*input, a[0]);
  });
  commands.Register("player", "player", 0, 0, [](engine::Engine&, const Args&) { return State(); });
  commands.Register("ability", "ability INDEX start|stop", 2, 2,
                    [](engine::Engine&, const Args& a) { return Ability(a[0], a[1]); });
}

}  // namespace Keldara

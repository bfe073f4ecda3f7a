/*
 * Binds quoted names to member pointers, so that fields, properties and methods of the components
 * can be reached by name. `RegisterCharacterTypes` passes one registry through three helpers, each
 * of which chains entries onto `Register` calls. A field exposes the member itself; a property
 * goes through a getter and, where a second pointer is given, a setter. The quoted names stand
 * apart from the C++ ones, so renaming a member need not change the name that is looked up.
 */
#include "engine/character/character_types.h"

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/character/abilities.h"
#include "engine/character/character_audio.h"
#include "engine/character/character_events.h"
#include "engine/character/character_locomotion.h"
#include "engine/character/first_person_camera.h"
#include "engine/character/held_items.h"
#include "engine/character/island_ground.h"
#include "engine/character/object_pool.h"
#include "engine/character/physics_settings.h"
#include "engine/character/player_input.h"

namespace engine::character {

namespace {

// Tuning values go in as fields, while grounded, moving and fall height have getters alone and so
// can be read but not set by name. The casts pick the `int` signature of the two ability calls,
// because the address of an overloaded method is ambiguous without one.
void RegisterLocomotion(TypeRegistry& types) {
  using L = CharacterLocomotion;
  types.Register<L>("CharacterLocomotion")
      .Field("radius", &L::radius)
      .Field("height", &L::height)
      .Field("walkSpeed", &L::walkSpeed)
      .Field("groundAcceleration", &L::groundAcceleration)
      .Field("airAcceleration", &L::airAcceleration)
      .Field("stepHeight", &L::stepHeight)
      .Field("slopeLimit", &L::slopeLimit)
      .Field("groundSnapDistance", &L::groundSnapDistance)
      .Field("skinWidth", &L::skinWidth)
      .Field("maxFallSpeed", &L::maxFallSpeed)
      .Field("movingSpeed", &L::movingSpeed)
      .Field("collisionMask", &L::collisionMask)
      .Field("abilities", &L::abilities)
      .Property("Yaw", &L::Yaw, &L::SetYaw)
      .Property("IsGrounded", &L::IsGrounded)
      .Property("IsMoving", &L::IsMoving)
      .Property("FallHeight", &L::FallHeight)
      .Property("SpeedMultiplier", &L::SpeedMultiplier)
      .Property("AbilityCount", &L::AbilityCount)
      .Method("TryStartAbility", static_cast<bool (L::*)(int)>(&L::TryStartAbility))
      .Method("TryStopAbility", static_cast<bool (L::*)(int)>(&L::TryStopAbility))
      .Method("IsAbilityActive", &L::IsAbilityActive);
}

void RegisterPlayerParts(TypeRegistry& types) {
  // `Pitch` and `Yaw` have no setter here: turning goes through `Look`, which clamps the pitch. A
  // `lookOffset` written as a field reaches the transform only at the next `Apply`.
  types.Register<FirstPersonCamera>("FirstPersonCamera")
      .Field("lookOffset", &FirstPersonCamera::lookOffset)
      .Field("fieldOfView", &FirstPersonCamera::fieldOfView)
      .Field("minPitch", &FirstPersonCamera::minPitch)
      .Field("maxPitch", &FirstPersonCamera::maxPitch)
      .Property("Pitch", &FirstPersonCamera::Pitch)
      .Property("Yaw", &FirstPersonCamera::Yaw)
      .Method("Look", &FirstPersonCamera::Look);
  // `lookSensitivity` and `LookSensitivity` are separate entries: the first writes the member
  // directly, the second goes through `SetLookSensitivity`.
  types.Register<PlayerInput>("PlayerInput")
      .Field("horizontalInput", &PlayerInput::horizontalInput)
      .Field("verticalInput", &PlayerInput::verticalInput)
      .Field("lookXInput", &PlayerInput::lookXInput)
      .Field("lookYInput", &PlayerInput::lookYInput)
      .Field("lookSensitivity", &PlayerInput::lookSensitivity)
      .Field("invertLookY", &PlayerInput::invertLookY)
      .Field("camera", &PlayerInput::camera)
      .Property("LookSensitivity", &PlayerInput::LookSensitivity, &PlayerInput::SetLookSensitivity);
  types.Register<CharacterItem>("CharacterItem")
      .Field("itemDefinition", &CharacterItem::itemDefinition)
      .Field("useTrigger", &CharacterItem::useTrigger)
      .Field("useState", &CharacterItem::useState)
      .Field("animator", &CharacterItem::animator)
      .Property("IsInUse", &CharacterItem::IsInUse)
      .Method("StartUse", &CharacterItem::StartUse);
  // Writing `equippedIndex` as a field neither shows the item nor raises the change event, so a
  // switch during play goes through `EquipIndex`. A value set before `OnStarted` picks the item
  // shown first.
  types.Register<ItemHolder>("ItemHolder")
      .Field("items", &ItemHolder::items)
      .Field("equippedIndex", &ItemHolder::equippedIndex)
      .Method("EquipIndex", &ItemHolder::EquipIndex)
      .Method("Unequip", &ItemHolder::Unequip)
      .Method("UseEquipped", &ItemHolder::UseEquipped);
  types.Register<CharacterEvents>("CharacterEvents");
  types.Register<CharacterAudio>("CharacterAudio")
      .Field("audioSource", &CharacterAudio::audioSource);
  types.Register<ObjectPool>("ObjectPool").Property("Spawned", &ObjectPool::Spawned);
}

void RegisterWorldParts(TypeRegistry& types) {
  // `OnCreated` builds the water, walls and scenery from these fields, so values written later
  // leave the built objects as they are.
  types.Register<IslandGround>("IslandGround")
      .Field("islandFile", &IslandGround::islandFile)
      .Field("waterLayer", &IslandGround::waterLayer)
      .Field("waterTag", &IslandGround::waterTag)
      .Field("sceneryCollidersFile", &IslandGround::sceneryCollidersFile)
      .Field("seaReach", &IslandGround::seaReach)
      .Field("skyHeight", &IslandGround::skyHeight)
      .Property("SeaLevel", &IslandGround::SeaLevel)
      .Property("HasTerrain", &IslandGround::HasTerrain)
      .Property("SceneryColliderCount", &IslandGround::SceneryColliderCount);
  types.Register<PhysicsSettings>("PhysicsSettings").Field("settings", &PhysicsSettings::settings);
}

}  // namespace

void RegisterCharacterTypes(TypeRegistry& types) {
  RegisterLocomotion(types);
  RegisterPlayerParts(types);
  RegisterWorldParts(types);
}

}  // namespace engine::character

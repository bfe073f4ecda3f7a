#pragma once
// Saves an inventory through the framework's saver, under a key the scene or a world object
// sets (`Key`). The record holds every stack with its item's own values, so the wear of
// each weapon ("Durability") comes back with it.
//
// The save system hands records over before the scene's components are created; the
// inventory is built on demand then, and a record that arrives before there is an inventory
// to take it waits until the saver is created.

#include <string>

#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/type_registry.h"
#include "engine/save/saved_component.h"

namespace engine::inventory {
class Inventory;
}

namespace Keldara {

class MyInventory;

// The scene's handle on a saver's key: content writes it as a field ("Key": "Chest_12") and
// it lands in the key the save system files the record under.
struct SaverKeyField {
  engine::SavedComponent* owner = nullptr;
};

class MyInventorySaver : public engine::SavedComponent {
 public:
  MyInventorySaver() { keyField.owner = this; }

  // The inventory to save; none: the one on this object.
  MyInventory* inventory = nullptr;
  SaverKeyField keyField;

  std::string RecordData() const override;
  void ApplyData(std::string_view text) override;

  const std::string& GetKey() const { return Key(); }
  void SetSaveKey(const std::string& key) { SetKey(key); }
  // Whether a record is waiting for its inventory.
  bool HasPendingRecord() const { return !pending_.empty(); }

 protected:
  void OnCreated() override;

 private:
  engine::inventory::Inventory* Target() const;
  void Restore(engine::inventory::Inventory& target, std::string_view text);

  std::string pending_;
};

}  // namespace Keldara

template <>
struct engine::FieldCodec<Keldara::SaverKeyField> {
  static void Read(const Json& j, Keldara::SaverKeyField& out, ReadContext& /*ctx*/) {
    if (!j.is_string()) throw FieldError("expected the save key as a string");
    if (out.owner) out.owner->SetKey(j.get<std::string>());
  }
  static Json Write(const Keldara::SaverKeyField& field) {
    return field.owner ? Json(field.owner->Key()) : Json();
  }
};

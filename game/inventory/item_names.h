#pragma once
// The names the game gives meaning to in the inventory framework: item attributes it reads
// or writes, item categories it tests and the player's item collections it addresses.
// Attributes are looked up on the item, then its definition, then its category, unless a
// caller says otherwise.

#include <string_view>

namespace Keldara {

namespace ItemAttributes {
inline constexpr std::string_view Weight = "Weight";                // float, kg per unit
inline constexpr std::string_view Durability = "Durability";        // float, an item override
inline constexpr std::string_view DurabilityMax = "DurabilityMax";  // float
inline constexpr std::string_view Health = "Health";                // int, restored by one unit
inline constexpr std::string_view Mana = "Mana";                    // int
inline constexpr std::string_view Food = "Food";                    // int
inline constexpr std::string_view Water = "Water";                  // int
inline constexpr std::string_view Attack = "Attack";                // float
inline constexpr std::string_view Range = "Range";                  // float, metres
inline constexpr std::string_view MineRate = "MineRate";            // float
inline constexpr std::string_view EquipmentAttributes = "EquipmentAttributes";  // list
inline constexpr std::string_view LocName = "LocName";        // string, key in "Items Table"
inline constexpr std::string_view Icon = "Icon";              // sprite
inline constexpr std::string_view IsEquipped = "IsEquipped";  // bool, optional
}  // namespace ItemAttributes

namespace ItemCategories {
inline constexpr std::string_view MeleeWeapon = "MeleeWeapon";
inline constexpr std::string_view MeleeBody = "MeleeBody";
inline constexpr std::string_view RangedWeapon = "RangedWeapon";
inline constexpr std::string_view MagicWeapon = "MagicWeapon";
}  // namespace ItemCategories

namespace ItemCollections {
inline constexpr std::string_view Default = "Default";                // the main collection
inline constexpr std::string_view EquippedWeapon = "EquippedWeapon";  // slots; slot 0 in hand
inline constexpr std::string_view EquippedArmor = "EquippedArmor";    // slots, one per kind
inline constexpr std::string_view Equippable = "Equippable";          // stands in for an empty hand
}  // namespace ItemCollections

}  // namespace Keldara

/*
 * Checks how an item's attributes are looked up, overridden, typed, announced and printed. A read
 * begins with the item's own override, goes on to its definition and the definition's parent, then
 * to the category and its parent, as far as the chosen fallback permits. A table of cases covers
 * that order on a small hierarchy; the later tests mostly use a single sword whose durability
 * comes from its definition.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/inventory/inventory_registry.h"
#include "engine/inventory/item.h"

namespace engine::inventory {
namespace {

// Where a test writes the value: each level gets its own number so the read tells which won.
enum Level : unsigned {
  // The values are powers of two, so a case can add them up, and each is also the number written
  // at its level. For example 28 is 4 + 8 + 16: item and definition stay unset, and with both
  // fallbacks the read gives 4.
  kItem = 1,
  kDefinition = 2,
  kParentDefinition = 4,
  kCategory = 8,
  kParentCategory = 16,
};

struct FallbackCase {
  // Also used as the name of the generated test, so it must be unique and made only of letters,
  // digits and underscores.
  const char* name;
  unsigned levels;  // where "X" is written
  AttributeFallback fallback;
  // nullopt means that no permitted level has the attribute, which is not the same as reading
  // zero.
  std::optional<float> expected;
};

// gtest finds this function by argument-dependent lookup and prints the case's name in place of
// the raw bytes of the struct.
void PrintTo(const FallbackCase& c, std::ostream* os) {
  *os << c.name;
}

// Derived (definition, no category of its own) -> Base (definition, category Child)
// -> Child (category) -> Parent (category).
class AttributeFallbackTest : public ::testing::TestWithParam<FallbackCase> {
 protected:
  AttributeFallbackTest()
      : parentCategory(registry.AddCategory("Parent")),
        childCategory(registry.AddCategory("Child")),
        base(registry.AddDefinition(1, "Base")),
        derived(registry.AddDefinition(2, "Derived")) {
    childCategory.AddParent(parentCategory);
    base.SetCategory(&childCategory);
    derived.SetParent(&base);
  }

  InventoryRegistry registry;
  ItemCategory& parentCategory;
  ItemCategory& childCategory;
  ItemDefinition& base;
  ItemDefinition& derived;
};

TEST_P(AttributeFallbackTest, ReadsTheNearestLevelThatTheFallbackAllows) {
  const auto& c = GetParam();
  // The item exists before the definitions and categories get their values, so a read has to
  // consult them at that moment; values copied at creation would miss them.
  auto item = registry.CreateItem(derived);
  if ((c.levels & kItem) != 0) item->SetOverride("X", 1.0F);
  if ((c.levels & kDefinition) != 0) derived.Attributes().Set("X", 2.0F);
  if ((c.levels & kParentDefinition) != 0) base.Attributes().Set("X", 4.0F);
  if ((c.levels & kCategory) != 0) childCategory.Attributes().Set("X", 8.0F);
  if ((c.levels & kParentCategory) != 0) parentCategory.Attributes().Set("X", 16.0F);

  EXPECT_EQ(item->GetFloat("X", c.fallback), c.expected);
}

// Two cases show a fallback passing over levels. 14 is 2 + 4 + 8, and with categories only both
// definitions are ignored and 8 is read. 24 is 8 + 16, and with definitions only nothing remains
// to be read.
INSTANTIATE_TEST_SUITE_P(
    Cases, AttributeFallbackTest,
    ::testing::Values(
        FallbackCase{"ItemWinsOverAll", 31, AttributeFallback::Both, 1.0F},
        FallbackCase{"ItemWithoutFallbacks", 31, AttributeFallback::None, 1.0F},
        FallbackCase{"DefinitionBeforeParent", 30, AttributeFallback::Both, 2.0F},
        FallbackCase{"ParentDefinitionBeforeCategory", 28, AttributeFallback::Both, 4.0F},
        FallbackCase{"CategoryBeforeParentCategory", 24, AttributeFallback::Both, 8.0F},
        FallbackCase{"ParentCategoryLast", 16, AttributeFallback::Both, 16.0F},
        FallbackCase{"CategoryIgnoredWithDefinitionOnly", 24, AttributeFallback::Definition,
                     std::nullopt},
        FallbackCase{"DefinitionSkippedWithCategoryOnly", 14, AttributeFallback::Category, 8.0F},
        FallbackCase{"NoFallbackReadsOnlyTheItem", 30, AttributeFallback::None, std::nullopt},
        FallbackCase{"NowhereIsAbsent", 0, AttributeFallback::Both, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

class ItemAttributesTest : public ::testing::Test {
 protected:
  ItemAttributesTest()
      : category(registry.AddCategory("Weapon")), sword(registry.AddDefinition(10, "Sword")) {
    sword.SetCategory(&category);
    sword.Attributes().Set("Durability", 100.0F);
  }
  InventoryRegistry registry;
  ItemCategory& category;
  ItemDefinition& sword;
};

TEST_F(ItemAttributesTest, AnOverrideChangesOnlyItsOwnItem) {
  auto worn = registry.CreateItem(sword);
  auto fresh = registry.CreateItem(sword);
  worn->SetFloatOverride("Durability", 40.0F);

  EXPECT_EQ(worn->GetFloat("Durability"), 40.0F);
  EXPECT_EQ(fresh->GetFloat("Durability"), 100.0F);
  EXPECT_EQ(sword.DefaultItem()->GetFloat("Durability"), 100.0F);
  // Both items have the same definition; the one differing override is enough to make them
  // dissimilar.
  EXPECT_FALSE(worn->IsSimilarTo(*fresh));
}

TEST_F(ItemAttributesTest, TypedReadsMatchTheStoredType) {
  auto item = registry.CreateItem(sword);
  item->SetOverride("Health", 5);
  item->SetOverride("LocName", std::string("Item_Sword"));
  item->SetOverride("Icon", SpriteId{"Icons/Sword"});

  EXPECT_EQ(item->GetFloat("Health"), 5.0F) << "a float read accepts an int";
  EXPECT_EQ(item->GetInt("Durability"), std::nullopt) << "an int read refuses a float";
  EXPECT_EQ(item->GetString("LocName"), "Item_Sword");
  EXPECT_EQ(item->GetSprite("Icon"), SpriteId{"Icons/Sword"});
  // A text is not converted to a bool; a read of the wrong type gives no value.
  EXPECT_EQ(item->GetBool("LocName"), std::nullopt);
  std::string name;
  EXPECT_TRUE(item->TryGetAttributeValue("LocName", name));
  EXPECT_EQ(name, "Item_Sword");
  // The -1 is a marker that shows whether a failed read leaves the caller's variable untouched.
  float missing = -1;
  EXPECT_FALSE(item->TryGetAttributeValue("Missing", missing));
  EXPECT_EQ(missing, -1);
}

TEST_F(ItemAttributesTest, ListValuesAreRecordsOfTypedFields) {
  // The list is set on the category, so the item has to inherit it. One value is a float and the
  // other an int, which the float read of the second record must accept.
  category.Attributes().Set(
      "EquipmentAttributes",
      AttributeList{AttributeRecord{
                        {"attributeType", 5}, {"name", std::string("Key_Melee")}, {"value", 5.0F}},
                    AttributeRecord{{"attributeType", 8}, {"value", 2}}});
  auto item = registry.CreateItem(sword);

  const AttributeList* list = item->GetList("EquipmentAttributes");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->size(), 2U);
  EXPECT_EQ((*list)[0].GetInt("attributeType"), 5);
  EXPECT_EQ((*list)[0].GetString("name"), "Key_Melee");
  EXPECT_EQ((*list)[1].GetFloat("value"), 2.0F);
  EXPECT_EQ((*list)[1].GetString("name"), std::nullopt);
  // Durability exists but holds a float, so asking for a list gives a null pointer.
  EXPECT_EQ(item->GetList("Durability"), nullptr);
}

TEST_F(ItemAttributesTest, ChangeEventsFireOnceForEachChangeOfTheValueRead) {
  auto item = registry.CreateItem(sword);
  int durabilityChanges = 0;
  std::vector<std::string> names;
  auto onDurability =
      item->OnAttributeChanged("Durability").Subscribe([&] { ++durabilityChanges; });
  auto onAny =
      item->OnAttributeChanged().Subscribe([&](const std::string& n) { names.push_back(n); });

  item->SetFloatOverride("Durability", 90.0F);
  item->SetFloatOverride("Durability", 90.0F);  // same value: no event
  item->SetFloatOverride("Durability", 80.0F);
  item->SetOverride("Attack", 3.0F);
  item->RemoveOverride("Durability");            // back to the definition's 100
  item->SetFloatOverride("Durability", 100.0F);  // equal to what it read already

  // The three changes are 100 to 90, 90 to 80, and 80 back to 100 when the override is removed.
  // Attack reaches only the general event, which therefore has four names.
  EXPECT_EQ(durabilityChanges, 3);
  EXPECT_EQ(names, (std::vector<std::string>{"Durability", "Durability", "Attack", "Durability"}));
  EXPECT_EQ(item->GetFloat("Durability"), 100.0F);
}

TEST_F(ItemAttributesTest, TheDefaultItemRefusesOverrides) {
  const auto& defaultItem = sword.DefaultItem();
  // The default item has to go on showing the definition's own values, so the override is refused
  // and the read still gives 100.
  EXPECT_FALSE(defaultItem->SetFloatOverride("Durability", 1.0F));
  EXPECT_EQ(defaultItem->GetFloat("Durability"), 100.0F);
  EXPECT_TRUE(defaultItem->IsDefaultItem());
}

TEST_F(ItemAttributesTest, ValueTextsReadAsThePlayerSeesThem) {
  // A whole float is printed without a decimal point, so the text alone does not tell it from an
  // int.
  EXPECT_EQ(ToText(AttributeValue(0.0F)), "0");
  EXPECT_EQ(ToText(AttributeValue(1.5F)), "1.5");
  EXPECT_EQ(ToText(AttributeValue(-3)), "-3");
  EXPECT_EQ(ToText(AttributeValue(true)), "true");
  EXPECT_EQ(ToText(AttributeValue(SpriteId{"Icons/Axe"})), "Icons/Axe");
}

TEST(ItemDefinitionsTest, HierarchiesRefuseLoops) {
  InventoryRegistry registry;
  auto& a = registry.AddCategory("A");
  auto& b = registry.AddCategory("B");
  EXPECT_TRUE(b.AddParent(a));
  // b already lies below a, so this would close a loop, and a as its own parent would be the
  // shortest one. A lookup that climbs from parent to parent needs a chain that ends.
  EXPECT_FALSE(a.AddParent(b));
  EXPECT_FALSE(a.AddParent(a));
  auto& base = registry.AddDefinition(1, "Base");
  auto& derived = registry.AddDefinition(2, "Derived");
  EXPECT_TRUE(derived.SetParent(&base));
  // The refused call must also leave the existing link as it was, which the two checks below
  // confirm.
  EXPECT_FALSE(base.SetParent(&derived));
  EXPECT_TRUE(derived.InheritsFrom(base));
  EXPECT_FALSE(base.InheritsFrom(derived));
}

}  // namespace
}  // namespace engine::inventory

/*
 * Checks enums that are generated from one macro list: their numbers, the look-ups between value
 * and name, and their JSON form. Three small enums cover the cases: the name taken from the
 * identifier, the name spelt separately, and JSON written as a number. The last test gives
 * hand-made tables to the check that refuses duplicates.
 */
#include "engine/core/enum_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace probe {

// The numbers leave gaps, so 5 can serve below as a value without a name, and a table index cannot
// pass for a value.
#define PROBE_WEATHERS(X) \
  X(Clear, 0)             \
  X(Rain, 3)              \
  X(Storm, 7)
ENGINE_NAMED_ENUM(Weather, std::int32_t, PROBE_WEATHERS);

#define PROBE_MODES(X) \
  X(Float, 0, "float") \
  X(NotEqual, 1, "notEqual")
ENGINE_NAMED_ENUM_SPELT(Mode, std::uint8_t, PROBE_MODES);

#define PROBE_SAVED_KINDS(X) \
  X(Chest, 0)                \
  X(Bed, 1)
ENGINE_NAMED_ENUM(SavedKind, std::int32_t, PROBE_SAVED_KINDS);

}  // namespace probe

// C++ requires this specialization to stand before the trait is first used for SavedKind, so it
// comes ahead of the tests.
template <>
struct engine::EnumJsonAsNumber<probe::SavedKind> : std::true_type {};

namespace {

using probe::Mode;
using probe::SavedKind;
using probe::Weather;

static_assert(static_cast<int>(Weather::Storm) == 7, "the list gives the numbers");
static_assert(std::size(engine::EnumTable<Weather>::entries) == 3, "one entry per value");

TEST(EnumNames, EveryValueOfTheListHasItsNameBothWays) {
  for (const auto& [value, name] : engine::EnumTable<Weather>::entries) {
    EXPECT_EQ(engine::EnumName(value), name);
    EXPECT_EQ(engine::EnumFromName<Weather>(name), value);
  }
  EXPECT_EQ(engine::EnumName(Mode::NotEqual), "notEqual");
  EXPECT_EQ(engine::EnumFromName<Mode>("float"), Mode::Float);
  EXPECT_EQ(engine::EnumFromName<Mode>("Float"), std::nullopt) << "the spelt name only";
  // Without a name the text is the number in decimal; the JSON form below is a real number
  // instead, not a string.
  EXPECT_EQ(engine::EnumName(static_cast<Weather>(5)), "5") << "a value only content has";
}

TEST(EnumNames, JsonFormIsTheNameUnlessSavesHoldTheNumber) {
  EXPECT_EQ(nlohmann::json(Weather::Rain), "Rain");
  EXPECT_EQ(nlohmann::json(Mode::NotEqual), "notEqual");
  EXPECT_EQ(nlohmann::json(static_cast<Weather>(5)), 5) << "no name: the number";
  EXPECT_EQ(nlohmann::json(SavedKind::Bed), 1);

  // Both forms read back, so records written either way load.
  EXPECT_EQ(nlohmann::json("Storm").get<Weather>(), Weather::Storm);
  EXPECT_EQ(nlohmann::json(7).get<Weather>(), Weather::Storm);
  EXPECT_EQ(nlohmann::json(1).get<SavedKind>(), SavedKind::Bed);
  EXPECT_EQ(nlohmann::json("Bed").get<SavedKind>(), SavedKind::Bed);
  for (const Weather w : {Weather::Clear, Weather::Rain, static_cast<Weather>(5)}) {
    // The unnamed 5 survives as well, because it is written and read as a number.
    EXPECT_EQ(nlohmann::json(w).get<Weather>(), w);
  }
  // A name outside the list and a number with a fraction are refused, not mapped to some default.
  EXPECT_THROW((void)nlohmann::json("Hail").get<Weather>(), std::invalid_argument);
  EXPECT_THROW((void)nlohmann::json(2.5).get<Weather>(), std::invalid_argument);
}

TEST(EnumNames, TablesWithARepeatedValueOrNameAreRefused) {
  using Entry = std::pair<Weather, std::string_view>;
  constexpr std::array good{Entry{Weather::Clear, "Clear"}, Entry{Weather::Rain, "Rain"}};
  constexpr std::array sameValue{Entry{Weather::Clear, "Clear"}, Entry{Weather::Clear, "Sun"}};
  constexpr std::array sameName{Entry{Weather::Clear, "Clear"}, Entry{Weather::Rain, "Clear"}};
  constexpr std::array noName{Entry{Weather::Clear, ""}};
  // These checks run while compiling; at run time there is nothing left to test.
  static_assert(engine::DistinctEnumEntries(good));
  static_assert(!engine::DistinctEnumEntries(sameValue));
  static_assert(!engine::DistinctEnumEntries(sameName));
  static_assert(!engine::DistinctEnumEntries(noName));
  SUCCEED();
}

}  // namespace

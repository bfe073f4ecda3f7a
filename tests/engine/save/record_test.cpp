/*
 * Turns a Stats record into JSON text and back, and checks what happens when the text does not fit
 * the record. RecordText writes; ApplyRecordText parses, checks the numbers against the field
 * types and then replaces the whole target. When the outcome is Skipped, NoRecord or Failed the
 * target keeps its old values, which the tests show by starting from Played() and comparing
 * complete records. SerializableDictionary and FitNumbers, the step that matches numbers to field
 * types, are also tested on their own.
 */
#include "engine/save/record.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::ApplyRecordText;
using engine::ApplyResult;
using engine::RecordText;
using engine::SerializableDictionary;

// The member initialisers double as the record's defaults: the WITH_DEFAULT macro takes a missing
// key's value from a default-constructed Stats. A new field must be listed in the macro too, or it
// is left out of the JSON.
struct Stats {
  float value = 100;
  double exact = 0.5;
  int level = 1;
  std::int64_t stamp = 0;
  std::string name = "player";
  bool immune = false;
  std::vector<int> slots;
  SerializableDictionary<std::string, int> counts;

  bool operator==(const Stats&) const = default;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(Stats, value, exact, level, stamp, name, immune,
                                              slots, counts)
};

// Differs from a default Stats in each field, so a field that is lost or reset fails the
// comparison. The name holds non-ASCII letters, quotes, a backslash and a newline to exercise
// escaping.
Stats Played() {
  Stats s;
  s.value = 42.5F;
  s.exact = -3.25;
  s.level = 9;
  s.stamp = 638'700'000'000'000'000;
  s.name = "Ærø \"the\" \\ tired\n";
  s.immune = true;
  s.slots = {3, -1, 7};
  s.counts = {{"wood", 12}, {"stone", 4}};
  return s;
}

TEST(SerializableDictionary, KeepsInsertionOrderInItsKeyAndValueLists) {
  // The order b, a, c becomes a, c, d once d is appended and b removed, and the values become 10,
  // 3, 4.
  SerializableDictionary<std::string, int> d{{"b", 2}, {"a", 1}, {"c", 3}};
  d.Set("a", 10);  // an existing key keeps its place
  d["d"] = 4;
  EXPECT_TRUE(d.Remove("b"));
  EXPECT_FALSE(d.Remove("b"));
  ASSERT_NE(d.Find("c"), nullptr);
  EXPECT_EQ(*d.Find("c"), 3);

  const nlohmann::json json = d;
  EXPECT_EQ(json.dump(), R"({"keys":["a","c","d"],"values":[10,3,4]})");
  const auto back = json.get<SerializableDictionary<std::string, int>>();
  EXPECT_EQ(back, d);
  EXPECT_EQ(*back.Find("d"), 4);
}

TEST(SerializableDictionary, RejectsListsThatCannotBeADictionary) {
  for (const char* text : {
           R"({"keys": ["a", "b"], "values": [1]})",
           R"({"keys": ["a", "a"], "values": [1, 2]})",
           R"({"keys": ["a"]})",
           R"({"keys": "a", "values": [1]})",
           R"(["a", 1])",
       }) {
    SCOPED_TRACE(text);
    SerializableDictionary<std::string, int> d;
    // Each text is valid JSON, so the throw comes from reading the dictionary and not from the
    // parser.
    EXPECT_ANY_THROW(nlohmann::json::parse(text).get_to(d));
  }
}

TEST(ApplyRecordText, NullOrEmptyTextChangesNothing) {
  const struct {
    const char* text;
    ApplyResult result;
  } cases[] = {{"", ApplyResult::Skipped},
               {"null", ApplyResult::NoRecord},
               {" null\n", ApplyResult::NoRecord}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Stats current = Played();
    std::string error;
    EXPECT_EQ(ApplyRecordText(c.text, current, error), c.result);
    EXPECT_EQ(current, Played());
    EXPECT_EQ(error, "");
  }
}

TEST(ApplyRecordText, RecordReplacesCurrentAndMissingKeysTakeTheirDefaults) {
  Stats current = Played();
  std::string error;
  ASSERT_EQ(
      ApplyRecordText(R"({"level": 7, "slots": [1], "retired": "x", "value": 3})", current, error),
      ApplyResult::Applied)
      << error;
  // A record is not merged: fields absent from the text, such as name, go back to their defaults
  // although current held played values. The unknown key "retired" is ignored.
  Stats expected;
  expected.level = 7;
  expected.slots = {1};
  expected.value = 3;
  EXPECT_EQ(current, expected);

  // 4.0 is written as a fraction but is whole, so an int field takes it.
  ASSERT_EQ(ApplyRecordText(R"({"level": 4.0})", current, error), ApplyResult::Applied) << error;
  EXPECT_EQ(current.level, 4);
}

TEST(ApplyRecordText, TextThatIsNotThisRecordLeavesCurrentAndSaysWhy) {
  // The cases run from text that does not parse, through wrong types, to numbers that fail the
  // field check and dictionary lists that contradict each other. The JSON library would read true
  // into an int as 1, so that case depends on the field check. 5000000000 is past an int's
  // 2147483647.
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {R"({"level": 3)", "not valid JSON"},
      {R"({"level": 3} and more)", "not valid JSON"},
      {R"({"level": 1e999})", "not valid JSON"},
      {R"([1, 2])", "does not match"},
      {"17", "does not match"},
      {R"({"level": "high"})", "does not match"},
      {R"({"immune": 1})", "does not match"},
      {R"({"level": 2.5})", "field 'level'"},
      {R"({"level": true})", "field 'level'"},
      {R"({"level": 5000000000})", "field 'level'"},
      {R"({"slots": [1, 2.5]})", "field 'slots[1]'"},
      {R"({"value": 1e300})", "field 'value'"},
      {R"({"counts": {"keys": ["a"], "values": []}})", "1 keys but 0 values"},
      {R"({"counts": {"keys": ["a", "a"], "values": [1, 2]}})", "repeats"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Stats current = Played();
    std::string error;
    EXPECT_EQ(ApplyRecordText(c.text, current, error), ApplyResult::Failed);
    EXPECT_EQ(current, Played());
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// Converting a double that does not fit an int or a float is undefined behaviour, so each
// number is checked against its field's type before any conversion (the sanitizer build
// would stop on a conversion that slipped through).
TEST(ApplyRecordText, NumbersOutOfRangeForTheirFieldAreRefusedBeforeConverting) {
  // The limits near these cases: 2147483648.0 is one more than the largest int, 1e19 is past the
  // int64 limit of about 9.22e18, and -3.5e38 is past the float limit of about -3.4e38. 3e9 would
  // fit an int64 but not the int values of counts.
  const struct {
    const char* text;
    const char* says;
  } refused[] = {
      {R"({"level": 1e10})", "field 'level'"},
      {R"({"level": -1e300})", "field 'level'"},
      {R"({"level": 2147483648.0})", "field 'level'"},
      {R"({"stamp": 1e19})", "field 'stamp'"},
      {R"({"slots": [1, 1e10]})", "field 'slots[1]'"},
      {R"({"counts": {"keys": ["a"], "values": [3e9]}})", "field 'counts.values[0]'"},
      {R"({"value": -3.5e38})", "field 'value'"},
      {R"({"value": 1e39, "exact": 2.5})", "out of range for a float"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.text);
    Stats current = Played();
    std::string error;
    EXPECT_EQ(ApplyRecordText(c.text, current, error), ApplyResult::Failed);
    EXPECT_EQ(current, Played());
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }

  // What fits is read as before: whole doubles into integer fields, large doubles into a
  // double field, fractions of every size into float fields within their range.
  Stats current = Played();
  std::string error;
  ASSERT_EQ(
      ApplyRecordText(
          R"({"level": 7.0, "stamp": 6.387e17, "exact": 1e300, "value": -3.0e38,)"
          R"( "slots": [2.0, -4], "counts": {"keys": ["a"], "values": [1e3]}, "extra": 1e400})",
          current, error),
      ApplyResult::Failed)
      << "1e400 is not JSON the game wrote";
  // The same text except for "extra". 1e400 overflows a double, so parsing fails even though no
  // field has that name; 1e300 parses, and the key is then ignored.
  ASSERT_EQ(
      ApplyRecordText(
          R"({"level": 7.0, "stamp": 6.387e17, "exact": 1e300, "value": -3.0e38,)"
          R"( "slots": [2.0, -4], "counts": {"keys": ["a"], "values": [1e3]}, "extra": 1e300})",
          current, error),
      ApplyResult::Applied)
      << error;
  EXPECT_EQ(current.level, 7);
  // 6.387e17 is above 2^53, but it is 6387 times 10^14, which a double holds exactly, so the
  // conversion loses nothing.
  EXPECT_EQ(current.stamp, 638'700'000'000'000'000);
  EXPECT_EQ(current.exact, 1e300);
  EXPECT_EQ(current.value, -3.0e38F);
  EXPECT_EQ(current.slots, (std::vector<int>{2, -4}));
  EXPECT_EQ(*current.counts.Find("a"), 1000);
}

// The field types are found by reading probes, never the text's own fractional numbers.
TEST(ApplyRecordText, OnlyProbesAreConvertedWhileTheTypesAreFound) {
  nlohmann::json text = nlohmann::json::parse(R"({"level": 1e10, "value": 2.5})");
  int reads = 0;
  // Reads a probe into a Stats and writes it out again. A probe's number ends in .1, which level,
  // an int, drops and value, a float, keeps; that difference gives away the field's type.
  const engine::detail::RecordRoundTrip roundTrip = [&reads](const nlohmann::json& probe,
                                                             nlohmann::json& out) {
    ++reads;
    for (const char* key : {"level", "value"}) {
      const double d = probe.at(key).get<double>();
      EXPECT_NEAR(d - std::floor(d), 0.1, 1e-9) << key << " carried " << d;
    }
    Stats record;
    probe.get_to(record);
    out = nlohmann::json(record);
    return true;
  };
  std::string error;
  // A whole number bound for an integer field becomes an integer, whose narrowing is defined
  // and then refused by the read-back check; a fraction there is refused at once.
  ASSERT_TRUE(engine::detail::FitNumbers(text, roundTrip, error)) << error;
  EXPECT_EQ(reads, 1);
  EXPECT_TRUE(text["level"].is_number_integer());
  EXPECT_EQ(text["level"].get<std::int64_t>(), 10'000'000'000);
  EXPECT_TRUE(text["value"].is_number_float());

  text = nlohmann::json::parse(R"({"level": 1e10, "value": 2.5})");
  text["level"] = 1e10 + 0.5;
  EXPECT_FALSE(engine::detail::FitNumbers(text, roundTrip, error));
  EXPECT_NE(error.find("field 'level'"), std::string::npos) << error;
  EXPECT_NE(error.find("is not a whole number that fits"), std::string::npos) << error;
}

TEST(RecordText, RoundTripsARecordExactly) {
  const Stats played = Played();
  Stats loaded;
  std::string error;
  ASSERT_EQ(ApplyRecordText(RecordText(played), loaded, error), ApplyResult::Applied) << error;
  EXPECT_EQ(loaded, played);
  EXPECT_NE(RecordText(played).find(R"("counts":{"keys":["wood","stone"],"values":[12,4]})"),
            std::string::npos);
}

TEST(RecordText, FloatsAndDoublesComeBackBitForBit) {
  // Hard values for the text form: FLT_MIN and the subnormals at the small end, the largest finite
  // numbers, which must still pass the range checks, and -0.0, which == cannot tell from 0.0 and
  // so needs the comparison by bits.
  const float floats[] = {
      0.1F,     1.0F / 3,   FLT_MIN,     std::numeric_limits<float>::denorm_min(),
      FLT_MAX,  -0.0F,      16777216.0F, 1.17549421e-38F,
      -2.5e-7F, 3.14159274F};
  const double doubles[] = {
      0.1, 1.0 / 3, DBL_MAX, std::numeric_limits<double>::denorm_min(), -0.0, 123456789.123456789};
  for (const float f : floats) {
    for (const double d : doubles) {
      Stats s;
      s.value = f;
      s.exact = d;
      Stats back;
      std::string error;
      ASSERT_EQ(ApplyRecordText(RecordText(s), back, error), ApplyResult::Applied) << error;
      EXPECT_EQ(std::bit_cast<std::uint32_t>(back.value), std::bit_cast<std::uint32_t>(f)) << f;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(back.exact), std::bit_cast<std::uint64_t>(d)) << d;
    }
  }
}

}  // namespace

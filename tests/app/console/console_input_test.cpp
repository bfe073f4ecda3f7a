/*
 * Checks three independent steps that console input goes through: splitting a line into words,
 * refusing text that is not valid UTF-8, and converting a JSON value to the exact type a setter
 * wants. Each is a plain function call with no state kept between cases.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/console/console.h"
#include "engine/core/type_registry.h"

namespace Keldara {
namespace {

TEST(ConsoleInput, CommentsStartOutsideQuotesOnly) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  // Quotes group words and are removed, and an empty pair still counts as a word, so an empty
  // argument can be passed.
  const Case cases[] = {
      {"get a.b # note", {"get", "a.b"}},
      {R"(say "one # two" three)", {"say", "one # two", "three"}},
      {"# all comment", {}},
      {R"(x "" y)", {"x", "", "y"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string error;
    EXPECT_EQ(SplitWords(c.line, error), c.words);
    EXPECT_EQ(error, "");
  }
}

TEST(ConsoleInput, Utf8Checks) {
  EXPECT_TRUE(IsValidUtf8("plain"));
  EXPECT_TRUE(IsValidUtf8("Vorratskiste \xC3\xBC \xE2\x80\xA6 \xF0\x9F\x8D\x8E"));
  // In order: a byte UTF-8 never uses, a lead byte with nothing after it, an overlong form, a
  // surrogate, a value above U+10FFFF, and a continuation byte on its own.
  for (const char* bad :
       {"\xFF", "a\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80"}) {
    EXPECT_FALSE(IsValidUtf8(bad)) << static_cast<int>(static_cast<unsigned char>(bad[0]));
  }
}

// Console values reach setters only when they are of the setter's type and in its range.
TEST(ConsoleInput, StrictConversionRefusesOtherTypesAndOutOfRange) {
  using engine::Json;
  using engine::detail::StrictGet;
  EXPECT_EQ(StrictGet<float>(Json(3)), 3.0F);
  // A whole number written as a decimal is accepted for an int, while 2.5 below is refused rather
  // than cut to 2.
  EXPECT_EQ(StrictGet<int>(Json(4.0)), 4);
  EXPECT_EQ(StrictGet<bool>(Json(true)), true);
  EXPECT_EQ(StrictGet<std::int64_t>(Json(-5)), -5);
  EXPECT_THROW(StrictGet<float>(Json(true)), engine::FieldError);
  EXPECT_THROW(StrictGet<float>(Json(1e39)), engine::FieldError);
  EXPECT_THROW(StrictGet<int>(Json(1e30)), engine::FieldError);
  EXPECT_THROW(StrictGet<int>(Json(2.5)), engine::FieldError);
  // This is 2 to the 32nd, which would turn into 0 if it were simply narrowed to 32 bits.
  EXPECT_THROW(StrictGet<int>(Json(4294967296LL)), engine::FieldError);
  EXPECT_THROW(StrictGet<bool>(Json(1)), engine::FieldError);
  EXPECT_THROW(StrictGet<int>(Json("7")), engine::FieldError);
  // An invalid byte in a refused value still makes a message, not a second exception.
  try {
    StrictGet<float>(Json(std::string("\xFF")));
    ADD_FAILURE() << "no error";
  } catch (const engine::FieldError& e) {
    EXPECT_NE(std::string(e.what()).find("expected a number"), std::string::npos);
  }
}

}  // namespace
}  // namespace Keldara

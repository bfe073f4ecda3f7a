/*
 * Checks the text helpers by themselves, mostly with tables of inputs and expected results:
 * filling numbered placeholders, listing them, turning numbers into arguments and capitalizing a
 * first letter. What cannot be filled or capitalized is expected back as written, and formatting
 * reports its trouble in a separate error text.
 */
#include "engine/localization/text_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/localization/utf8_case.h"

namespace {

using engine::localization::FirstCharToUpper;
using engine::localization::FormatText;
using engine::localization::PlaceholderIndices;

struct FormatCase {
  const char* pattern;
  std::vector<std::string> args;
  const char* text;
  // Whether the error is to be empty. The text is compared in both cases, since a failed format
  // still returns one.
  bool ok;
};

TEST(FormatText, FillsPlaceholdersAndReportsWhatItCannotFill) {
  // Doubled braces stand for a single one, so "{{0}} is {0}" with x gives "{0} is x". An unused
  // argument is no error, but an index without an argument is: "{2}" with one argument stays in
  // the text.
  const FormatCase cases[] = {
      {"{0} ({1}/{2})", {"Limited", "1", "3"}, "Limited (1/3)", true},
      {"{1} {0}{1}", {"a", "b"}, "b ab", true},
      {"{{0}} is {0}", {"x"}, "{0} is x", true},
      {"}}{{", {}, "}{", true},
      {"-{0}% {1}\n-{2} Exp", {"10", "durability", "50"}, "-10% durability\n-50 Exp", true},
      {"no placeholders", {"unused"}, "no placeholders", true},
      {"{2} missing", {"a"}, "{2} missing", false},
      {"{0:N0} format", {"5"}, "{0:N0} format", false},
      {"open { brace", {"a"}, "open { brace", false},
      {"close } brace", {"a"}, "close } brace", false},
      {"{name}", {"a"}, "{name}", false},
      {"{0", {"a"}, "{0", false},
      {"{9999999}", {"a"}, "{9999999}", false},
  };
  for (const auto& c : cases) {
    // All cases share the same checks, so the pattern is added to a failure to tell which one it
    // was.
    SCOPED_TRACE(c.pattern);
    const auto r = FormatText(c.pattern, c.args);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.error.empty(), c.ok) << r.error;
  }
}

TEST(FormatText, ErrorNamesTheBadPlaceholder) {
  // Two arguments cover the indices 0 and 1, so {3} cannot be filled.
  const std::vector<std::string> args = {"a", "b"};
  const auto r = FormatText("{0} and {3}", args);
  EXPECT_NE(r.error.find("{3}"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("2 given"), std::string::npos) << r.error;
}

TEST(FormatText, PlaceholderIndicesSkipEscapes) {
  // Indices come in order of appearance with repeats kept, and the escaped {{2}} is no
  // placeholder.
  EXPECT_EQ(PlaceholderIndices("{1} of {0}, {{2}} {0}"), (std::vector<int>{1, 0, 0}));
  EXPECT_TRUE(PlaceholderIndices("{{0}} {x} {0:N0}").empty());
}

TEST(FormatText, NumbersBecomeShortText) {
  using engine::localization::ToArgumentText;
  EXPECT_EQ(ToArgumentText(15), "15");
  EXPECT_EQ(ToArgumentText(-3L), "-3");
  // Widened to double, 0.1F is about 0.10000000149, so the short text depends on treating it as a
  // float.
  EXPECT_EQ(ToArgumentText(0.1F), "0.1");
  EXPECT_EQ(ToArgumentText(2.5), "2.5");
  EXPECT_EQ(ToArgumentText(10.0F), "10");
  EXPECT_EQ(ToArgumentText("text"), "text");
}

TEST(FirstCharToUpper, UpperCasesOneCodePointNotOneByte) {
  // The inputs are UTF-8, where a letter may take several bytes. For "ÿ" both change, from C3 BF
  // to C5 B8, so altering one byte would not do.
  const std::pair<const char*, const char*> cases[] = {
      {"über", "Über"},        // Latin-1 Supplement
      {"ёж", "Ёж"},            // Cyrillic beyond the basic block
      {"русский", "Русский"},  // Cyrillic
      {"ελληνικά", "Ελληνικά"},
      {"ά", "Ά"},        // Greek with tonos
      {"ς", "Σ"},        // final sigma
      {"łódź", "Łódź"},  // Latin Extended-A, odd/even pairs
      {"ľ", "Ľ"},        // Latin Extended-A, the block with odd upper case
      {"žluť", "Žluť"},
      {"ÿ", "Ÿ"},  // leaves Latin-1 for Latin Extended-A
      {"ß", "ß"},  // no single-letter capital: unchanged
      {"deutsch", "Deutsch"},
      {"English", "English"},
      {"1st", "1st"},
      {"", ""},
      {"\xC3", "\xC3"},            // truncated sequence: unchanged
      {"\xC0\x80x", "\xC0\x80x"},  // overlong form: unchanged
      {"日本語", "日本語"},        // no case: unchanged
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(FirstCharToUpper(in), out);
  }
}

}  // namespace

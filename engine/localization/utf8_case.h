#pragma once
// Upper-casing the first letter of UTF-8 text (language names in the settings popup, texts
// that begin a sentence). Works on code points, not bytes, and knows the simple upper-case
// mappings of Basic Latin, Latin-1 Supplement, Latin Extended-A, Greek and Cyrillic;
// other characters are left as they are.

#include <string>
#include <string_view>

namespace engine::localization {

// The simple upper-case mapping of one code point, or the code point itself.
char32_t ToUpperCodePoint(char32_t c);

// The text with its first character upper-cased and the rest unchanged. Empty text stays
// empty; text that does not begin with a valid UTF-8 sequence is returned unchanged.
std::string FirstCharToUpper(std::string_view text);

}  // namespace engine::localization

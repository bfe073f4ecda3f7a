/*
 * Scans a pattern from left to right and puts arguments in place of numbered placeholders.
 * FormatText and PlaceholderIndices both test for doubled braces first and share ReadPlaceholder,
 * so they agree on what a placeholder is. A mistake does not stop the scan: its characters stay in
 * the output and its message joins the error text.
 */
#include "engine/localization/text_format.h"

#include <optional>

namespace engine::localization {
namespace {

// The index of a placeholder "{digits}" starting at `open`, and where it ends.
struct Placeholder {
  int index = 0;
  std::size_t end = 0;  // one past the closing brace
};

std::optional<Placeholder> ReadPlaceholder(std::string_view s, std::size_t open) {
  constexpr std::size_t kMaxDigits = 6;  // far more arguments than any text takes
  std::size_t i = open + 1;
  int index = 0;
  // At most six digits are read, so the index stays within 999999 and cannot overflow an int. A
  // seventh digit is then found where the brace should be, and the placeholder is refused.
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - open <= kMaxDigits) {
    index = index * 10 + (s[i] - '0');
    ++i;
  }
  if (i == open + 1 || i >= s.size() || s[i] != '}') return std::nullopt;
  return Placeholder{index, i + 1};
}

void NoteError(std::string& error, const std::string& what) {
  if (!error.empty()) error += "; ";
  error += what;
}

}  // namespace

FormattedText FormatText(std::string_view pattern, std::span<const std::string> args) {
  FormattedText out;
  out.text.reserve(pattern.size());
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    const bool doubled = i + 1 < pattern.size() && pattern[i + 1] == c;
    // Doubled braces must be tested first: "{{{0}}}" with the argument "5" becomes "{5}".
    if ((c == '{' || c == '}') && doubled) {
      out.text.push_back(c);
      i += 2;
      continue;
    }
    if (c == '}') {
      NoteError(out.error, "unmatched '}' at offset " + std::to_string(i));
      out.text.push_back(c);
      ++i;
      continue;
    }
    if (c != '{') {
      out.text.push_back(c);
      ++i;
      continue;
    }
    const auto placeholder = ReadPlaceholder(pattern, i);
    if (!placeholder) {
      NoteError(out.error, "malformed placeholder at offset " + std::to_string(i) +
                               " (expected \"{n}\" or \"{{\")");
      // Only the brace is copied and the scan goes on behind it, so "{0:N0}" comes out whole but
      // also reports its closing brace as unmatched.
      out.text.push_back(c);
      ++i;
      continue;
    }
    const std::string_view whole = pattern.substr(i, placeholder->end - i);
    if (static_cast<std::size_t>(placeholder->index) < args.size()) {
      // The argument goes straight to the output and is not scanned, so braces inside it stay
      // literal.
      out.text += args[static_cast<std::size_t>(placeholder->index)];
    } else {
      NoteError(out.error, "placeholder " + std::string(whole) + " has no argument (" +
                               std::to_string(args.size()) + " given)");
      out.text += whole;
    }
    i = placeholder->end;
  }
  return out;
}

std::vector<int> PlaceholderIndices(std::string_view pattern) {
  std::vector<int> indices;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
      i += 2;
    } else if (c == '{') {
      const auto placeholder = ReadPlaceholder(pattern, i);
      if (placeholder) indices.push_back(placeholder->index);
      i = placeholder ? placeholder->end : i + 1;
    } else {
      ++i;
    }
  }
  return indices;
}

}  // namespace engine::localization

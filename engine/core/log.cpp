/*
 * Stores log entries in arrival order up to a capacity and can echo them to standard error as they
 * arrive. The queries scan the stored entries, so they no longer see one that was dropped to make
 * room.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
  if (echo_ && level >= echoLevel_) {
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()),
                 text.data());
  }
  // Echoing has already happened here, so a capacity of 0 turns off storage but not the echo.
  if (capacity_ == 0) return;
  if (entries_.size() >= capacity_) entries_.erase(entries_.begin());
  entries_.push_back({level, std::string(text)});
}

bool Log::Has(LogLevel level, std::string_view text) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const LogEntry& e) { return e.level == level && e.text == text; });
}

bool Log::HasContaining(LogLevel level, std::string_view part) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
    return e.level == level && e.text.find(part) != std::string::npos;
  });
}

std::size_t Log::Count(LogLevel level) const {
  return static_cast<std::size_t>(std::count_if(
      entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.level == level; }));
}

}  // namespace engine

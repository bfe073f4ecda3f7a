#pragma once
// The engine's log: every entry is kept so tests can read the exact texts, and echoed to
// standard error unless silenced.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level = LogLevel::Info;
  std::string text;
};

class Log {
 public:
  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, std::string_view text);

  const std::vector<LogEntry>& Entries() const { return entries_; }
  // True when an entry of this level has exactly this text.
  bool Has(LogLevel level, std::string_view text) const;
  // True when an entry of this level contains this text.
  bool HasContaining(LogLevel level, std::string_view part) const;
  std::size_t Count(LogLevel level) const;
  void Clear() { entries_.clear(); }

  // Whether entries are echoed to standard error (on by default).
  void SetEcho(bool echo) { echo_ = echo; }
  // Echoes only entries of this level and above (the headless runner keeps its standard
  // error for warnings and errors).
  void SetEchoLevel(LogLevel lowest) { echoLevel_ = lowest; }
  // Keeps at most this many entries, dropping the oldest (a long session must not grow
  // without bound).
  void SetCapacity(std::size_t capacity) { capacity_ = capacity; }

 private:
  std::vector<LogEntry> entries_;
  std::size_t capacity_ = 10000;
  bool echo_ = true;
  LogLevel echoLevel_ = LogLevel::Info;
};

const char* ToString(LogLevel level);

}  // namespace engine

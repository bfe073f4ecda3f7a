#pragma once
// The analytics service behind an interface. The desktop build appends one JSON line per
// event to a file in the data directory; tests use the recording sink.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Log;

class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  // Asks the service to start; it reports nothing back and nothing waits for it.
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;
  virtual void LogEvent(const std::string& name, const nlohmann::json& parameters) = 0;
  // The last `count` events sent, oldest first, as the lines they were written as.
  virtual std::vector<std::string> Recent(std::size_t count) const = 0;
};

// Appends {"event": NAME, "parameters": {...}, "time": "YYYY-MM-DD HH:MM:SS"} lines (local
// time) to a file. Events sent before `Initialize` are kept and written once it runs. When a
// line would take the file beyond `maxBytes`, the file becomes FILE.1 (replacing an older
// one) and a new file is begun. A write that fails is logged once, until one succeeds again,
// and never stops the game: the event is still kept among the recent ones.
class FileAnalytics final : public IAnalytics {
 public:
  static constexpr std::uintmax_t kDefaultMaxBytes = std::uintmax_t{1024} * 1024;
  static constexpr std::size_t kRecentKept = 256;
  using TicksSource = std::function<std::int64_t()>;

  explicit FileAnalytics(std::filesystem::path file, std::uintmax_t maxBytes = kDefaultMaxBytes)
      : file_(std::move(file)), maxBytes_(maxBytes) {}
  // Where write failures are reported; null: nowhere but `LastError`.
  void SetLog(Log* log) { log_ = log; }
  // The local wall clock the time stamps come from (the engine's, so the console's `clock`
  // moves it); unset: the system's.
  void SetClock(TicksSource ticks) { ticks_ = std::move(ticks); }

  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }
  void LogEvent(const std::string& name, const nlohmann::json& parameters) override;
  std::vector<std::string> Recent(std::size_t count) const override;
  const std::string& LastError() const { return lastError_; }
  const std::filesystem::path& File() const { return file_; }
  std::filesystem::path RotatedFile() const;

 private:
  void Write(const std::string& line);
  bool RotateIfFull(std::size_t adding);
  void Failed(std::string why);

  std::filesystem::path file_;
  std::uintmax_t maxBytes_;
  Log* log_ = nullptr;
  TicksSource ticks_;
  std::vector<std::string> pending_;
  std::deque<std::string> recent_;
  std::string lastError_;
  bool failing_ = false;
  bool initialized_ = false;
};

// Keeps every event in memory.
class RecordingAnalytics final : public IAnalytics {
 public:
  struct Entry {
    std::string name;
    nlohmann::json parameters;
  };
  void Initialize() override { initialized_ = true; }
  bool IsInitialized() const override { return initialized_; }
  void LogEvent(const std::string& name, const nlohmann::json& parameters) override {
    events_.push_back({name, parameters});
  }
  std::vector<std::string> Recent(std::size_t count) const override;
  const std::vector<Entry>& Events() const { return events_; }
  void Clear() { events_.clear(); }

 private:
  std::vector<Entry> events_;
  bool initialized_ = false;
};

}  // namespace engine

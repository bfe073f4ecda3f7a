#pragma once
// The analytics service behind an interface. The desktop build appends one JSON line per
// event to a file; tests use the recording sink.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  // Asks the service to start; it reports nothing back and nothing waits for it.
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;
  virtual void LogEvent(const std::string& name, const nlohmann::json& parameters) = 0;
};

// Appends {"event": NAME, "parameters": {...}} lines to a file. Events sent before
// `Initialize` are kept and written once it runs.
class FileAnalytics final : public IAnalytics {
 public:
  explicit FileAnalytics(std::filesystem::path file) : file_(std::move(file)) {}
  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }
  void LogEvent(const std::string& name, const nlohmann::json& parameters) override;
  const std::string& LastError() const { return lastError_; }

 private:
  void Write(const nlohmann::json& line);
  std::filesystem::path file_;
  std::vector<nlohmann::json> pending_;
  std::string lastError_;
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
  const std::vector<Entry>& Events() const { return events_; }

 private:
  std::vector<Entry> events_;
  bool initialized_ = false;
};

}  // namespace engine

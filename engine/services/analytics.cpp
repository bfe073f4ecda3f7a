#include "engine/services/analytics.h"

#include <fstream>

namespace engine {

void FileAnalytics::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  for (const auto& line : pending_) Write(line);
  pending_.clear();
}

void FileAnalytics::LogEvent(const std::string& name, const nlohmann::json& parameters) {
  nlohmann::json line = {{"event", name}, {"parameters", parameters}};
  if (!initialized_) {
    pending_.push_back(std::move(line));
    return;
  }
  Write(line);
}

void FileAnalytics::Write(const nlohmann::json& line) {
  std::ofstream out(file_, std::ios::app);
  if (!out) {
    lastError_ = "cannot append to " + file_.string();
    return;
  }
  out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace engine

/*
 * Turns each event into one line of JSON, remembers it among the recent ones, and either holds it
 * until Initialize or appends it to the file. Write first lets RotateIfFull make room, and both
 * send their errors through Failed, which limits the logging. The recording sink builds its lines
 * only when asked.
 */
#include "engine/services/analytics.h"

#include <fstream>
#include <system_error>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/save/safe_file.h"

namespace engine {

namespace {

// The comparison keeps the unsigned subtraction from wrapping: 10 lines with a count of 3 start at
// 7, while 2 lines start at 0.
std::vector<std::string> LastOf(const auto& lines, std::size_t count) {
  const std::size_t from = lines.size() > count ? lines.size() - count : 0;
  return {lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end()};
}

}  // namespace

void FileAnalytics::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  for (const auto& line : pending_) Write(line);
  pending_.clear();
}

void FileAnalytics::LogEvent(const std::string& name, const nlohmann::json& parameters) {
  const std::int64_t ticks = ticks_ ? ticks_() : SystemWallClock().NowTicks();
  const nlohmann::json line = {
      {"event", name},
      {"parameters", parameters.is_null() ? nlohmann::json::object() : parameters},
      {"time", TimeText(ticks)}};
  // Invalid UTF-8 is replaced, because the default handler would throw; the indent of -1 keeps the
  // event on one line.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  recent_.push_back(text);
  if (recent_.size() > kRecentKept) recent_.pop_front();
  if (!initialized_) {
    pending_.push_back(std::move(text));
    return;
  }
  Write(text);
}

std::vector<std::string> FileAnalytics::Recent(std::size_t count) const {
  return LastOf(recent_, count);
}

std::filesystem::path FileAnalytics::RotatedFile() const {
  std::filesystem::path rotated = file_;
  rotated += ".1";
  return rotated;
}

bool FileAnalytics::RotateIfFull(std::size_t adding) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file_, ec);
  // A missing file needs no rotation, and an empty one takes even a line above the limit. With a
  // limit of 1000 and 950 bytes present, adding 50 fits but 51 rotates.
  if (ec || size == 0 || size + adding <= maxBytes_) return true;
  std::filesystem::rename(file_, RotatedFile(), ec);
  if (ec) {
    Failed("cannot rotate " + file_.string() + ": " + ec.message());
    return false;
  }
  return true;
}

void FileAnalytics::Write(const std::string& line) {
  if (!RotateIfFull(line.size() + 1)) return;
  std::ofstream out(file_, std::ios::app);
  if (out) out << line << '\n';
  // Pushes the buffered line out now, so that a write error shows in the check below.
  out.flush();
  if (!out) {
    Failed("cannot append to " + file_.string());
    return;
  }
  failing_ = false;
}

void FileAnalytics::Failed(std::string why) {
  // Updated on repeated failures too, and kept after a later write succeeds.
  lastError_ = std::move(why);
  if (failing_) return;  // once, until a write goes through again
  failing_ = true;
  if (log_) log_->Warning("Analytics: " + lastError_ + "; events are not kept on disk");
}

std::vector<std::string> RecordingAnalytics::Recent(std::size_t count) const {
  std::vector<std::string> lines;
  for (const Entry& e : events_) {
    lines.push_back(nlohmann::json{{"event", e.name}, {"parameters", e.parameters}}.dump());
  }
  return LastOf(lines, count);
}

}  // namespace engine

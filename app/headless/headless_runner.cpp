#include "app/headless/headless_runner.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/console/console.h"

namespace Keldara {

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Echoes on standard error what happened to the saves (what the client shows the player),
// each notice once, and remembers whether a save failed.
class SaveNoticeEcho {
 public:
  explicit SaveNoticeEcho(std::ostream& err) : err_(err) {}

  void Echo(engine::SaveSystem& saves) {
    const auto& notices = saves.Notices();
    // A restarted game has a save system of its own, which starts its notices afresh.
    const bool same = notices.size() >= seen_.size() &&
                      std::equal(seen_.begin(), seen_.end(), notices.begin(),
                                 [](const std::string& text, const engine::SaveNotice& n) {
                                   return text == n.text;
                                 });
    if (!same) seen_.clear();
    for (std::size_t i = seen_.size(); i < notices.size(); ++i) {
      err_ << "save: " << notices[i].text << '\n';
      seen_.push_back(notices[i].text);
    }
    if (saves.AnySaveFailed()) saveFailed_ = true;
  }
  bool SaveFailed() const { return saveFailed_; }

 private:
  std::ostream& err_;
  std::vector<std::string> seen_;
  bool saveFailed_ = false;
};

}  // namespace

int RunHeadless(GameSession& session, const HeadlessOptions& options, std::ostream& out,
                std::ostream& err) {
  std::ifstream file;
  std::istream* in = nullptr;
  if (options.script == "-") {
    in = &std::cin;
  } else if (!options.script.empty()) {
    std::error_code ec;
    if (std::filesystem::is_directory(options.script, ec)) {
      err << "error: the script " << options.script << " is a directory, not a file\n";
      return 2;
    }
    file.open(options.script);
    if (!file) {
      err << "error: cannot open script " << options.script << '\n';
      return 2;
    }
    in = &file;
  }
  Console console(session);
  SaveNoticeEcho notices(err);
  notices.Echo(session.Saves());
  int failures = 0;
  std::string line;
  int number = 0;
  while (in && std::getline(*in, line)) {
    ++number;
    // An editor's byte-order mark is no part of the first command.
    if (number == 1 && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
    const ConsoleReply reply = console.Execute(line);
    for (const auto& l : reply.lines) out << l << '\n';
    out.flush();
    notices.Echo(session.Saves());
    if (!reply.ok) {
      err << "error: " << number << ": " << reply.error << '\n';
      ++failures;
      if (!options.keepGoing) break;
    }
    if (reply.quit) break;
  }
  if (in && in->bad()) {
    err << "error: reading the script " << options.script << " failed\n";
    ++failures;
  }
  session.Quit();  // the game saves as it quits
  notices.Echo(session.Saves());
  if (notices.SaveFailed()) {
    err << "error: a save failed during this run (see above); the slot keeps the last save that "
           "worked\n";
    return 1;
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace Keldara

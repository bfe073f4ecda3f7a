#include "app/headless/headless_runner.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/console/console.h"

namespace Keldara {

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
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
  return failures == 0 ? 0 : 1;
}

}  // namespace Keldara

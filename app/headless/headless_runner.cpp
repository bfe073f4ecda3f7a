#include "app/headless/headless_runner.h"

#include <fstream>
#include <iostream>

#include "app/console/console.h"

namespace Keldara {

int RunHeadless(GameSession& session, const HeadlessOptions& options, std::ostream& out,
                std::ostream& err) {
  std::ifstream file;
  std::istream* in = nullptr;
  if (options.script == "-") {
    in = &std::cin;
  } else if (!options.script.empty()) {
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
  session.Quit();  // the game saves as it quits
  return failures == 0 ? 0 : 1;
}

}  // namespace Keldara

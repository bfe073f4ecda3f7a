#pragma once
// The console: text commands that drive and inspect a running game. The headless runner
// reads them from a script; the developer panel sends them too. Each command answers with
// its output lines (JSON where it prints a value) or an error saying what went wrong.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/session/game_session.h"
#include "engine/core/console_commands.h"

namespace Keldara {

// A command's answer; modules' commands give the same (engine/core/console_commands.h).
using ConsoleReply = engine::CommandReply;

class Console {
 public:
  using Args = std::vector<std::string>;
  using Handler = std::function<ConsoleReply(const Args&)>;

  explicit Console(GameSession& session);

  // Runs one line; blank lines and `#` comments do nothing. Never throws: a failure of any
  // kind is an error reply.
  ConsoleReply Execute(std::string_view line);
  // Adds a command; later subsystems add theirs the same way.
  void Register(std::string name, std::string usage, std::size_t minArgs, std::size_t maxArgs,
                Handler handler);
  std::vector<std::string> Usage() const;

 private:
  struct Command {
    std::string usage;
    std::size_t minArgs;
    std::size_t maxArgs;
    Handler handler;
  };
  void RegisterCore();
  ConsoleReply Run(std::string_view line);

  GameSession& session_;
  std::map<std::string, Command, std::less<>> commands_;
};

// Splits a console line into words; double quotes group words ("a b"); a `#` outside
// quotes starts a comment.
std::vector<std::string> SplitWords(std::string_view line, std::string& error);

// Whether the text is well-formed UTF-8 (no stray, overlong or surrogate bytes).
bool IsValidUtf8(std::string_view text);

// A whole word as a number: false for anything else (trailing text, not finite).
using engine::ParseNumber;

}  // namespace Keldara

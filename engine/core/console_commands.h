#pragma once
// Console commands that modules bring: each answers with output lines (JSON where it
// prints a value) or an error saying what went wrong. The programs' console runs them on
// the engine that is running at the time of the command.

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Engine;

struct CommandReply {
  bool ok = true;
  std::vector<std::string> lines;  // standard output, one JSON value a line for queries
  std::string error;
  bool quit = false;

  static CommandReply Fail(std::string why) { return {false, {}, std::move(why), false}; }
  static CommandReply Line(std::string line) { return {true, {std::move(line)}, {}, false}; }
};

class ConsoleCommands {
 public:
  using Args = std::vector<std::string>;
  using Handler = std::function<CommandReply(Engine&, const Args&)>;
  struct Command {
    std::string name;
    std::string usage;
    std::size_t minArgs = 0;
    std::size_t maxArgs = 0;
    Handler handler;
  };

  void Register(std::string name, std::string usage, std::size_t minArgs, std::size_t maxArgs,
                Handler handler) {
    commands_.push_back({std::move(name), std::move(usage), minArgs, maxArgs, std::move(handler)});
  }
  const std::vector<Command>& Commands() const { return commands_; }

 private:
  std::vector<Command> commands_;
};

// A whole word as a number: false for anything else (trailing text, not finite).
bool ParseNumber(const std::string& word, double& out);
bool ParseNumber(const std::string& word, float& out);
bool ParseNumber(const std::string& word, long long& out);

}  // namespace engine

#pragma once
// Opening web pages (the privacy policy, the store page). Every address goes through one
// checked path, `WebBrowser::Open`: only a well-formed https address is handed on, and the
// opener program is started directly with the address as its one argument, never through
// a shell. Tests give the browser a program starter of their own.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace engine {

// Why the address may not be opened, or empty when it is a well-formed https address: the
// scheme "https://", a host name (letters, digits, '-' and '.') with an optional port, no
// user name or password, and after it only the characters an address may hold, with every
// '%' starting an escape of two hex digits.
std::string WebAddressProblem(std::string_view address);

// Starts programs without a shell.
class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // Starts argv[0], looked up on the PATH, with the other entries as its arguments, and
  // does not wait for it. False with `error` when it could not be started.
  virtual bool Start(const std::vector<std::string>& argv, std::string& error) = 0;
};

// Spawns the programs as child processes, their standard input and output on /dev/null so
// that they cannot read or write the console's streams; children that have ended are
// reaped at every start and when the starter goes.
class SpawnedPrograms final : public ProgramStarter {
 public:
  SpawnedPrograms() = default;
  SpawnedPrograms(const SpawnedPrograms&) = delete;
  SpawnedPrograms& operator=(const SpawnedPrograms&) = delete;
  ~SpawnedPrograms() override;

  bool Start(const std::vector<std::string>& argv, std::string& error) override;
  // Children started and not yet known to have ended.
  std::size_t Running();

 private:
  void Reap();
  std::vector<int> children_;
};

class WebBrowser {
 public:
  static constexpr std::string_view kDefaultOpener = "xdg-open";

  WebBrowser(Log& log, ProgramStarter& starter, std::string opener = std::string(kDefaultOpener));

  // Opens the address with the opener program. A refused address or a failed start is
  // logged as an error naming the address and why, and gives false.
  bool Open(std::string_view address);

 private:
  Log& log_;
  ProgramStarter& starter_;
  std::string opener_;
};

}  // namespace engine

// Feeds arbitrary lines to the console of a booted game, as a script would: each line is
// split and its numbers parsed as the commands do, then run. A bad line must come back as
// an error reply; nothing may escape the console or break the game.
//
// Commands that run game time are kept short (a few frames), and `load` (a whole new boot)
// is left out, so that an input takes milliseconds. The game lives on from one input to the
// next, as in a long script.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/console/console.h"
#include "tests/fuzz/fuzz_session.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using Keldara::Fuzz::Fail;

constexpr std::size_t kMaxLines = 16;
constexpr double kMaxAdvanceSeconds = 0.1;
constexpr long long kMaxFrames = 6;

Keldara::Console& TheConsole() {
  static Keldara::Console console(Keldara::Fuzz::BootedSession());
  return console;
}

// ParseNumber's promise: a number it accepts is finite.
void CheckWords(const std::vector<std::string>& words) {
  for (const auto& word : words) {
    double d = 0;
    if (Keldara::ParseNumber(word, d) && !std::isfinite(d)) Fail("ParseNumber gave " + word);
    float f = 0;
    if (Keldara::ParseNumber(word, f) && !std::isfinite(f)) Fail("ParseNumber gave " + word);
    long long n = 0;
    Keldara::ParseNumber(word, n);
  }
}

// False for lines that would take long: long stretches of game time, a reboot.
bool Quick(const std::vector<std::string>& words) {
  if (words.empty()) return true;
  const std::string& command = words.front();
  if (command == "load") return false;
  if (command == "advance" && words.size() == 2) {
    double seconds = 0;
    return !Keldara::ParseNumber(words[1], seconds) || seconds <= kMaxAdvanceSeconds;
  }
  if (command == "frames" && words.size() == 2) {
    long long frames = 0;
    return !Keldara::ParseNumber(words[1], frames) || frames <= kMaxFrames;
  }
  return true;
}

void RunLine(std::string_view line) {
  std::string error;
  const std::vector<std::string> words = Keldara::SplitWords(line, error);
  CheckWords(words);
  if (!Quick(words)) return;
  const Keldara::ConsoleReply reply = TheConsole().Execute(line);
  if (!reply.ok && reply.error.empty()) Fail("a failed command gave no error text");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  TheConsole();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = Keldara::Fuzz::AsText(data, size);
  for (std::size_t lines = 0; lines < kMaxLines && !text.empty(); ++lines) {
    const auto end = text.find('\n');
    RunLine(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  Keldara::Fuzz::BootedSession().GetEngine().GetLog().Clear();
  return 0;
}

/*
 * Turns a line of text into a call on the running game and a reply. Execute guards Run, which
 * splits the line, checks the encoding, finds the command in commands_ and checks the argument
 * count before its handler runs. The constructor fills that table with the core commands, then
 * those of the modules, then the save commands. Handlers hold on to the session and ask it for the
 * engine on each call, because a load replaces the engine; the session must therefore outlive the
 * console.
 */
#include "app/console/console.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/console/model_access.h"
#include "app/console/save_commands.h"
#include "engine/save/saved_component.h"

namespace Keldara {

namespace {

// One command runs at most an hour of game time (216000 frames); longer runs are a loop of
// commands, so a typo cannot hang a script.
constexpr double kMaxAdvanceSeconds = 3600;
constexpr long long kMaxFrames = 216000;
constexpr long long kDefaultLogLines = 10;

// "playerHealthModel.Health" -> ("playerHealthModel", "Health").
bool SplitPath(const std::string& path, std::string& field, std::string& member,
               std::string& error) {
  // The split is at the first dot, so "a.b.c" gives "a" and "b.c". A missing dot or an empty half,
  // as in ".x" or "x.", is refused.
  const auto dot = path.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == path.size()) {
    error = "expected MODEL.MEMBER, got \"" + path + "\"";
    return false;
  }
  field = path.substr(0, dot);
  member = path.substr(dot + 1);
  return true;
}

}  // namespace

// Decodes each character to its code point, because the byte patterns alone do not reveal overlong
// forms or surrogates. For E2 82 AC the lead gives 2, the next byte makes it 0x82 and the last
// 0x20AC.
bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code = lead & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
    constexpr char32_t kLowest[] = {0, 0, 0x80, 0x800, 0x10000};
    // kLowest is indexed by length, so its first two entries go unused. C0 80 decodes to 0, below
    // the 0x80 a two-byte form must reach; ED A0 80 decodes to 0xD800, a surrogate.
    if (code < kLowest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

// `error` is set only for an unclosed quote and is not cleared otherwise, so it must come in
// empty. The words are returned even then.
std::vector<std::string> SplitWords(std::string_view line, std::string& error) {
  std::vector<std::string> words;
  std::string current;
  bool inQuotes = false;
  // Kept apart from `current` being non-empty, so that "" still yields an empty argument.
  bool hasWord = false;
  for (char c : line) {
    if (c == '#' && !inQuotes) break;  // a comment runs to the end of the line
    // Quotes may open and close within a word: a"b c"d is the single word ab cd. There is no
    // escape, so a word cannot contain a double quote.
    if (c == '"') {
      inQuotes = !inQuotes;
      hasWord = true;
    } else if (!inQuotes && (c == ' ' || c == '\t' || c == '\r')) {
      if (hasWord) words.push_back(std::exchange(current, {}));
      hasWord = false;
    } else {
      current.push_back(c);
      hasWord = true;
    }
  }
  if (inQuotes) error = "unclosed quote";
  if (hasWord) words.push_back(current);
  return words;
}

Console::Console(GameSession& session) : session_(session) {
  RegisterCore();
  // The commands the modules bring, run on the engine of the moment (a `load` makes a new one).
  for (const auto& command : session_.Registries().commands.Commands()) {
    // The lambda copies the module's handler but reaches the session through `this`, so the
    // console must stay at the same address once built.
    Register(command.name, command.usage, command.minArgs, command.maxArgs,
             [this, handler = command.handler](const Args& a) {
               return handler(session_.GetEngine(), a);
             });
  }
  RegisterSaveCommands(*this, session_);
}

void Console::Register(std::string name, std::string usage, std::size_t minArgs,
                       std::size_t maxArgs, Handler handler) {
  // Registering a name again replaces the earlier command, so the order in the constructor decides
  // which one wins.
  commands_[std::move(name)] = {std::move(usage), minArgs, maxArgs, std::move(handler)};
}

std::vector<std::string> Console::Usage() const {
  std::vector<std::string> out;
  for (const auto& [name, c] : commands_) out.push_back(c.usage);
  return out;
}

// Ordinary failures come back from Run as replies; the catch is for what a handler throws.
// Handlers must throw only types derived from std::exception, as no others are caught.
ConsoleReply Console::Execute(std::string_view line) {
  try {
    return Run(line);
  } catch (const std::exception& e) {
    // A command must answer with an error line, never take the program down.
    return ConsoleReply::Fail(std::string("the command failed: ") + e.what());
  }
}

ConsoleReply Console::Run(std::string_view line) {
  std::string error;
  std::vector<std::string> words = SplitWords(line, error);
  if (!error.empty()) return ConsoleReply::Fail(error);
  if (words.empty()) return {};
  // Checked before anything echoes the words or puts them into JSON, since dumping invalid UTF-8
  // as JSON throws. Word 0 is the command, so i is also the argument's number counted from 1.
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!IsValidUtf8(words[i])) {
      return ConsoleReply::Fail(i == 0 ? std::string("the command is not valid UTF-8")
                                       : "argument " + std::to_string(i) + " is not valid UTF-8");
    }
  }
  const auto it = commands_.find(words.front());
  if (it == commands_.end()) return ConsoleReply::Fail("unknown command \"" + words.front() + "\"");
  const Args args(words.begin() + 1, words.end());
  const Command& c = it->second;
  // Both limits are inclusive and leave out the command's own name.
  if (args.size() < c.minArgs || args.size() > c.maxArgs)
    return ConsoleReply::Fail("usage: " + c.usage);
  return c.handler(args);
}

void Console::RegisterCore() {
  // Capturing `s` by reference binds to the session itself rather than to this local name, so the
  // handlers remain valid after this function returns.
  GameSession& s = session_;
  Register("help", "help", 0, 0, [this](const Args&) {
    ConsoleReply r;
    for (const auto& u : Usage()) r.lines.push_back(engine::Json(u).dump());
    return r;
  });
  Register("advance", "advance SECONDS", 1, 1, [&s](const Args& a) {
    double seconds = 0;
    // A NaN would pass both range comparisons, so this depends on ParseNumber refusing text that
    // is not finite.
    if (!ParseNumber(a[0], seconds) || seconds < 0 || seconds > kMaxAdvanceSeconds) {
      return ConsoleReply::Fail("SECONDS must be a number from 0 to " +
                                std::to_string(static_cast<int>(kMaxAdvanceSeconds)));
    }
    s.Advance(seconds);
    return ConsoleReply{};
  });
  Register("frames", "frames N", 1, 1, [&s](const Args& a) {
    long long n = 0;
    if (!ParseNumber(a[0], n) || n < 0 || n > kMaxFrames)
      return ConsoleReply::Fail("N must be a whole number from 0 to " + std::to_string(kMaxFrames));
    // The limit of 216000 makes the narrowing to int lossless.
    s.Frames(static_cast<int>(n));
    return ConsoleReply{};
  });
  Register("get", "get MODEL.MEMBER", 1, 1, [&s](const Args& a) {
    std::string field, member, error;
    ModelTarget target;
    engine::Json value;
    // Each step fills in what the next one needs, and the chain stops at the first failure, whose
    // message is in `error`. `set` and `call` follow the same pattern.
    if (!SplitPath(a[0], field, member, error) || !FindModel(s.Types(), field, target, error) ||
        !GetMember(target, member, value, error)) {
      return ConsoleReply::Fail(error);
    }
    return ConsoleReply::Line(value.dump());
  });
  Register("set", "set MODEL.MEMBER VALUE", 2, 2, [&s](const Args& a) {
    std::string field, member, error;
    ModelTarget target;
    if (!SplitPath(a[0], field, member, error) || !FindModel(s.Types(), field, target, error) ||
        !SetMember(target, member, ParseWord(a[1]), error)) {
      return ConsoleReply::Fail(error);
    }
    return ConsoleReply{};
  });
  // The 16 includes the path, which leaves at most 15 arguments for the operation itself.
  Register("call", "call MODEL.OPERATION [ARGS...]", 1, 16, [&s](const Args& a) {
    std::string field, member, error;
    ModelTarget target;
    std::vector<engine::Json> args;
    for (std::size_t i = 1; i < a.size(); ++i) args.push_back(ParseWord(a[i]));
    engine::Json result;
    if (!SplitPath(a[0], field, member, error) || !FindModel(s.Types(), field, target, error) ||
        !CallMethod(target, member, args, result, error)) {
      return ConsoleReply::Fail(error);
    }
    // An operation that returns null prints no line, just like a successful `set`.
    return result.is_null() ? ConsoleReply{} : ConsoleReply::Line(result.dump());
  });
  Register("dump", "dump MODEL", 1, 1, [&s](const Args& a) {
    std::string error;
    ModelTarget target;
    if (!FindModel(s.Types(), a[0], target, error)) return ConsoleReply::Fail(error);
    // Not every model can be saved; the cast gives null for one that is no SavedComponent.
    const auto* saved = dynamic_cast<engine::SavedComponent*>(target.component);
    if (!saved) return ConsoleReply::Fail("\"" + a[0] + "\" is not a saved model");
    return ConsoleReply::Line(saved->RecordData());
  });
  Register("save", "save", 0, 0, [&s](const Args&) {
    std::string error;
    if (!s.Saves().Save(error)) return ConsoleReply::Fail("save failed: " + error);
    return ConsoleReply{};
  });
  Register("load", "load", 0, 0, [&s](const Args&) {
    std::string error;
    // References to the old engine must not be kept across this call.
    if (!s.Restart(error)) return ConsoleReply::Fail("load failed: " + error);
    return ConsoleReply{};
  });
  Register("timescale", "timescale X", 1, 1, [&s](const Args& a) {
    double x = 0;
    if (!ParseNumber(a[0], x) || x < 0) return ConsoleReply::Fail("X must be a number >= 0");
    s.GetEngine().SetTimeScale(static_cast<float>(x));
    return ConsoleReply{};
  });
  Register("clock", "clock TICKS", 1, 1, [&s](const Args& a) {
    long long ticks = 0;
    if (!ParseNumber(a[0], ticks) || ticks < 0)
      return ConsoleReply::Fail("TICKS must be a whole number >= 0");
    // Reached only with a valid number, so a bad argument does not switch the session to the
    // manual clock.
    s.UseManualClock().Set(ticks);
    return ConsoleReply{};
  });
  Register("log", "log [N]", 0, 1, [&s](const Args& a) {
    long long n = kDefaultLogLines;
    if (!a.empty() && (!ParseNumber(a[0], n) || n < 1))
      return ConsoleReply::Fail("N must be a whole number >= 1");
    const auto& entries = s.GetEngine().GetLog().Entries();
    // Capping the count keeps the unsigned subtraction below from wrapping. With 25 entries and N
    // of 10 the loop covers 15 to 24, oldest first; with 4 entries it covers all of them.
    const std::size_t count = std::min(entries.size(), static_cast<std::size_t>(n));
    ConsoleReply r;
    for (std::size_t i = entries.size() - count; i < entries.size(); ++i) {
      const engine::Json entry{{"level", engine::ToString(entries[i].level)},
                               {"text", entries[i].text}};
      r.lines.push_back(engine::detail::Shown(entry));
    }
    return r;
  });
  Register("quit", "quit", 0, 0, [](const Args&) {
    ConsoleReply r;
    // Nothing stops here: the flag asks whoever called Execute to end its loop.
    r.quit = true;
    return r;
  });
}

}  // namespace Keldara

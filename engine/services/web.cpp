/*
 * Checks a web address and, when it is acceptable, hands it to an opener program run as a child
 * process. WebBrowser::Open first calls WebAddressProblem, which splits the address into host,
 * port and remainder and returns the first problem as a phrase that ends a log sentence, or an
 * empty string. Only an accepted address reaches the ProgramStarter. SpawnedPrograms, the starter
 * that creates real processes, keeps the ids of its children and drops those that have ended at
 * each start, count and destruction.
 */
#include "engine/services/web.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

extern char** environ;  // NOLINT(readability-identifier-naming): the C library's name

namespace engine {

namespace {

constexpr std::size_t kMaxAddressLength = 2048;
constexpr std::size_t kMaxHostLength = 253;
constexpr std::size_t kMaxLabelLength = 63;
constexpr std::string_view kScheme = "https://";

bool IsAlnum(char c) {
  // The cast is needed because char may be signed, and the <cctype> functions are undefined for
  // negative values other than EOF.
  return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

bool IsHex(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Unreserved and reserved characters of RFC 3986 that may follow the host, '%' aside.
bool IsAddressCharacter(char c) {
  if (IsAlnum(c)) return true;
  static constexpr std::string_view kAllowed = "-._~!$&'()*+,;=:@/?#";
  return kAllowed.find(c) != std::string_view::npos;
}

std::string HostProblem(std::string_view host) {
  if (host.empty()) return "it names no host";
  if (host.size() > kMaxHostLength) return "its host name is too long";
  std::size_t start = 0;
  // With "<=" a trailing dot yields one last, empty label, which is refused: in "ab." the second
  // pass starts at 3, the size of the host.
  while (start <= host.size()) {
    const std::size_t dot = std::min(host.find('.', start), host.size());
    const std::string_view label = host.substr(start, dot - start);
    if (label.empty() || label.size() > kMaxLabelLength) {
      return "its host name \"" + std::string(host) + "\" is not well formed";
    }
    if (label.front() == '-' || label.back() == '-' ||
        !std::all_of(label.begin(), label.end(), [](char c) { return IsAlnum(c) || c == '-'; })) {
      return "its host name \"" + std::string(host) + "\" is not well formed";
    }
    start = dot + 1;
  }
  return {};
}

std::string PortProblem(std::string_view port) {
  // Five digits at most keep std::stoi within int, so it cannot throw. "00443" passes as 443,
  // while "99999" falls to the range test below.
  if (port.empty() || port.size() > 5 ||
      !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return "its port is not a number";
  }
  const int value = std::stoi(std::string(port));
  if (value < 1 || value > 65535) return "its port is out of range";
  return {};
}

std::string RestProblem(std::string_view rest) {
  bool fragment = false;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '%') {
      // The bounds are tested first so that a cut-off escape is not read past the end: in "a%4" i
      // is 1 and i + 2 equals the size, 3.
      if (i + 2 >= rest.size() || !IsHex(rest[i + 1]) || !IsHex(rest[i + 2])) {
        return "it holds a '%' that starts no escape";
      }
      i += 2;
      continue;
    }
    if (c == '#') {
      if (fragment) return "it holds a second '#'";
      fragment = true;
      continue;
    }
    if (!IsAddressCharacter(c)) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7F) return "it holds a control character";
      if (byte >= 0x80) return "it holds a character that is not plain ASCII (escape it)";
      return std::string("it holds the character '") + c + "'";
    }
  }
  return {};
}

// The address as the log shows it: cut short, control and non-ASCII bytes escaped, so a
// refused address cannot forge log lines.
std::string Printable(std::string_view address) {
  static constexpr std::size_t kShown = 200;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : address.substr(0, kShown)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
      out += "\\x";
      out += kHex[byte >> 4U];
      out += kHex[byte & 0xFU];
    } else {
      out += c;
    }
  }
  if (address.size() > kShown) out += "...";
  return out;
}

}  // namespace

std::string WebAddressProblem(std::string_view address) {
  if (address.empty()) return "it is empty";
  if (address.size() > kMaxAddressLength) return "it is longer than 2048 characters";
  const bool https =
      address.size() >= kScheme.size() &&
      std::equal(kScheme.begin(), kScheme.end(), address.begin(),
                 [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
  if (!https) return "it is not an https:// address";
  const std::string_view afterScheme = address.substr(kScheme.size());
  // The authority ends at the first of these characters: "host:443/x?y" splits into "host:443" and
  // "/x?y". When there is none, the remainder is empty.
  const std::size_t end = std::min(afterScheme.find_first_of("/?#"), afterScheme.size());
  const std::string_view authority = afterScheme.substr(0, end);
  // Looked for before the colon, since in "user:pw@host" the first colon would cut the host off at
  // "user".
  if (authority.find('@') != std::string_view::npos) {
    return "it carries a user name or password";
  }
  const std::size_t colon = authority.find(':');
  std::string problem = HostProblem(authority.substr(0, colon));
  if (problem.empty() && colon != std::string_view::npos) {
    problem = PortProblem(authority.substr(colon + 1));
  }
  if (problem.empty()) problem = RestProblem(afterScheme.substr(end));
  return problem;
}

// ---- SpawnedPrograms ----

SpawnedPrograms::~SpawnedPrograms() {
  // Collects only children that have already ended; one still running is neither waited for nor
  // killed.
  Reap();
}

void SpawnedPrograms::Reap() {
  auto ended = [](int pid) {
    int status = 0;
    // WNOHANG makes waitpid return 0 for a child that is still running, which stays in the list.
    // ECHILD means the process has no such child to wait for any more, so that entry goes as well.
    const pid_t result = waitpid(pid, &status, WNOHANG);
    return result == pid || (result < 0 && errno == ECHILD);
  };
  children_.erase(std::remove_if(children_.begin(), children_.end(), ended), children_.end());
}

std::size_t SpawnedPrograms::Running() {
  Reap();
  return children_.size();
}

bool SpawnedPrograms::Start(const std::vector<std::string>& argv, std::string& error) {
  Reap();
  if (argv.empty() || argv.front().empty()) {
    error = "no program to start";
    return false;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers borrow the buffers of the strings in argv, which must stay unchanged until the
  // spawn returns. posix_spawnp finds the end of the list by the null pointer added after them.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));  // NOLINT
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int result = posix_spawnp(&pid, args.front(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself instead of reporting it through errno.
  if (result != 0) {
    error = "cannot start \"" + argv.front() + "\": " + std::strerror(result);
    return false;
  }
  children_.push_back(pid);
  return true;
}

// ---- WebBrowser ----

WebBrowser::WebBrowser(Log& log, ProgramStarter& starter, std::string opener)
    : log_(log), starter_(starter), opener_(std::move(opener)) {}

bool WebBrowser::Open(std::string_view address) {
  const std::string problem = WebAddressProblem(address);
  if (!problem.empty()) {
    log_.Error("The web address \"" + Printable(address) + "\" was not opened: " + problem);
    return false;
  }
  std::string error;
  if (!starter_.Start({opener_, std::string(address)}, error)) {
    // This address passed the check, so it has at most 2048 characters and is logged whole,
    // without Printable.
    log_.Error("The web address \"" + std::string(address) + "\" was not opened: " + error);
    return false;
  }
  return true;
}

}  // namespace engine

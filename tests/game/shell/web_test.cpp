// Opening web pages: only well-formed https addresses, started without a shell.

#include "engine/services/web.h"

#include <gtest/gtest.h>

#include "shell_fixture.h"

namespace Keldara {
namespace {

// The characters ; $ ( ) ' ! and * pass in a path although a shell would give them a meaning. That
// is only workable because the opener is started directly, which the tests below pin.
TEST(WebAddress, OnlyWellFormedHttpsAddressesPass) {
  const char* good[] = {
      "https://example.com",
      "https://example.com/",
      "https://www.example.co.uk/privacy-policy.html",
      "HTTPS://Example.com/a",
      "https://example.com:8443/p?lang=de&x=1#top",
      "https://example.com/a%20b/~c_d.e-f",
      "https://x.example/path;p=1/(1)*!$',+=:@",
  };
  // The checker returns the fault as text, so a failing line prints the fault it found next to the
  // address.
  for (const char* address : good) EXPECT_EQ(engine::WebAddressProblem(address), "") << address;

  // Texts are compared exactly, so each row also pins which fault is named when an address could
  // be faulted in more than one way. A space in the host is a host fault, while a space in the
  // path is a character fault. In $(reboot)`x` the backquote is named because $ and the brackets
  // are allowed. The longest row has 20 + 2100 = 2120 characters, past the limit of 2048.
  const std::pair<std::string, std::string> bad[] = {
      {"", "it is empty"},
      {"http://example.com", "it is not an https:// address"},
      {"file:///etc/passwd", "it is not an https:// address"},
      {"javascript:alert(1)", "it is not an https:// address"},
      {"https:/example.com", "it is not an https:// address"},
      {"https://", "it names no host"},
      {"https:///path", "it names no host"},
      {"https://user:pw@example.com/", "it carries a user name or password"},
      {"https://exa mple.com", "its host name \"exa mple.com\" is not well formed"},
      {"https://-example.com", "its host name \"-example.com\" is not well formed"},
      {"https://example..com", "its host name \"example..com\" is not well formed"},
      {"https://example.com:0/", "its port is out of range"},
      {"https://example.com:99999/", "its port is out of range"},
      {"https://example.com:http/", "its port is not a number"},
      {"https://example.com/a b", "it holds the character ' '"},
      {"https://example.com/$(reboot)`x`", "it holds the character '`'"},
      {"https://example.com/a\nb", "it holds a control character"},
      {"https://example.com/\xC3\xA4", "it holds a character that is not plain ASCII (escape it)"},
      {"https://example.com/%zz", "it holds a '%' that starts no escape"},
      {"https://example.com/%4", "it holds a '%' that starts no escape"},
      {"https://example.com/a#b#c", "it holds a second '#'"},
      {"https://example.com/\"onclick", "it holds the character '\"'"},
      {"https://example.com/" + std::string(2100, 'a'), "it is longer than 2048 characters"},
  };
  for (const auto& [address, why] : bad) {
    EXPECT_EQ(engine::WebAddressProblem(address), why) << address;
  }
}

TEST(WebBrowser, HandsTheAddressToTheOpenerAsItsOnlyArgument) {
  engine::Log log;
  log.SetEcho(false);
  Testing::RecordingStarter starter;
  engine::WebBrowser browser(log, starter);
  EXPECT_TRUE(browser.Open("https://example.com/privacy?a=1&b=2"));
  // The semicolon is allowed in a path, so it is the newline alone that gets this address refused.
  EXPECT_FALSE(browser.Open("https://example.com/;reboot\n"));
  // One recorded start for two Open calls shows that the refused address never reached the
  // starter. The & stays inside a single argument.
  EXPECT_EQ(
      starter.started,
      (std::vector<std::vector<std::string>>{{"xdg-open", "https://example.com/privacy?a=1&b=2"}}));
  // The refused address is logged with its control character escaped.
  EXPECT_TRUE(log.Has(engine::LogLevel::Error,
                      "The web address \"https://example.com/;reboot\\x0A\" was not opened: it "
                      "holds a control character"));
}

TEST(SpawnedPrograms, StartsWithoutAShellAndReportsAMissingProgram) {
  engine::SpawnedPrograms programs;
  std::string error;
  // A shell would run the second command; started directly, "true" ignores its argument.
  ASSERT_TRUE(programs.Start({"true", "; exit 3"}, error)) << error;
  // The failure must come back from Start itself, with the program's name in the error text,
  // because the browser below passes that text on to the log.
  EXPECT_FALSE(programs.Start({"keldara-no-such-program"}, error));
  EXPECT_NE(error.find("cannot start \"keldara-no-such-program\""), std::string::npos) << error;
  // An empty command has no program to start and is refused.
  EXPECT_FALSE(programs.Start({}, error));

  engine::Log log;
  log.SetEcho(false);
  // The third argument replaces the default opener, xdg-open. With the real starter behind it,
  // this follows a failed start through to a false result and a logged error.
  engine::WebBrowser browser(log, programs, "keldara-no-such-opener");
  EXPECT_FALSE(browser.Open("https://example.com/"));
  EXPECT_TRUE(
      log.HasContaining(engine::LogLevel::Error, "cannot start \"keldara-no-such-opener\""));
}

}  // namespace
}  // namespace Keldara

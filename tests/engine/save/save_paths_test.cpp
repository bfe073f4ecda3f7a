/*
 * Works out where saves go and creates that directory. An override wins, then XDG_DATA_HOME, then
 * HOME; "keldara" is added below the environment's directories but not below an override.
 * ResolveSaveDirectory only finds the path and PrepareSaveDirectory also creates it. The tests set
 * the environment through ScopedEnv, which puts the old values back at the end of its scope.
 */
#include "engine/save/save_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "test_files.h"

namespace {

namespace fs = std::filesystem;

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string, because setenv below may invalidate the pointer from getenv. old_
    // stays empty when the variable did not exist, and the destructor then unsets it again.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // A copy would restore the variable a second time.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Not a copy: the name must outlive the object, as the literals used here do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SavePaths, ResolvesTheOverrideThenXdgDataHomeThenHome) {
  // A relative XDG_DATA_HOME is passed over in favour of HOME, while a relative HOME leaves no
  // place at all.
  const struct {
    const char* xdg;
    const char* home;
    const char* overrideDir;
    const char* expected;  // nullptr: no place for saves
  } cases[] = {
      {"/x/data", "/h", "", "/x/data/keldara"},
      {"/x/data/", "/h", "", "/x/data/keldara"},
      {"", "/h", "", "/h/.local/share/keldara"},
      {nullptr, "/h", "", "/h/.local/share/keldara"},
      {"relative/data", "/h", "", "/h/.local/share/keldara"},
      {"/x/data", "/h", "/o/saves", "/o/saves"},
      {nullptr, nullptr, "/o/saves", "/o/saves"},
      {nullptr, nullptr, "", nullptr},
      {nullptr, "relative-home", "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdg ? c.xdg : "(unset)") +
                 " HOME=" + (c.home ? c.home : "(unset)") + " override=" + c.overrideDir);
    const ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    const ScopedEnv home("HOME", c.home);
    std::string error;
    const auto dir = engine::ResolveSaveDirectory(c.overrideDir, error);
    if (c.expected == nullptr) {
      EXPECT_FALSE(dir);
      EXPECT_NE(error.find("--save-dir"), std::string::npos) << error;
    } else {
      ASSERT_TRUE(dir) << error;
      EXPECT_EQ(*dir, fs::path(c.expected));
    }
  }
}

TEST(SavePaths, RelativeOverrideIsTakenFromTheWorkingDirectory) {
  std::string error;
  // Neither directory is created here, so the ".." is folded in the path itself.
  const auto dir = engine::ResolveSaveDirectory("saves/../my-saves", error);
  ASSERT_TRUE(dir) << error;
  EXPECT_EQ(*dir, fs::current_path() / "my-saves");
}

TEST(SavePaths, PreparingCreatesTheDirectoryPrivately) {
  const keldara_test::ScratchDir scratch;
  // setenv copies the value, so the temporary path may end with this line.
  const ScopedEnv xdg("XDG_DATA_HOME", (scratch / "data").c_str());
  std::string error;
  const auto dir = engine::PrepareSaveDirectory({}, error);
  ASSERT_TRUE(dir) << error;
  EXPECT_EQ(*dir, scratch / "data" / "keldara");
  EXPECT_TRUE(fs::is_directory(*dir));
  EXPECT_EQ(fs::status(*dir).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(engine::SlotPath(*dir, 0), *dir / "slot0.db");
  EXPECT_EQ(engine::SlotFileName(3), "slot3.db");
  EXPECT_EQ(engine::PreferencesPath(*dir).parent_path(), *dir);

  EXPECT_TRUE(engine::EnsureDirectory(*dir, error)) << error;  // already there
}

TEST(SavePaths, AFileInTheWayIsNamed) {
  const keldara_test::ScratchDir scratch;
  keldara_test::WriteBytes(scratch / "file", "x");
  std::string error;
  EXPECT_FALSE(engine::EnsureDirectory(scratch / "file" / "keldara", error));
  // The quote right after "file" shows that the message names the blocking file and not the
  // directory asked for beneath it.
  EXPECT_NE(error.find((scratch / "file").string() + "' is in the way"), std::string::npos)
      << error;
}

}  // namespace

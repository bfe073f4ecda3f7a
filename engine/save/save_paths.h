#pragma once
// Where saves live: a per-user data directory (the XDG data home), or a directory the
// player names with --save-dir.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::string_view kSaveDirectoryName = "keldara";

// The save directory: `overrideDir` when it is not empty (made absolute against the working
// directory), else $XDG_DATA_HOME/keldara, else $HOME/.local/share/keldara. A relative
// XDG_DATA_HOME is ignored, as the XDG rules ask. Does not touch the disk; nullopt with
// `error` when there is no home to put saves in.
std::optional<std::filesystem::path> ResolveSaveDirectory(const std::filesystem::path& overrideDir,
                                                          std::string& error);

// Creates `dir` and its missing parents, each readable by its owner only. Succeeds when
// `dir` already is a directory; fails naming the path that is in the way or cannot be made.
bool EnsureDirectory(const std::filesystem::path& dir, std::string& error);

// ResolveSaveDirectory, then EnsureDirectory.
std::optional<std::filesystem::path> PrepareSaveDirectory(const std::filesystem::path& overrideDir,
                                                          std::string& error);

// "slot0.db" for slot 0.
std::string SlotFileName(unsigned index);
std::filesystem::path SlotPath(const std::filesystem::path& dir, unsigned index);

// The stored preferences beside the slots.
std::filesystem::path PreferencesPath(const std::filesystem::path& dir);

}  // namespace engine

#pragma once
// File operations that never lose a player's data: whole-file reads with clear errors,
// atomic replacement, and moving an unreadable file aside under a unique, time-stamped
// name instead of writing over it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class ReadStatus { Ok, Missing, Failed };

// Reads the whole file into `contents`. `Missing` when there is no such file; `Failed` with
// `error` naming the file and the cause for anything else.
ReadStatus ReadWholeFile(const std::filesystem::path& path, std::string& contents,
                         std::string& error);

// Replaces `path` by `contents`: written to a temporary file beside it, flushed to disk and
// renamed over it, so a crash leaves either the old file or the new one.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents,
                         std::string& error);

// Renames `from` to `to`, failing (never replacing) when `to` exists.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::string& error);

// "<name>.corrupt-YYYYMMDD-HHMMSS" beside `path`, for the local wall-clock time `ticks`.
std::filesystem::path CorruptFileName(const std::filesystem::path& path, std::int64_t ticks);

// "YYYY-MM-DD HH:MM:SS" for the local wall-clock time `ticks`.
std::string TimeText(std::int64_t ticks);

// Moves `path` to its corrupt name (adding "-2", "-3", ... while that is taken) and keeps
// its bytes as they are. Returns where it went, or nullopt with `error`.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                               std::int64_t ticks, std::string& error);

// Flushes a directory's entries, so a rename or a new file in it survives a power cut.
bool SyncDirectory(const std::filesystem::path& dir, std::string& error);

}  // namespace engine

#pragma once
// Shared pieces of the fuzz programs: a scratch directory per process, writing inputs to
// files, and stopping with a message when an input broke a rule the code promises.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Keldara::Fuzz {

// A directory of this process only, emptied of earlier runs and removed at exit. On a RAM
// disk when there is one: the slot syncs every write.
const std::filesystem::path& ScratchDir(std::string_view name);

// Removes everything inside `dir`.
void EmptyDir(const std::filesystem::path& dir);

void WriteFile(const std::filesystem::path& path, std::string_view bytes);

std::string_view AsText(const std::uint8_t* data, std::size_t size);

// Prints `what` and aborts, which libFuzzer reports as a finding with the input.
[[noreturn]] void Fail(std::string_view what);

}  // namespace Keldara::Fuzz

#pragma once
// Generated islands kept between runs: shaping the terrain from noise and scattering its
// scenery is most of the cost of starting the game, and the same parameters always give
// the same island. A cache file in the data directory holds the result, keyed by a hash of
// every parameter that shapes the island and the generator's version; the last island is
// also kept in memory, so a restart in the same process reads nothing.
//
// A file is never trusted: its size, format, generator version, key and the hash of its
// payload must all match, and every number in it must be usable, or the island is
// generated again and the file rewritten.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/terrain/island.h"

namespace engine {

enum class IslandSource : std::uint8_t { Generated, CacheFile, Memory };

class IslandCache {
 public:
  // Raise whenever a change to the generation code (noise, shaping, lake or scatter) would
  // give a different island from the same parameters.
  static constexpr std::uint32_t kGeneratorVersion = 1;

  // Files go into `directory`; an empty path keeps islands in memory only.
  explicit IslandCache(std::filesystem::path directory);

  struct Result {
    std::shared_ptr<const Island> island;
    IslandSource source = IslandSource::Generated;
    // Why a cache file was not used or could not be written; empty when all went well.
    std::string warning;
  };
  // The island of `params`: from memory, from the cache file, or generated (and stored).
  Result Get(const IslandParams& params);

  // The cache file for these parameters (empty without a directory).
  std::filesystem::path FileFor(const IslandParams& params) const;

 private:
  std::filesystem::path directory_;
  std::uint64_t memoryKey_ = 0;
  std::shared_ptr<const Island> memory_;
};

// A hash of everything that shapes the island (not its water colours) and of the
// generator's version.
std::uint64_t IslandKey(const IslandParams& params);

}  // namespace engine

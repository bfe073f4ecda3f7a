#pragma once
// The four clocks: scaled frame time, real frame time, the fixed physics step accumulated
// from scaled time, and a replaceable wall clock.

#include <cstdint>
#include <memory>

namespace engine {

// Local wall-clock time as 100-ns ticks since 1 January of year 1 (the format saved time
// stamps use, so they survive closing the game).
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual std::int64_t NowTicks() const = 0;
};

class SystemWallClock final : public WallClock {
 public:
  std::int64_t NowTicks() const override;
};

// A wall clock that tests and the console set by hand.
class ManualWallClock final : public WallClock {
 public:
  explicit ManualWallClock(std::int64_t ticks = 0) : ticks_(ticks) {}
  std::int64_t NowTicks() const override { return ticks_; }
  void Set(std::int64_t ticks) { ticks_ = ticks; }
  void Advance(std::int64_t ticks) { ticks_ += ticks; }

 private:
  std::int64_t ticks_;
};

inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

// Ticks of midnight, 1 January 1970 (the Unix epoch) in the wall-clock format.
inline constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

// Converts a civil date and time to wall-clock ticks (proleptic Gregorian calendar).
std::int64_t TicksFromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                            int second = 0);

struct Time {
  static constexpr float kFixedDeltaTime = 0.02F;

  float deltaTime = 0;          // scaled frame time
  float unscaledDeltaTime = 0;  // real frame time
  float fixedDeltaTime = kFixedDeltaTime;
  float timeScale = 1;
  double time = 0;          // scaled seconds since start
  double unscaledTime = 0;  // real seconds since start
  double fixedTime = 0;     // scaled seconds of physics steps run
  std::uint64_t frameCount = 0;
  std::uint64_t physicsStepCount = 0;
};

}  // namespace engine

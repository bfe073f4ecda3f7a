/*
 * Computes wall-clock ticks by calendar arithmetic: the system time is split into local date and
 * time fields, TicksFromCivil counts the seconds up to them, and the fraction of a second is added
 * back.
 */
#include "engine/core/clock.h"

#include <chrono>
#include <ctime>

namespace engine {

std::int64_t TicksFromCivil(int year, int month, int day, int hour, int minute, int second) {
  // Days from civil (Howard Hinnant's algorithm), shifted to year 1.
  year -= month <= 2 ? 1 : 0;
  const int era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(year - era * 400);
  const unsigned mp = static_cast<unsigned>(month > 2 ? month - 3 : month + 9);
  // Months count from March, which puts the leap day at the end of the year. April has mp = 1, and
  // (153 + 2) / 5 = 31 days lie before it.
  const unsigned doy = (153 * mp + 2) / 5 + static_cast<unsigned>(day) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t daysFromUnix = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
  const std::int64_t seconds =
      daysFromUnix * 86400 + std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second;
  return kUnixEpochTicks + seconds * kTicksPerSecond;
}

std::int64_t SystemWallClock::NowTicks() const {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // The local fields hold whole seconds only. Half a second is 500,000,000 ns, which divided by
  // 100 gives 5,000,000 ticks.
  const auto sub = duration_cast<nanoseconds>(now.time_since_epoch()) % seconds(1);
  return TicksFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec) +
         sub.count() / 100;
}

}  // namespace engine

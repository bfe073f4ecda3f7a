/*
 * Checks the conversion of calendar dates to ticks, counted from the first day of year 1, and the
 * system clock.
 */
#include "engine/core/clock.h"

#include <gtest/gtest.h>

namespace {

TEST(WallClock, CivilDatesMatchTheTickFormat) {
  EXPECT_EQ(engine::TicksFromCivil(1, 1, 1), 0);
  EXPECT_EQ(engine::TicksFromCivil(1970, 1, 1), engine::kUnixEpochTicks);
  EXPECT_EQ(engine::TicksFromCivil(2000, 3, 1) - engine::TicksFromCivil(2000, 2, 28),
            2 * engine::kTicksPerDay);  // 2000 is a leap year
  EXPECT_EQ(engine::TicksFromCivil(2024, 1, 1, 12, 30, 15) - engine::TicksFromCivil(2024, 1, 1),
            (12 * 3600 + 30 * 60 + 15) * engine::kTicksPerSecond);
}

TEST(WallClock, SystemClockIsNearTheCurrentYear) {
  const engine::SystemWallClock clock;
  const auto now = clock.NowTicks();
  // The wide bounds catch a wrong epoch or unit without tying the test to the day it runs.
  EXPECT_GT(now, engine::TicksFromCivil(2020, 1, 1));
  EXPECT_LT(now, engine::TicksFromCivil(2200, 1, 1));
}

}  // namespace

/*
 * Drives the timer from the fake platform's scripted clock lists, each read taking the next value,
 * to check deltas across 32-bit wraps and the counter's calibration.
 */
#include <gtest/gtest.h>

#include "engine/support/timer.h"
#include "platform/fake/fake_platform.h"

class Timer : public ::testing::Test {
protected:
    void SetUp() override { Fake_Reset(); }
};

TEST_F(Timer, MillisecondClockWhenNoCounter) {
    Fake().milliseconds = {0xFFFFFFFFu - 5, 0xFFFFFFFFu - 5, 5, 5, 1005};
    CKestruneTimer timer;
    EXPECT_FALSE(timer.use_counter);
    EXPECT_EQ(timer.Timer_Get_Delta(), 0.0f);

    timer.Timer_Update();  // same millisecond
    EXPECT_EQ(timer.Timer_Get_Delta(), 0.0f);
    timer.Timer_Update();  // across the wrap: 6 ms before it, then 5
    EXPECT_EQ(timer.Timer_Get_Delta(), 0.011f);
    timer.Timer_Update();
    EXPECT_EQ(timer.Timer_Get_Delta(), 0.0f);
    timer.Timer_Update();
    EXPECT_FLOAT_EQ(timer.Timer_Get_Delta(), 1.0f);
}

TEST_F(Timer, CounterCalibratedAtSecondBoundaries) {
    Fake().has_performance_counter = true;
    // Calendar: 100 (start), 100 (still), 101 (new second) -> t0 = 101;
    // then 101, 101, 102 -> t1 = 102.
    Fake().calendar_seconds = {100, 100, 101, 101, 101, 101, 102, 102};
    Fake().ticks = {1000, 3001000, 3001000 + 1500000, 0xFFFFFFFFu - 999999, 500000};
    CKestruneTimer timer;
    ASSERT_TRUE(timer.use_counter);
    // Ticks counted between the two second boundaries: 3001000 - 1000.
    EXPECT_FLOAT_EQ(timer.ticks_per_second, 3000000.0f);
    EXPECT_EQ(timer.count_previous, 1000u);
    EXPECT_EQ(timer.count_last, 3001000u);

    timer.Timer_Update();  // measured from the end of calibration
    EXPECT_FLOAT_EQ(timer.Timer_Get_Delta(), 0.5f);
    // Reading the delta twice gives the same value; only Timer_Update takes a new tick.
    EXPECT_FLOAT_EQ(timer.Timer_Get_Delta(), 0.5f);
    timer.Timer_Update();
    // From 0xFFFFFFFF - 999999 to 500000 the unsigned difference is 1500000 ticks, which at
    // 3000000 per second is 0.5 s.
    timer.Timer_Update();  // across the 32-bit wrap
    EXPECT_FLOAT_EQ(timer.Timer_Get_Delta(), 0.5f);
}

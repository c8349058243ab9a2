/*
 * Measures frame time. Without a performance counter it takes differences of the millisecond
 * clock. With one, Timer_Calibrate counts ticks across one whole calendar second, and Timer_Update
 * divides each frame's tick difference by that rate. The constructor calibrates, spinning for up
 * to about two seconds.
 */
#include "engine/support/timer.h"

#include "platform/platform.h"

namespace {

// Spins until the calendar second changes and returns the new second.
int64_t Wait_For_Next_Second() {
    const int64_t start = Clock_Calendar_Seconds();
    while (Clock_Calendar_Seconds() == start) {
    }
    return Clock_Calendar_Seconds();
}

}  // namespace

CKestruneTimer::CKestruneTimer() { Timer_Calibrate(); }

uint32_t CKestruneTimer::Counter_Read() { return Clock_Read_Ticks(); }

void CKestruneTimer::Timer_Calibrate() {
    if (!Clock_Has_Performance_Counter()) {
        use_counter = false;
        count_last = count_previous = Clock_Milliseconds();
        return;
    }
    use_counter = true;
    // Starting on a second boundary makes the measured span a whole second rather than part of
    // one.
    const int64_t t0 = Wait_For_Next_Second();
    count_previous = Counter_Read();
    const int64_t t1 = Wait_For_Next_Second();
    count_last = Counter_Read();
    const float seconds = static_cast<float>(static_cast<double>(t1 - t0));
    ticks_per_second = static_cast<float>(static_cast<double>(count_last - count_previous) / seconds);
}

void CKestruneTimer::Timer_Update() {
    count_previous = count_last;
    count_last = use_counter ? Counter_Read() : Clock_Milliseconds();
    // Unsigned subtraction stays right across a wrap: a previous count of 0xFFFFFFF0 and a last
    // count of 0x10 give 0x20 ticks.
    const uint32_t ticks = count_last - count_previous;
    // Computed wide and rounded once, so 11 ms is the float nearest 0.011.
    frame_time = use_counter ? static_cast<float>(static_cast<double>(ticks) / ticks_per_second)
                             : static_cast<float>(static_cast<double>(ticks) * 0.001);
}

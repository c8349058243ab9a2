// Frame timer: seconds between passes of the main loop, from the processor's
// tick counter calibrated against the calendar clock, or from the millisecond clock.
#pragma once

#include <cstdint>

class CKestruneTimer {
public:
    CKestruneTimer();
    ~CKestruneTimer() = default;
    CKestruneTimer(const CKestruneTimer&) = delete;
    CKestruneTimer& operator=(const CKestruneTimer&) = delete;

    void Timer_Calibrate();
    uint32_t Counter_Read();
    void Timer_Update();
    float Timer_Get_Delta() const { return frame_time; }

    bool use_counter = false;
    float ticks_per_second = 0.0f;
    float frame_time = 0.0f;
    uint32_t count_previous = 0;
    uint32_t count_last = 0;
};

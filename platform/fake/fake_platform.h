// The scripted backend's controls, for unit tests only: post messages, answer
// message boxes, set clocks, make chosen steps fail, and read what was called.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

struct FakeMessageBox {
    std::string text;
    std::string caption;
    uint32_t type = 0;
};

struct FakePlatform {
    // Every platform call made, in order, by name (e.g. "Window_Create", "Message_Box").
    std::vector<std::string> calls;
    // Names of calls that fail (return false / null / 0 / non-success).
    std::set<std::string> failing;
    std::string failing_under;  // File_Create_Held fails below this folder (as if read-only)

    std::deque<PlatformMessage> queue;       // what Message_Peek hands out
    std::vector<PlatformMessage> dispatched;  // what Message_Dispatch delivered
    std::vector<FakeMessageBox> boxes;        // every box shown
    std::deque<int32_t> box_answers;          // answers; IDOK_ when empty
    std::function<void(const FakeMessageBox&)> on_box;  // runs while a box is "shown"

    int32_t screen_width = 1024;
    int32_t screen_height = 768;
    int32_t cursor_count = 0;
    PlatformPoint cursor_screen;
    PlatformPoint window_origin;  // client origin in screen coordinates
    std::vector<PlatformPoint> cursor_moves;
    int16_t async_keys[256] = {};
    PlatformJoystickInfo joystick;
    uint32_t joystick_result = 0;

    // Clocks: each reading pops the front of its queue, or repeats the last value.
    bool has_performance_counter = false;
    std::deque<uint32_t> ticks;
    std::deque<uint32_t> milliseconds;
    std::deque<int64_t> calendar_seconds;
    uint32_t last_ticks = 0;
    uint32_t last_milliseconds = 0;
    int64_t last_calendar_seconds = 0;

    // Window created last, with its arguments.
    std::string window_title;
    uint32_t window_style = 0;
    uint32_t window_ex_style = 0;
    PlatformRect window_rect;  // outer position and size as asked
    PlatformPixelFormat pixel_format;
    WindowProcedure procedure = nullptr;
    int32_t live_windows = 0;
    int32_t live_contexts = 0;
    bool class_registered = false;
    bool display_changed = false;

    // Image decoding: called with the path; leave the image empty for a failure.
    std::function<void(const char*, PlatformImage&)> decoder;
    int32_t decoder_starts = 0;

    std::set<std::string> files;  // paths that File_Exists reports (besides real files)
    bool use_real_files = true;   // File_* also look at the real file system
    std::vector<std::string> deleted;
};

// The backend's state; Fake_Reset puts it back to the defaults above.
FakePlatform& Fake();
void Fake_Reset();
// Number of calls with this name so far.
int Fake_Count(const std::string& name);

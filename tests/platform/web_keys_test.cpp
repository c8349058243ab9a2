// The browser backend's key table: KeyboardEvent code and key to virtual-key code.
#include <gtest/gtest.h>

#include "platform/web/web_keys.h"

namespace {

struct KeyCase {
    const char* code;
    const char* key;
    int32_t virtual_key;
};

TEST(WebKeys, EventsGiveTheWindowsCodes) {
    const KeyCase cases[] = {
        {"NumpadAdd", "+", 107},       {"NumpadSubtract", "-", 109},
        {"Equal", "+", 187},           {"Minus", "-", 189},  // the main block's + and - are other keys
        {"ArrowLeft", "ArrowLeft", 37}, {"ArrowUp", "ArrowUp", 38},
        {"ArrowRight", "ArrowRight", 39}, {"ArrowDown", "ArrowDown", 40},
        {"Escape", "Escape", 27},      {"Digit7", "7", 55},
        {"KeyA", "a", 'A'},            {"KeyA", "A", 'A'},
        {"KeyQ", "a", 'A'},            // letters follow the layout (AZERTY's A sits on Q)
        {"KeyA", "\xD1\x84", 'A'},     // a key typing no Latin letter falls back to its place
        {"KeyZ", "", 'Z'},
        {"ShiftRight", "Shift", 16},   {"NumpadEnter", "Enter", 13},
        {"F10", "F10", 121},           {"AudioVolumeUp", "AudioVolumeUp", 0},
        {"Keyboard", "", 0},           {"", "", 0},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(Web_Virtual_Key(c.code, c.key), c.virtual_key) << c.code << " / " << c.key;
    }
    EXPECT_EQ(Web_Virtual_Key(nullptr, nullptr), 0);
}

}  // namespace

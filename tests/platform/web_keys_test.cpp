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

TEST(WebKeys, TheMainBlocksPlusAndMinusZoomInThePage) {
    const KeyCase cases[] = {
        {"Equal", "=", 107},          {"Equal", "+", 107},   // US: = and shifted +
        {"BracketRight", "+", 107},   {"Slash", "-", 109},   // German: + and - elsewhere
        {"Minus", "-", 109},          {"Minus", "_", 109},
        {"NumpadAdd", "+", 107},      {"NumpadSubtract", "-", 109},
        {"KeyV", "v", 'V'},           {"Digit0", "0", 48},   // every other key as before
        {"ArrowUp", "ArrowUp", 38},   {"", "", 0},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(Web_Page_Key(c.code, c.key), c.virtual_key) << c.code << " / " << c.key;
    }
    EXPECT_EQ(Web_Page_Key(nullptr, nullptr), 0);
}

TEST(WebKeys, ThePageKeepsOnlyTheToysKeysAndTheScrollingOnes) {
    const int32_t taken[] = {27, 32, 33, 34, 35, 36, 37, 38, 39, 40, 'A', 'B', 'C', 'D',
                             'F', 'G', 'S', 'V', 'X', 'Z', 107, 109};
    for (const int32_t key : taken) {
        EXPECT_TRUE(Web_Key_Taken(key)) << key;
    }
    // Tab moves the focus, F1 to F12 and the other letters keep the browser's meaning.
    const int32_t left[] = {0, 8, 9, 13, 16, 17, 18, 'E', 'H', 'L', 'R', 112, 116, 121, 122, 123,
                            187, 189, 255};
    for (const int32_t key : left) {
        EXPECT_FALSE(Web_Key_Taken(key)) << key;
    }
}

}  // namespace

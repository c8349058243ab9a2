// Glyph lists: any input is read with Font_List_Load and compared with the
// C library's own "%i %i %i %i %i" reading of the same text, then the input
// is printed as a caption (GL calls without a context do nothing).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/window/window.h"
#include "fuzz/fuzz_support.h"
#include "platform/fake/fake_platform.h"

namespace {

// Built after the scripted backend's state, so that it is destroyed before it.
CKestruneWindow& Window_Get() {
    Fake();
    static CKestruneWindow window(10.0f, 125.0f, nullptr);
    return window;
}

// Values no list can produce through a float conversion of an int: they show
// which codes the list left alone.
GlyphRect Glyph_Untouched(int code) {
    const float mark = 0.5f + static_cast<float>(code);
    return {mark, -mark, mark * 2.0f, -mark * 2.0f};
}

bool Is_Hex_Digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// glibc takes "0x" with no hex digit after it as a whole 0, strtol takes only
// the "0", and the C standard calls it a matching failure: no reading is
// right, so such texts are not compared.
bool Hex_Prefix_Dangling(const std::string& text) {
    for (size_t i = 1; i < text.size(); ++i) {
        if ((text[i] == 'x' || text[i] == 'X') && text[i - 1] == '0' &&
            (i + 1 == text.size() || !Is_Hex_Digit(text[i + 1]))) {
            return true;
        }
    }
    return false;
}

bool Is_Space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The list as formatted input reads it, up to the first group that is not
// five numbers. The text ends at its first NUL, where the engine's reader stops too.
// True when the list is whole: at least one glyph stored and nothing but
// white space after the last group.
bool Glyphs_Expected(const std::string& text, GlyphRect (&glyphs)[128]) {
    const char* cursor = text.c_str();
    int stored = 0;
    for (;;) {
        int numbers[5] = {};
        int used = 0;
        if (std::sscanf(cursor, "%i %i %i %i %i%n", &numbers[0], &numbers[1], &numbers[2],
                        &numbers[3], &numbers[4], &used) != 5) {
            for (size_t i = static_cast<size_t>(cursor - text.c_str()); i < text.size(); ++i) {
                if (!Is_Space(text[i])) {
                    return false;
                }
            }
            return stored > 0;
        }
        cursor += used;
        if (numbers[0] >= 0 && numbers[0] < 128) {
            ++stored;
            glyphs[numbers[0]] = {static_cast<float>(numbers[1]), static_cast<float>(numbers[2]),
                                  static_cast<float>(numbers[3]), static_cast<float>(numbers[4])};
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Scratch_Enter("fuzz_glyphs");
    Window_Get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CKestruneWindow& window = Window_Get();
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::File_Put("font_list.txt", data, size);

    GlyphRect expected[128];
    for (int code = 0; code < 128; ++code) {
        window.glyphs[code] = Glyph_Untouched(code);
        expected[code] = Glyph_Untouched(code);
    }
    FUZZ_CHECK(window.Font_List_Load("font_list.txt"));
    FUZZ_CHECK(!fuzz::Exists("data"));  // no archive, so nothing extracted beside the list

    if (!Hex_Prefix_Dangling(text)) {
        const bool whole = Glyphs_Expected(text, expected);
        FUZZ_CHECK(window.glyph_list_problem.empty() == whole);
        for (int code = 0; code < 128; ++code) {
            const GlyphRect& got = window.glyphs[code];
            const GlyphRect& want = expected[code];
            if (std::memcmp(&got, &want, sizeof got) != 0) {
                std::fprintf(stderr,
                             "code %d: got %g %g %g %g, formatted input reads %g %g %g %g\n", code,
                             static_cast<double>(got.left), static_cast<double>(got.right),
                             static_cast<double>(got.bottom), static_cast<double>(got.top),
                             static_cast<double>(want.left), static_cast<double>(want.right),
                             static_cast<double>(want.bottom), static_cast<double>(want.top));
                FUZZ_CHECK(false);
            }
        }
    }

    // The input, cut at its first NUL, as a caption: bytes above 127 and texts
    // beyond the 255-character buffer included. The first byte picks the alignment.
    const uint8_t flags = size > 0 ? data[0] : 0;
    window.Font_Print(50.0f, 3.0f, 2.0f, 1.0f, 1.0f, 0.0f, static_cast<uint8_t>(flags & 1),
                      static_cast<uint8_t>((flags >> 1) & 1), "%s", text.c_str());
    window.Font_Print(98.0f, 3.0f, 2.0f, 1.0f, 1.0f, 0.0f, 0, 1, "%s%s", text.c_str(),
                      text.c_str());
    Fake().calls.clear();
    return 0;
}

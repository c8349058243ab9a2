// The bitmap font: the glyph list, and text drawn as textured quads in a flat
// overlay in front of the scene.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/assets/pak_extraction.h"
#include "engine/assets/text_scanner.h"
#include "engine/support/log.h"
#include "engine/window/window.h"
#include "platform/gl.h"

namespace {

constexpr char kTextureArchive[] = "data/textures.pak";
constexpr int32_t kGlyphCount = 128;

// Characters outside the table (including negative chars) are not drawn and
// take no room: they have no glyph to draw from.
bool Glyph_Known(char c) { return c >= 0 && static_cast<int32_t>(c) < kGlyphCount; }

struct GlyphQuad {
    float s0, s1, t0, t1, w, h;
};

GlyphQuad Glyph_Quad(const GlyphRect& g, float size, float ratio) {
    GlyphQuad q{};
    q.s0 = g.left / 256.0f;
    q.s1 = (g.right + 1.0f) / 256.0f;
    // Texture rows run from the image's bottom, glyph rows from its top.
    q.t0 = (255.0f - g.bottom) / 256.0f;
    q.t1 = (255.0f - g.top + 1.0f) / 256.0f;
    q.w = 10.0f * size * (q.s1 - q.s0) * ratio;
    q.h = 10.0f * size * (q.t1 - q.t0);
    return q;
}

}  // namespace

bool CKestruneWindow::Font_List_Load(const char* path) {
    if (path == nullptr) {
        return false;
    }
    CKestrunePakExtraction asset(kTextureArchive, path);
    std::string text;
    if (!Text_File_Read(asset.Path_Get(), text)) {
        load_failure = asset.Problem_Describe("could not be read");
        Log_Write(g_log_file, kLogFailure, true,
                  "CKestruneWindow::Font_List_Load() :: failed (could not find file [%s])", path);
        return false;
    }
    // Groups of five "%i" numbers; the first one that is not five numbers
    // (the end of the file, a word, a cut-off group) ends the list.
    TextScanner scanner(text);
    int32_t stored = 0;
    size_t group_at = 0;
    for (;;) {
        group_at = scanner.Remaining();
        int32_t numbers[5] = {};
        bool complete = true;
        for (int32_t& number : numbers) {
            if (!scanner.Int_Read(number)) {
                complete = false;
                break;
            }
        }
        if (!complete) {
            break;
        }
        if (numbers[0] >= 0 && numbers[0] < kGlyphCount) {
            GlyphRect& glyph = glyphs[numbers[0]];
            glyph.left = static_cast<float>(numbers[1]);
            glyph.right = static_cast<float>(numbers[2]);
            glyph.bottom = static_cast<float>(numbers[3]);
            glyph.top = static_cast<float>(numbers[4]);
            ++stored;
        }
    }
    glyph_list_problem.clear();
    // Anything left from the unfinished group on was not read; its line is
    // that of the value reading stopped at.
    if (Text_Left_After(text, text.size() - group_at)) {
        const size_t stop = text.size() - scanner.Remaining();
        glyph_list_problem = "not five numbers at line " + std::to_string(Text_Line_At(text, stop));
    } else if (stored == 0) {
        glyph_list_problem = "no glyph in it";
    }
    asset.Temporary_Delete();
    Log_Write(g_log_file, kLogSuccess, true, "CKestruneWindow::Font_List_Load() :: [%s]", path);
    return true;
}

void CKestruneWindow::Overlay_Begin(int32_t slot) {
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // A slot outside the table binds nothing and leaves the record of what is bound.
    if (slot >= 0 && slot < texture_count) {
        glBindTexture(GL_TEXTURE_2D, texture_slots[slot].texture_id);
        current_texture = slot;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    GL_Set_Perspective(45.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(-50.0f, -50.0f, -120.0f);
}

void CKestruneWindow::Font_Print(float x, float y, float size, float red, float green, float blue,
                                 uint8_t centred, uint8_t right_aligned, const char* format, ...) {
    char text[256] = {};
    if (format != nullptr) {
        va_list values;
        va_start(values, format);
        std::vsnprintf(text, sizeof text, format, values);
        va_end(values);
    }
    const size_t length = std::strlen(text);

    const float ratio = static_cast<float>(height) / static_cast<float>(width);
    const float gap = ratio * size * 0.12f;

    float pen = x;
    if (centred == 1 || right_aligned == 1) {
        float total = 0.0f;
        for (size_t i = 0; i < length; ++i) {
            if (Glyph_Known(text[i])) {
                total += Glyph_Quad(glyphs[static_cast<int32_t>(text[i])], size, ratio).w + gap;
            }
        }
        pen = centred == 1 ? x - total / 2.0f : x - total;
    }

    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(red, green, blue, 1.0f);
    glBegin(GL_QUADS);
    for (size_t i = 0; i < length; ++i) {
        if (!Glyph_Known(text[i])) {
            continue;
        }
        const GlyphQuad q = Glyph_Quad(glyphs[static_cast<int32_t>(text[i])], size, ratio);
        const float low = y - q.h / 2.0f;
        const float high = y + q.h / 2.0f;
        glTexCoord2f(q.s0, q.t0);
        glVertex3f(pen, low, 0.0f);
        glTexCoord2f(q.s1, q.t0);
        glVertex3f(pen + q.w, low, 0.0f);
        glTexCoord2f(q.s1, q.t1);
        glVertex3f(pen + q.w, high, 0.0f);
        glTexCoord2f(q.s0, q.t1);
        glVertex3f(pen, high, 0.0f);
        pen += q.w + gap;
    }
    glEnd();
}

void CKestruneWindow::Overlay_End() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    GL_Set_Perspective(45.0f, static_cast<float>(width) / static_cast<float>(height));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

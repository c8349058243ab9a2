// Model files: any input is loaded with CKestruneModel::File_Load over a
// model loaded before it; a refused file must leave that model and the
// texture table as they were, an accepted one must only hold corners and
// slots inside its arrays, and must survive moving, turning and drawing
// (GL calls without a context do nothing).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/assets/model.h"
#include "engine/support/log.h"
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

// Loaded into every model before the input, so that a refused input can be
// seen to change nothing.
constexpr char kBaseModel[] =
    "0.5\n1 4 2\nt0\n0 0 0 0\n1 1 0 0\n2 0 1 0\n3 0 0 1\n"
    "0 0 7 0 1 2 0 0 1 0 0 1\n1 -1 7 1 2 3 0 0 1 0 0 1\n";

// Image files the inputs can name: even numbers decode to 2x2, odd ones fail.
void Images_Make() {
    for (const char* name : {"t0", "t1", "t2", "t3"}) {
        fuzz::File_Put(name, reinterpret_cast<const uint8_t*>("img"), 3);
    }
    Fake().decoder = [](const char* path, PlatformImage& image) {
        const std::string name(path);
        if (!name.empty() && (name.back() == '0' || name.back() == '2')) {
            image.width = 2;
            image.height = 2;
            image.pixels.assign(16, 0x7f);
        }
    };
}

void Model_Check(const CKestruneModel& model, int32_t texture_count) {
    FUZZ_CHECK(model.vertex_count >= 0 && model.triangle_count >= 0);
    FUZZ_CHECK((model.vertex_count > 0) == (model.vertices != nullptr));
    FUZZ_CHECK((model.triangle_count > 0) == (model.triangles != nullptr));
    for (int32_t n = 0; n < model.vertex_count; ++n) {
        const Vector3& colour = model.vertices[n].colour;
        FUZZ_CHECK(colour.x == 1.0f && colour.y == 1.0f && colour.z == 1.0f);
    }
    for (int32_t n = 0; n < model.triangle_count; ++n) {
        const Triangle& triangle = model.triangles[n];
        for (const int32_t index : triangle.indices) {
            FUZZ_CHECK(index >= 0 && index < model.vertex_count);
        }
        FUZZ_CHECK(triangle.texture >= -1 && triangle.texture < texture_count);
        FUZZ_CHECK(triangle.transparency == 0.0f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Scratch_Enter("fuzz_model");
    Images_Make();
    fuzz::File_Put("base.dat", reinterpret_cast<const uint8_t*>(kBaseModel), sizeof kBaseModel - 1);
    Window_Get();
    // Log lines (which quote the inputs' texture paths) are formatted and thrown away.
    g_log_file = std::fopen("/dev/null", "w");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CKestruneWindow& window = Window_Get();
    fuzz::File_Put("model.dat", data, size);

    CKestruneModel model;
    FUZZ_CHECK(model.File_Load("base.dat"));
    const Vertex* const base_vertices = model.vertices.get();
    const Triangle* const base_triangles = model.triangles.get();
    const int32_t base_textures = window.texture_count;

    if (model.File_Load("model.dat")) {
        Model_Check(model, window.texture_count);
        model.Model_Move(Vector3(1.0f, -2.0f, 0.5f), true);
        model.Model_Rotate_Y(33.0f);
        model.Model_Rotate_X(-71.0f);
        Model_Check(model, window.texture_count);
        model.Model_Draw(-1, -1, true);
        model.Model_Draw(0, 1, false);
        model.Model_Draw(model.triangle_count, -1, true);
    } else {
        // A refusal names a line of the file.
        const std::string reason = model.load_failure;
        const std::string prefix = "refused as malformed at line ";
        FUZZ_CHECK(reason.rfind(prefix, 0) == 0);
        const long line = std::strtol(reason.c_str() + prefix.size(), nullptr, 10);
        const long lines = 1 + static_cast<long>(std::count(data, data + size, '\n'));
        FUZZ_CHECK(line >= 1 && line <= lines);
        FUZZ_CHECK(model.vertices.get() == base_vertices && model.vertex_count == 4);
        FUZZ_CHECK(model.triangles.get() == base_triangles && model.triangle_count == 2);
        FUZZ_CHECK(window.texture_count == base_textures);
    }

    // Keep the scripted backend's records and the texture table from growing run after run.
    Fake().calls.clear();
    Fake().deleted.clear();
    while (window.texture_count > 0) {
        window.Texture_Remove(0);
    }
    return 0;
}

// Drawing benchmarks on a real GL context (the SDL backend; run under Xvfb):
// the shipped face through Model_Draw, a bare immediate-mode loop over the
// same records for comparison, and a whole frame like the program's own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/assets/model.h"
#include "engine/window/window.h"
#include "platform/gl.h"

namespace fs = std::filesystem;

namespace {

struct Scene {
    std::unique_ptr<CKestruneWindow> window;
    CKestruneModel face;
    CKestruneModel eye_left;
    CKestruneModel eye_right;
    bool ready = false;
};

Scene& Scene_Get() {
    static Scene scene;
    return scene;
}

// The start-up loads, with the source tree as working directory so that the
// models' relative texture paths find the shipped images.
bool Scene_Load(Scene& scene) {
    scene.window = std::make_unique<CKestruneWindow>(10.0f, 125.0f, nullptr);
    if (!scene.window->GL_Create_Window("Zerbavin bench", 640, 480, 16, false, false, true, true)) {
        return false;
    }
    const fs::path previous = fs::current_path();
    fs::current_path(ZERBAVIN_SOURCE_ROOT);
    const bool loaded = scene.window->Font_List_Load("data/textures/font_list.txt") &&
                        scene.window->Texture_Load("data/textures/font.png", 0) == 0 &&
                        scene.face.File_Load("data/models/face.dat") &&
                        scene.eye_left.File_Load("data/models/eye.dat") &&
                        scene.eye_right.File_Load("data/models/eye.dat");
    fs::current_path(previous);
    scene.eye_left.Model_Move(Vector3(-2.6f, 2.5f, 6.0f), true);
    scene.eye_left.Model_Rotate_Y(170.0f);
    scene.eye_right.Model_Move(Vector3(2.6f, 2.5f, 6.0f), true);
    scene.eye_right.Model_Rotate_Y(190.0f);
    return loaded;
}

void Camera_Set() {
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glTranslatef(0.0f, 0.0f, -50.0f);
    glRotatef(180.0f, 0.0f, 1.0f, 0.0f);
}

void Frames_Count(benchmark::State& state) {
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Face_Model_Draw(benchmark::State& state) {
    Scene& scene = Scene_Get();
    Camera_Set();
    for (auto _ : state) {
        scene.face.Model_Draw(-1, -1, true);
        glFinish();
    }
    Frames_Count(state);
    state.counters["triangles"] = scene.face.triangle_count;
}

// The same GL calls straight from the records: no group, range or texture
// checks and no binding, to show what Model_Draw adds to the driver's cost.
void BM_Face_Plain_Immediate(benchmark::State& state) {
    Scene& scene = Scene_Get();
    const CKestruneModel& face = scene.face;
    Camera_Set();
    for (auto _ : state) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBegin(GL_TRIANGLES);
        for (int32_t n = 0; n < face.triangle_count; ++n) {
            const Triangle& triangle = face.triangles[n];
            glNormal3f(triangle.normal.x, triangle.normal.y, triangle.normal.z);
            for (int corner = 0; corner < 3; ++corner) {
                const Vertex& vertex = face.vertices[triangle.indices[corner]];
                glColor4f(vertex.colour.x, vertex.colour.y, vertex.colour.z, 1.0f);
                glTexCoord2f(triangle.tex_coords[corner].u, triangle.tex_coords[corner].v);
                glVertex3f(vertex.position.x, vertex.position.y, vertex.position.z);
            }
        }
        glEnd();
        glDisable(GL_BLEND);
        glFinish();
    }
    Frames_Count(state);
}

// What the program draws each frame: face, both eyes and the two captions.
void BM_Scene_Frame(benchmark::State& state) {
    Scene& scene = Scene_Get();
    for (auto _ : state) {
        Camera_Set();
        scene.face.Model_Draw(-1, -1, true);
        scene.eye_left.Model_Draw(-1, -1, true);
        scene.eye_right.Model_Draw(-1, -1, true);
        scene.window->Overlay_Begin(0);
        scene.window->Font_Print(2.0f, 3.0f, 2.0f, 1.0f, 1.0f, 0.0f, 0, 0, "Zerbavin");
        scene.window->Font_Print(98.0f, 3.0f, 2.0f, 1.0f, 1.0f, 0.0f, 0, 1, "zerbavin.example.org");
        scene.window->Overlay_End();
        glFinish();
    }
    Frames_Count(state);
}

}  // namespace

BENCHMARK(BM_Face_Model_Draw)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Face_Plain_Immediate)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Scene_Frame)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (!Scene_Load(Scene_Get())) {
        std::fprintf(stderr, "bench_draw: no GL window or the shipped assets did not load\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window goes before the models' static destruction; they hold no GL objects.
    Scene_Get().window.reset();
    return 0;
}

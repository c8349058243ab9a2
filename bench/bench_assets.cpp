// Asset benchmarks with no display: model loading against tinyobjloader,
// turning against a plain loop, archive extraction against a plain copy.
// The input files are generated once into a scratch folder, outside the timing.
#include <benchmark/benchmark.h>
#include <tiny_obj_loader.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/model.h"
#include "engine/assets/pak.h"
#include "engine/window/window.h"

namespace fs = std::filesystem;

namespace {

// A grid of 501 x 1001 points cut into 1,000,000 triangles.
constexpr int kGridColumns = 501;
constexpr int kGridRows = 1001;
// kGridPoints is 501,501 and kGridTriangles is 2 × 500 × 1000 = 1,000,000, the count that the load
// benchmarks check.
constexpr int kGridPoints = kGridColumns * kGridRows;
constexpr int kGridTriangles = 2 * (kGridColumns - 1) * (kGridRows - 1);

constexpr int32_t kTurnVertices = 1000000;
// 64 << 20 is 67,108,864 bytes, exactly 1024 blocks of kCopyBlock; the archive writer's block loop
// depends on this to write exactly kEntryBytes.
constexpr uint32_t kEntryBytes = 64u << 20;
constexpr size_t kCopyBlock = 64u << 10;
constexpr char kBigEntry[] = "data/big.bin";

// Lets unique_ptr close the FILE on every way out, including the exceptions that File_Open and
// Big_Archive throw.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Throws instead of returning null, so callers never test the handle.
FileHandle File_Open(const fs::path& path, const char* mode) {
    FileHandle file(std::fopen(path.c_str(), mode));
    if (file == nullptr) {
        throw std::runtime_error("cannot open " + path.string());
    }
    return file;
}

// The scratch folder lives as long as the process; removed at exit.
class Scratch {
public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "zerbavin-bench-XXXXXX").string();
        // mkdtemp creates the directory and rewrites the trailing XXXXXX in place, which is why it
        // gets the string's writable buffer.
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a scratch folder");
        }
        root_ = pattern;
    }
    ~Scratch() {
        // The error_code overload does not throw, so a failed clean-up at exit cannot end the
        // process from a destructor.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const fs::path& Root() const { return root_; }

private:
    fs::path root_;
};

Scratch& Scratch_Get() {
    // Built on first use and destroyed after main returns. The per-file statics call this function
    // inside their own initialisers, so this object finishes constructing before them and is
    // destroyed after them.
    static Scratch scratch;
    return scratch;
}

struct GridPoint {
    float x, y, z, u, v;
};

GridPoint Grid_Point(int column, int row) {
    // x runs from -2.5 to 2.5 and y from -5 to 5 in steps of 0.01, z is a bump at most 0.25 high,
    // and u and v run from 0 to 1. For example, column 250 and row 500 give x 0, y 0, z 0, u 0.5
    // and v 0.5.
    const float x = static_cast<float>(column) * 0.01f - 2.5f;
    const float y = static_cast<float>(row) * 0.01f - 5.0f;
    return {x, y, 0.25f * std::sin(x) * std::cos(y),
            static_cast<float>(column) / static_cast<float>(kGridColumns - 1),
            static_cast<float>(row) / static_cast<float>(kGridRows - 1)};
}

// Row-major, so the writers recover column as index % kGridColumns and row as index /
// kGridColumns.
int Grid_Index(int column, int row) { return row * kGridColumns + column; }

// Each cell's two triangles, as 0-based grid indices.
template <typename Visit>
void Grid_Triangles(Visit visit) {
    int n = 0;
    for (int row = 0; row + 1 < kGridRows; ++row) {
        for (int column = 0; column + 1 < kGridColumns; ++column) {
            // a and b lie on this row, c and d on the next. Both triangles share the a–d diagonal
            // and wind the same way, and n counts two per cell in row-major order. The first cell
            // gives (0, 1, 502) and (0, 502, 501).
            const int a = Grid_Index(column, row);
            const int b = Grid_Index(column + 1, row);
            const int c = Grid_Index(column, row + 1);
            const int d = Grid_Index(column + 1, row + 1);
            visit(n++, a, b, d);
            visit(n++, a, d, c);
        }
    }
}

// The mesh in the engine's model format; version 0.3 or 0.5 (with two texture lines).
fs::path Model_File_Write(const char* name, bool textured) {
    const fs::path path = Scratch_Get().Root() / name;
    FileHandle file = File_Open(path, "w");
    std::FILE* out = file.get();
    // The header is a version line and then the counts; in 0.5 a leading 2 comes first and is
    // followed by two texture paths.
    if (textured) {
        std::fprintf(out, "0.5\n2 %d %d\ntextures/skin.png\ntextures/lips.png\n", kGridPoints,
                     kGridTriangles);
    } else {
        std::fprintf(out, "0.3\n%d %d\n", kGridPoints, kGridTriangles);
    }
    for (int row = 0; row < kGridRows; ++row) {
        for (int column = 0; column < kGridColumns; ++column) {
            const GridPoint p = Grid_Point(column, row);
            // Each point line is its index followed by x, y and z.
            std::fprintf(out, "%d %f %f %f\n", Grid_Index(column, row), static_cast<double>(p.x),
                         static_cast<double>(p.y), static_cast<double>(p.z));
        }
    }
    Grid_Triangles([&](int n, int a, int b, int c) {
        const GridPoint pa = Grid_Point(a % kGridColumns, a / kGridColumns);
        const GridPoint pb = Grid_Point(b % kGridColumns, b / kGridColumns);
        const GridPoint pc = Grid_Point(c % kGridColumns, c / kGridColumns);
        if (textured) {
            // In 0.5, each triangle number is followed by two more fields: n & 1 alternates
            // between 0 and 1, and (n >> 8) & 3 cycles 0 to 3 every 256 triangles. For example, n
            // 300 gives 0 and 1.
            std::fprintf(out, "%d %d %d ", n, n & 1, (n >> 8) & 3);
        } else {
            std::fprintf(out, "%d ", n);
        }
        // Then come three point indices and a u, v pair for each corner, taken from the points
        // themselves.
        std::fprintf(out, "%d %d %d %f %f %f %f %f %f\n", a, b, c, static_cast<double>(pa.u),
                     static_cast<double>(pa.v), static_cast<double>(pb.u),
                     static_cast<double>(pb.v), static_cast<double>(pc.u),
                     static_cast<double>(pc.v));
    });
    return path;
}

// The same mesh as OBJ. Shared: one vt per point, as an OBJ exporter writes a
// mesh with per-point texture coordinates. Per corner: one vt per triangle
// corner, the same numbers the model file holds.
fs::path Obj_File_Write(const char* name, bool per_corner) {
    const fs::path path = Scratch_Get().Root() / name;
    FileHandle file = File_Open(path, "w");
    std::FILE* out = file.get();
    for (int row = 0; row < kGridRows; ++row) {
        for (int column = 0; column < kGridColumns; ++column) {
            const GridPoint p = Grid_Point(column, row);
            std::fprintf(out, "v %f %f %f\n", static_cast<double>(p.x), static_cast<double>(p.y),
                         static_cast<double>(p.z));
        }
    }
    if (per_corner) {
        // vt lines are written in triangle order, three per triangle, so triangle n uses vt 3n+1
        // to 3n+3; triangle 1 uses 4, 5 and 6.
        Grid_Triangles([&](int, int a, int b, int c) {
            for (const int corner : {a, b, c}) {
                const GridPoint p = Grid_Point(corner % kGridColumns, corner / kGridColumns);
                std::fprintf(out, "vt %f %f\n", static_cast<double>(p.u), static_cast<double>(p.v));
            }
        });
        Grid_Triangles([&](int n, int a, int b, int c) {
            // OBJ indices start at 1, hence a + 1.
            std::fprintf(out, "f %d/%d %d/%d %d/%d\n", a + 1, 3 * n + 1, b + 1, 3 * n + 2, c + 1,
                         3 * n + 3);
        });
    } else {
        // One vt per point, in the same order as the v lines, so each face corner uses the same
        // index for v and vt.
        for (int row = 0; row < kGridRows; ++row) {
            for (int column = 0; column < kGridColumns; ++column) {
                const GridPoint p = Grid_Point(column, row);
                std::fprintf(out, "vt %f %f\n", static_cast<double>(p.u), static_cast<double>(p.v));
            }
        }
        Grid_Triangles([&](int, int a, int b, int c) {
            std::fprintf(out, "f %d/%d %d/%d %d/%d\n", a + 1, a + 1, b + 1, b + 1, c + 1, c + 1);
        });
    }
    return path;
}

// Each file is written once, on first call; the BM_ functions call these as arguments before their
// timed loops start.
const fs::path& Model_V05() {
    static const fs::path path = Model_File_Write("grid_v05.dat", true);
    return path;
}
const fs::path& Model_V03() {
    static const fs::path path = Model_File_Write("grid_v03.dat", false);
    return path;
}
const fs::path& Obj_Shared() {
    static const fs::path path = Obj_File_Write("grid_shared.obj", false);
    return path;
}
const fs::path& Obj_Per_Corner() {
    static const fs::path path = Obj_File_Write("grid_corners.obj", true);
    return path;
}

// The loader hands texture lines to the window object; the scripted
// backend's decoder leaves every image empty, so each gets slot -1.
CKestruneWindow& Window_Get() {
    static CKestruneWindow window(10.0f, 125.0f, nullptr);
    return window;
}

void Model_Load_Run(benchmark::State& state, const fs::path& path) {
    // Builds the shared window before timing; the returned reference is not used.
    Window_Get();
    for (auto _ : state) {
        // A fresh model in each iteration, so allocating and freeing its arrays is part of the
        // time.
        CKestruneModel model;
        // A wrong triangle count also counts as failure, so a partial parse cannot report a fast
        // time.
        if (!model.File_Load(path.c_str()) || model.triangle_count != kGridTriangles) {
            state.SkipWithError("File_Load failed");
            break;
        }
        benchmark::DoNotOptimize(model.vertices.get());
    }
    // Items are triangles and bytes are file sizes, so the rates compare directly with the OBJ
    // runs over the same mesh.
    state.SetItemsProcessed(state.iterations() * kGridTriangles);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(path)));
}

void Obj_Load_Run(benchmark::State& state, const fs::path& path) {
    for (auto _ : state) {
        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> shapes;
        std::vector<tinyobj::material_t> materials;
        std::string warn;
        std::string err;
        if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, path.c_str()) ||
            shapes.empty() || shapes[0].mesh.indices.size() != 3u * kGridTriangles) {
            state.SkipWithError("LoadObj failed");
            break;
        }
        benchmark::DoNotOptimize(attrib.vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * kGridTriangles);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(path)));
}

void BM_Model_Load_V05(benchmark::State& state) { Model_Load_Run(state, Model_V05()); }
void BM_Model_Load_V03(benchmark::State& state) { Model_Load_Run(state, Model_V03()); }
void BM_TinyObj_Load_Shared(benchmark::State& state) { Obj_Load_Run(state, Obj_Shared()); }
void BM_TinyObj_Load_Per_Corner(benchmark::State& state) { Obj_Load_Run(state, Obj_Per_Corner()); }

// Points on a disc around the pivot, none on the axis, so every one turns.
void Turn_Points_Fill(Vertex* vertices, int32_t count) {
    for (int32_t n = 0; n < count; ++n) {
        // The radius runs from 1.0 to 5.8 (n % 97 reaches 96) and y cycles from 0 to 12. For
        // example, n 100 gives angle 0.1, radius 1.15 and y 9.
        const float angle = static_cast<float>(n) * 0.001f;
        const float radius = 1.0f + static_cast<float>(n % 97) * 0.05f;
        vertices[n].colour = Vector3(1.0f, 1.0f, 1.0f);
        vertices[n].position =
            Vector3(radius * std::cos(angle), static_cast<float>(n % 13), radius * std::sin(angle));
    }
}

// Vertices only: the turn itself, with Normals_Calculate running over no triangles.
void BM_Model_Rotate_Y(benchmark::State& state) {
    CKestruneModel model;
    model.Vertices_Resize(kTurnVertices);
    Turn_Points_Fill(model.vertices.get(), kTurnVertices);
    model.pivot = Vector3(0.1f, 0.0f, -0.2f);
    for (auto _ : state) {
        model.Model_Rotate_Y(1.0f);
        // ClobberMemory makes the vertex writes count as observable, so the turn cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTurnVertices);
}

// The yardstick: the same vertex records, one atan, sqrt, sin and cos each.
void BM_Plain_Turn_Loop(benchmark::State& state) {
    auto vertices = std::make_unique<Vertex[]>(kTurnVertices);
    Turn_Points_Fill(vertices.get(), kTurnVertices);
    const Vector3 pivot(0.1f, 0.0f, -0.2f);
    // One degree in radians.
    const float turn = 1.0f / 57.29578f;
    for (auto _ : state) {
        for (int32_t n = 0; n < kTurnVertices; ++n) {
            Vector3& p = vertices[n].position;
            const float dx = p.x - pivot.x;
            const float dz = p.z - pivot.z;
            // The distance from the pivot in the xz plane; a turn about Y leaves y alone.
            const float radius = std::sqrt(dx * dx + dz * dz);
            const float angle = std::atan(dz / dx) + turn;
            p.x = std::cos(angle) * radius + pivot.x;
            p.z = std::sin(angle) * radius + pivot.z;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTurnVertices);
}

// For information: a 1000 x 1000 grid, so the turn also recomputes ~2M normals.
void Grid_Model_Fill(CKestruneModel& model) {
    // 1000 × 1000 points give 999 × 999 cells, which is 2 × 999 × 999 = 1,996,002 triangles.
    constexpr int32_t kSide = 1000;
    model.Vertices_Resize(kSide * kSide);
    Turn_Points_Fill(model.vertices.get(), kSide * kSide);
    model.Triangles_Resize(2 * (kSide - 1) * (kSide - 1));
    int32_t n = 0;
    for (int32_t row = 0; row + 1 < kSide; ++row) {
        for (int32_t column = 0; column + 1 < kSide; ++column) {
            // a is the cell's first point, a + 1 its neighbour and a + kSide the point below it on
            // the next row; the cell is split along the same diagonal as in Grid_Triangles.
            const int32_t a = row * kSide + column;
            Triangle& first = model.triangles[n++];
            first.indices[0] = a;
            first.indices[1] = a + 1;
            first.indices[2] = a + kSide + 1;
            Triangle& second = model.triangles[n++];
            second.indices[0] = a;
            second.indices[1] = a + kSide + 1;
            second.indices[2] = a + kSide;
        }
    }
}

void BM_Model_Rotate_Y_With_Triangles(benchmark::State& state) {
    CKestruneModel model;
    Grid_Model_Fill(model);
    for (auto _ : state) {
        model.Model_Rotate_Y(1.0f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * model.vertex_count);
    state.counters["triangles"] = model.triangle_count;
}

// An archive holding a small entry and a 64 MiB one, made with the archive's
// own layout (plain header, shifted directory and data).
struct BigArchive {
    fs::path archive;
    // The byte position of the big entry's data: the header, then two directory entries, then the
    // 5 bytes of the small entry.
    uint32_t offset = 0;
};

const BigArchive& Big_Archive() {
    static const BigArchive made = [] {
        BigArchive result;
        result.archive = Scratch_Get().Root() / "big.pak";
        FileHandle file = File_Open(result.archive, "wb");
        const char* names[2] = {"data/small.txt", kBigEntry};
        const uint32_t sizes[2] = {5, kEntryBytes};
        uint8_t header[kPakHeaderSize] = {};
        header[12] = 2;
        std::fwrite(header, 1, sizeof header, file.get());
        // The data starts right after the directory, and the small entry comes first.
        uint32_t offset = kPakHeaderSize + 2 * kPakEntrySize;
        result.offset = offset + sizes[0];
        for (int i = 0; i < 2; ++i) {
            uint8_t entry[kPakEntrySize] = {};
            // The name is NUL-terminated and cut to kPakNameSize; the rest of the entry stays
            // zero.
            std::snprintf(reinterpret_cast<char*>(entry), kPakNameSize, "%s", names[i]);
            // The size goes in bytes 32 to 35 and the data offset in bytes 36 to 39, least
            // significant byte first; size 5 is written as 05 00 00 00.
            for (int b = 0; b < 4; ++b) {
                entry[32 + b] = static_cast<uint8_t>(sizes[i] >> (8 * b));
                entry[36 + b] = static_cast<uint8_t>(offset >> (8 * b));
            }
            // Every directory byte, padding included, is shifted by adding kPakKey, wrapping
            // around at 256.
            for (uint8_t& byte : entry) {
                byte = static_cast<uint8_t>(byte + kPakKey);
            }
            std::fwrite(entry, 1, sizeof entry, file.get());
            offset += sizes[i];
        }
        std::fwrite("hello", 1, 5, file.get());
        std::vector<uint8_t> block(kCopyBlock);
        uint32_t state = 12345u;
        // Fills 64 KiB blocks from a 32-bit linear congruential generator, keeping the top byte
        // each time. The seed is fixed, so the content repeats run to run, and 1024 blocks give
        // exactly kEntryBytes.
        for (uint32_t written = 0; written < kEntryBytes; written += kCopyBlock) {
            for (uint8_t& byte : block) {
                state = state * 1664525u + 1013904223u;
                byte = static_cast<uint8_t>(state >> 24);
            }
            std::fwrite(block.data(), 1, block.size(), file.get());
        }
        // One check after all writes is enough, because the stream's error flag stays set once any
        // write fails.
        if (std::ferror(file.get()) != 0) {
            throw std::runtime_error("cannot write the archive");
        }
        return result;
    }();
    return made;
}

void BM_Pak_Extract_64MiB(benchmark::State& state) {
    const BigArchive& big = Big_Archive();
    const fs::path output = Scratch_Get().Root() / "extracted.bin";
    for (auto _ : state) {
        CKestrunePak pak;
        // The directory is loaded again in each iteration, so the time covers parsing it as well
        // as extracting 64 MiB.
        if (!pak.Directory_Load(big.archive.c_str()) ||
            !pak.File_Extract_To(kBigEntry, output.c_str())) {
            state.SkipWithError("extraction failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kEntryBytes});
}

// The yardstick: the same bytes copied in 64 KiB blocks, without unshifting.
void BM_Plain_Copy_64MiB(benchmark::State& state) {
    const BigArchive& big = Big_Archive();
    const fs::path output = Scratch_Get().Root() / "copied.bin";
    std::vector<uint8_t> block(kCopyBlock);
    for (auto _ : state) {
        // Both files are opened in each iteration, as the archive is on the other side.
        FileHandle in = File_Open(big.archive, "rb");
        FileHandle out = File_Open(output, "wb");
        std::fseek(in.get(), static_cast<long>(big.offset), SEEK_SET);
        for (uint32_t left = kEntryBytes; left > 0;) {
            // Always a full block while kEntryBytes is a multiple of kCopyBlock; the minimum keeps
            // a short last block right if either changes.
            const size_t want = left < kCopyBlock ? left : kCopyBlock;
            if (std::fread(block.data(), 1, want, in.get()) != want ||
                std::fwrite(block.data(), 1, want, out.get()) != want) {
                state.SkipWithError("copy failed");
                break;
            }
            left -= static_cast<uint32_t>(want);
        }
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kEntryBytes});
}

}  // namespace

// Every benchmark uses wall time, so time spent waiting on file I/O or the clock is counted.
BENCHMARK(BM_Model_Load_V05)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Model_Load_V03)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TinyObj_Load_Shared)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TinyObj_Load_Per_Corner)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Model_Rotate_Y)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Plain_Turn_Loop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Model_Rotate_Y_With_Triangles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pak_Extract_64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Plain_Copy_64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // Makes the scratch folder, or throws, before any benchmark runs.
    Scratch_Get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

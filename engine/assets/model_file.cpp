// CKestruneModel's file format: loading, array resizing and face normals.
// A file is parsed completely into locals and checked against the format's
// limits before anything of the model (or the texture table) changes.
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/model.h"
#include "engine/assets/pak_extraction.h"
#include "engine/assets/text_scanner.h"
#include "engine/support/heap_array.h"
#include "engine/support/log.h"
#include "engine/window/window.h"

namespace {

constexpr char kModelArchive[] = "data/models.pak";
constexpr int32_t kMaxTextures = 5;
constexpr size_t kLineBuffer = 100;

struct ParsedModel {
    int32_t point_count = 0;     // as read, for the log
    int32_t triangle_count = 0;  // as read, for the log
    std::vector<std::string> texture_paths;
    std::unique_ptr<Vertex[]> vertices;
    std::unique_ptr<Triangle[]> triangles;  // `texture` holds the file's texture index here
    int32_t vertex_records = 0;
    int32_t triangle_records = 0;
};

// n numbers take at least 2n - 1 bytes (a digit each and a separator between),
// so counts beyond that are lies and must not size an allocation.
bool Counts_Fit(uint64_t numbers, size_t remaining) {
    return numbers == 0 || 2 * numbers - 1 <= remaining;
}

// One texture path: the next fgets-style piece that is not just a line end.
bool Texture_Line_Read(TextScanner& scanner, std::string& path) {
    for (;;) {
        if (!scanner.Line_Read(path, kLineBuffer)) {
            return false;
        }
        // A CR cut off from its LF by the buffer still belongs to the line end.
        if (path.back() == '\r' && scanner.Peek() == '\n') {
            scanner.Skip(1);
            path += '\n';
        }
        if (path == "\n" || path == "\r\n") {
            continue;
        }
        if (path.back() == '\n') {
            path.pop_back();
            if (!path.empty() && path.back() == '\r') {
                path.pop_back();
            }
        }
        return true;
    }
}

// Reads the file into `model`. A value that reads as a number but breaks the
// format's limits sets `refused_at` to the scanner's Remaining() before it,
// so the fault is reported on the value's own line.
bool Model_Parse(TextScanner& scanner, ParsedModel& model, size_t& refused_at) {
    float version = 0.0f;
    if (!scanner.Float_Read(version)) {
        return false;
    }
    const bool has_tex_coords = version >= 0.3f;
    const bool has_textures = version >= 0.4f;
    const bool has_group = version >= 0.5f;
    const auto refuse = [&refused_at](size_t at) {
        refused_at = at;
        return false;
    };

    int32_t texture_count = 0;
    const size_t texture_count_at = scanner.Remaining();
    if (has_textures && !scanner.Int_Read(texture_count)) {
        return false;
    }
    const size_t point_count_at = scanner.Remaining();
    if (!scanner.Int_Read(model.point_count)) {
        return false;
    }
    const size_t triangle_count_at = scanner.Remaining();
    if (!scanner.Int_Read(model.triangle_count)) {
        return false;
    }
    if (texture_count > kMaxTextures) {
        return refuse(texture_count_at);
    }
    texture_count = texture_count < 0 ? 0 : texture_count;
    for (int32_t t = 0; t < texture_count; ++t) {
        std::string path;
        if (!Texture_Line_Read(scanner, path)) {
            return false;
        }
        model.texture_paths.push_back(std::move(path));
    }

    model.vertex_records = model.point_count > 0 ? model.point_count : 0;
    model.triangle_records = model.triangle_count > 0 ? model.triangle_count : 0;
    const uint64_t per_triangle = 4u + (has_textures ? 1u : 0u) + (has_group ? 1u : 0u) +
                                  (has_tex_coords ? 6u : 0u);
    const uint64_t point_numbers = 4u * static_cast<uint64_t>(model.vertex_records);
    const uint64_t numbers =
        point_numbers + per_triangle * static_cast<uint64_t>(model.triangle_records);
    if (!Counts_Fit(point_numbers, scanner.Remaining())) {
        return refuse(point_count_at);
    }
    if (!Counts_Fit(numbers, scanner.Remaining())) {
        return refuse(triangle_count_at);
    }

    if (model.vertex_records > 0) {
        model.vertices = std::make_unique<Vertex[]>(static_cast<size_t>(model.vertex_records));
    }
    for (int32_t n = 0; n < model.vertex_records; ++n) {
        Vertex& vertex = model.vertices[n];
        vertex.colour = Vector3(1.0f, 1.0f, 1.0f);
        int32_t number = 0;
        if (!scanner.Int_Read(number) || !scanner.Float_Read(vertex.position.x) ||
            !scanner.Float_Read(vertex.position.y) || !scanner.Float_Read(vertex.position.z)) {
            return false;
        }
    }

    if (model.triangle_records > 0) {
        model.triangles =
            std::make_unique<Triangle[]>(static_cast<size_t>(model.triangle_records));
    }
    for (int32_t n = 0; n < model.triangle_records; ++n) {
        Triangle& triangle = model.triangles[n];
        triangle.tex_coords[0] = {0.0f, 1.0f};
        triangle.tex_coords[1] = {1.0f, 1.0f};
        triangle.tex_coords[2] = {0.0f, 0.0f};
        triangle.group = 0;
        triangle.texture = -1;
        int32_t number = 0;
        if (!scanner.Int_Read(number)) {
            return false;
        }
        if (has_textures) {
            int32_t texture = 0;
            const size_t texture_at = scanner.Remaining();
            if (!scanner.Int_Read(texture)) {
                return false;
            }
            if (texture >= texture_count) {
                return refuse(texture_at);
            }
            triangle.texture = texture < 0 ? -1 : texture;
        }
        if (has_group && !scanner.Int_Read(triangle.group)) {
            return false;
        }
        for (int32_t& index : triangle.indices) {
            const size_t index_at = scanner.Remaining();
            if (!scanner.Int_Read(index)) {
                return false;
            }
            if (index < 0 || index >= model.vertex_records) {
                return refuse(index_at);
            }
        }
        if (has_tex_coords) {
            for (TexCoord& corner : triangle.tex_coords) {
                if (!scanner.Float_Read(corner.u) || !scanner.Float_Read(corner.v)) {
                    return false;
                }
            }
        }
        triangle.transparency = 0.0f;
    }
    return true;
}

}  // namespace

bool CKestruneModel::File_Load(const char* path) {
    if (path == nullptr) {
        return false;
    }
    texture_failures.clear();
    CKestrunePakExtraction asset(kModelArchive, path);
    std::string text;
    ParsedModel parsed;
    bool read = Text_File_Read(asset.Path_Get(), text);
    if (read) {
        TextScanner scanner(text);
        size_t refused_at = 0;
        if (!Model_Parse(scanner, parsed, refused_at)) {
            // A refused value is named where it stands; else where reading stopped.
            const size_t stop = refused_at != 0 ? refused_at : scanner.Remaining();
            const size_t line = Text_Line_At(text, text.size() - stop);
            load_failure = "refused as malformed at line " + std::to_string(line);
            read = false;
        }
    } else {
        load_failure = asset.Problem_Describe("could not be read");
    }
    if (!read) {
        Log_Write(g_log_file, kLogFailure, true, "CKestruneModel::File_Load() :: failed [%s]", path);
        return false;
    }
    load_failure.clear();

    // Textures load only for a file that parsed, so a refused file adds none.
    // An image that does not load gets a plain stand-in: left at -1, its
    // triangles would draw with whatever texture is bound (the font's).
    std::vector<int32_t> slots;
    for (const std::string& texture_path : parsed.texture_paths) {
        int32_t slot = -1;
        if (g_current_window != nullptr) {
            slot = g_current_window->Texture_Load(texture_path.c_str(), -1);
            if (slot == -1) {
                const std::string reason = g_current_window->load_failure;
                bool made = false;
                slot = g_current_window->Texture_Stand_In(texture_path.c_str(), made);
                if (made) {
                    texture_failures.push_back({texture_path, reason});
                }
            }
        }
        slots.push_back(slot);
    }
    for (int32_t n = 0; n < parsed.triangle_records; ++n) {
        int32_t& texture = parsed.triangles[n].texture;
        texture = texture < 0 ? -1 : slots[static_cast<size_t>(texture)];
    }

    vertices = std::move(parsed.vertices);
    vertex_count = parsed.vertex_records;
    triangles = std::move(parsed.triangles);
    triangle_count = parsed.triangle_records;
    pivot = Vector3();
    Normals_Calculate();

    asset.Temporary_Delete();
    Log_Write(g_log_file, kLogSuccess, true,
              "CKestruneModel::File_Load() :: [%s][%i points][%i triangles]", path,
              parsed.point_count, parsed.triangle_count);
    return true;
}

void CKestruneModel::Normals_Calculate() {
    for (int32_t n = 0; n < triangle_count; ++n) {
        Triangle& triangle = triangles[n];
        bool inside = true;
        for (const int32_t index : triangle.indices) {
            inside = inside && index >= 0 && index < vertex_count;
        }
        if (!inside) {
            triangle.normal = Vector3();
            continue;
        }
        const Vector3& p0 = vertices[triangle.indices[0]].position;
        const Vector3& p1 = vertices[triangle.indices[1]].position;
        const Vector3& p2 = vertices[triangle.indices[2]].position;
        Vector3 normal = Cross(p1 - p0, p2 - p0);
        normal.Normalize();
        triangle.normal = normal;
    }
}

void CKestruneModel::Vertices_Resize(int32_t count) {
    Heap_Array_Resize(vertices, vertex_count, count);
}

void CKestruneModel::Triangles_Resize(int32_t count) {
    Heap_Array_Resize(triangles, triangle_count, count);
}

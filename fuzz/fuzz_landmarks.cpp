// The importer's landmarks file: any input is parsed both ways (coordinates
// and --indices). An accepted file must hold every landmark with finite values;
// written back in the file's own format it must read again to the same text;
// and the handles must find their points exactly when no two of them coincide.
// A refused file must say why, naming the file.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tools/import/landmarks.h"

namespace {

constexpr char kPath[] = "fuzz.lm";
// Source vertices the --indices mesh knows; every third one is used by no triangle.
constexpr int kSourceVertices = 100;

bool Finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Subnormal values keep too few bits for seven digits to come back unchanged.
bool Full_Precision(Vec3 p) {
    for (const double v : {p.x, p.y, p.z}) {
        if (v != 0.0 && !std::isnormal(v)) {
            return false;
        }
    }
    return true;
}

bool All_Present(const Landmarks& landmarks) {
    for (const bool present : landmarks.present) {
        if (!present) {
            return false;
        }
    }
    return landmarks.has_eye_left && landmarks.has_eye_right;
}

void Refusal_Check(bool parsed, const std::string& error) {
    if (!parsed) {
        FUZZ_CHECK(error.rfind(kPath, 0) == 0);
    }
}

// A mesh whose points are the handles themselves, in handle order.
HeadMesh Mesh_Of(const Landmarks& landmarks) {
    HeadMesh mesh;
    for (const Vec3& p : landmarks.handles) {
        mesh.points.push_back(p);
    }
    return mesh;
}

void Coordinates_Check(const Landmarks& landmarks) {
    for (const Vec3& p : landmarks.handles) {
        FUZZ_CHECK(Finite(p));
    }
    FUZZ_CHECK(Finite(landmarks.eye_left) && Finite(landmarks.eye_right));

    // Written out and read back: the same text again.
    bool precise = Full_Precision(landmarks.eye_left) && Full_Precision(landmarks.eye_right);
    for (const Vec3& p : landmarks.handles) {
        precise = precise && Full_Precision(p);
    }
    const HeadMesh mesh = Mesh_Of(landmarks);
    std::array<int, kHandleCount> own{};
    for (int h = 0; h < kHandleCount; ++h) {
        own[h] = h;
    }
    const std::string text = Landmarks_Format(mesh, own, landmarks.eye_left, landmarks.eye_right);
    Landmarks again;
    std::string error;
    FUZZ_CHECK(Landmarks_Parse(kPath, text, false, again, error));
    FUZZ_CHECK(!precise ||
               Landmarks_Format(Mesh_Of(again), own, again.eye_left, again.eye_right) == text);

    // Every handle lies on its own point; only handles at no distance from
    // each other must be refused as sharing one.
    bool apart = true;
    for (int i = 0; i < kHandleCount; ++i) {
        for (int j = i + 1; j < kHandleCount; ++j) {
            apart = apart && Length(landmarks.handles[i] - landmarks.handles[j]) > 0.0;
        }
    }
    std::array<int, kHandleCount> points{};
    const bool found = Handles_Find(kPath, mesh, landmarks, false, 0.0, points, error);
    FUZZ_CHECK(found == apart);
    if (found) {
        FUZZ_CHECK(points == own);
    } else {
        FUZZ_CHECK(error.rfind(kPath, 0) == 0);
    }
}

void Indices_Check(const Landmarks& landmarks) {
    HeadMesh mesh;
    mesh.points.resize(kSourceVertices);
    for (int v = 0; v < kSourceVertices; ++v) {
        mesh.point_of_source_vertex.push_back(v % 3 == 2 ? -1 : v);
    }
    bool usable = true;
    for (int i = 0; i < kHandleCount; ++i) {
        const long long v = landmarks.source_vertices[i];
        FUZZ_CHECK(v >= 0 && v <= std::numeric_limits<int>::max());
        usable = usable && v < kSourceVertices && v % 3 != 2;
        for (int j = 0; j < i; ++j) {
            usable = usable && landmarks.source_vertices[j] != v;
        }
    }
    std::array<int, kHandleCount> points{};
    std::string error;
    const bool found = Handles_Find(kPath, mesh, landmarks, true, 0.0, points, error);
    FUZZ_CHECK(found == usable);
    if (found) {
        for (int i = 0; i < kHandleCount; ++i) {
            FUZZ_CHECK(points[i] == landmarks.source_vertices[i]);
        }
    } else {
        FUZZ_CHECK(error.rfind(kPath, 0) == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    Landmarks landmarks;
    std::string error;
    const bool by_coordinates = Landmarks_Parse(kPath, text, false, landmarks, error);
    Refusal_Check(by_coordinates, error);
    if (by_coordinates) {
        FUZZ_CHECK(All_Present(landmarks));
        Coordinates_Check(landmarks);
    }

    error.clear();
    const bool by_index = Landmarks_Parse(kPath, text, true, landmarks, error);
    Refusal_Check(by_index, error);
    if (by_index) {
        FUZZ_CHECK(All_Present(landmarks));
        FUZZ_CHECK(Finite(landmarks.eye_left) && Finite(landmarks.eye_right));
        Indices_Check(landmarks);
    }
    return 0;
}

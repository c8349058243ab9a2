// Landmarks file reading and the choice of each handle's point.
#include "tools/import/landmarks.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

std::string Real_Text(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", v);
    return text;
}

std::string Point_Text(Vec3 p) {
    return "(" + Real_Text(p.x) + ", " + Real_Text(p.y) + ", " + Real_Text(p.z) + ")";
}

// Matches by exact text against each control vertex number, so "38" gives slot 2, while "038" or
// "38.0" give -1.
int Handle_Slot(const std::string& name) {
    for (int h = 0; h < kHandleCount; ++h) {
        if (name == std::to_string(kHandleVertices[h])) {
            return h;
        }
    }
    return -1;
}

// Reads exactly `count` numbers and nothing else from the rest of a line.
bool Numbers_Read(std::istringstream& line, double* values, int count) {
    // A value that fails to parse or is not finite stops the read at once, and any token left
    // after the last number, such as a fourth coordinate, rejects the line.
    for (int i = 0; i < count; ++i) {
        if (!(line >> values[i]) || !std::isfinite(values[i])) {
            return false;
        }
    }
    std::string extra;
    return !(line >> extra);
}

}  // namespace

bool Landmarks_Parse(const std::string& path, const std::string& text, bool by_index,
                     Landmarks& landmarks, std::string& error) {
    // Resetting first means presence flags from an earlier parse into the same struct cannot count
    // as duplicates or hide a missing landmark.
    landmarks = Landmarks{};
    std::istringstream lines(text);
    std::string raw;
    // Numbering counts every line read, including blank and comment-only ones, so each message
    // names the line as it stands in the file.
    for (int number = 1; std::getline(lines, raw); ++number) {
        // Everything from '#' onward is a comment, and a line left with no token is skipped.
        if (const size_t hash = raw.find('#'); hash != std::string::npos) {
            raw.erase(hash);
        }
        std::istringstream line(raw);
        // The classic locale keeps '.' as the decimal point whatever the user's locale is.
        line.imbue(std::locale::classic());
        std::string name;
        if (!(line >> name)) {
            continue;
        }
        const std::string where = path + ":" + std::to_string(number) + ": ";
        const int slot = Handle_Slot(name);
        const bool eye = name == "eye_left" || name == "eye_right";
        if (slot < 0 && !eye) {
            error = where + "unknown landmark '" + name + "' (expected a control vertex number " +
                    "42 43 38 83 10 58 16 63, eye_left or eye_right)";
            return false;
        }
        // The flag is only set once the line's values have parsed, so a rejected line never marks
        // its landmark as given.
        bool& present = slot >= 0 ? landmarks.present[slot]
                        : name == "eye_left" ? landmarks.has_eye_left : landmarks.has_eye_right;
        if (present) {
            error = where + "landmark " + name + " given twice";
            return false;
        }
        double v[3] = {};
        // `by_index` changes only the handle lines; eye lines always take three coordinates.
        if (slot >= 0 && by_index) {
            // The index must be whole, non-negative and fit in an int: "-1" and "12.5" fail, while
            // "1e3" reads as 1000.
            if (!Numbers_Read(line, v, 1) || v[0] < 0 || v[0] != std::floor(v[0]) ||
                v[0] > static_cast<double>(std::numeric_limits<int>::max())) {
                error = where + "landmark " + name + " needs one vertex index";
                return false;
            }
            landmarks.source_vertices[slot] = static_cast<long long>(v[0]);
        } else {
            if (!Numbers_Read(line, v, 3)) {
                error = where + "landmark " + name + " needs three coordinates x y z";
                return false;
            }
            const Vec3 p{v[0], v[1], v[2]};
            if (slot >= 0) {
                landmarks.handles[slot] = p;
            } else if (name == "eye_left") {
                landmarks.eye_left = p;
            } else {
                landmarks.eye_right = p;
            }
        }
        present = true;
    }
    // Every absent landmark goes into one message, handles in kHandleVertices order and then the
    // eyes, for example "missing landmarks: 10 eye_right".
    std::string missing;
    for (int h = 0; h < kHandleCount; ++h) {
        if (!landmarks.present[h]) {
            missing += " " + std::to_string(kHandleVertices[h]);
        }
    }
    if (!landmarks.has_eye_left) missing += " eye_left";
    if (!landmarks.has_eye_right) missing += " eye_right";
    if (!missing.empty()) {
        error = path + ": missing landmarks:" + missing;
        return false;
    }
    return true;
}

bool Landmarks_Read(const std::string& path, bool by_index, Landmarks& landmarks,
                    std::string& error) {
    // Binary mode keeps the bytes as they are, and a trailing '\r' on a line is just whitespace to
    // the later >> reads.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot open the landmarks file";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return Landmarks_Parse(path, text.str(), by_index, landmarks, error);
}

bool Handles_Find(const std::string& path, const HeadMesh& mesh, const Landmarks& landmarks,
                  bool by_index, double max_distance, std::array<int, kHandleCount>& points,
                  std::string& error) {
    // Handles are resolved in order, and each is compared with the earlier ones, so a clash names
    // the earlier handle first.
    for (int h = 0; h < kHandleCount; ++h) {
        const std::string handle = "handle " + std::to_string(kHandleVertices[h]);
        if (by_index) {
            const long long v = landmarks.source_vertices[h];
            const auto& table = mesh.point_of_source_vertex;
            // The parse guarantees that v is non-negative, and a negative table entry marks a
            // source vertex that no triangle uses.
            if (v >= static_cast<long long>(table.size()) || table[v] < 0) {
                error = path + ": " + handle + " names vertex " + std::to_string(v) +
                        (v < static_cast<long long>(table.size())
                             ? std::string(", which no triangle uses")
                             : ", but the model has " + std::to_string(table.size()) + " vertices");
                return false;
            }
            points[h] = table[v];
        } else {
            // Only a strictly smaller distance replaces the best, so a tie keeps the lowest point
            // number.
            double best = std::numeric_limits<double>::infinity();
            for (size_t p = 0; p < mesh.points.size(); ++p) {
                const double d = Length(mesh.points[p] - landmarks.handles[h]);
                if (d < best) {
                    best = d;
                    points[h] = static_cast<int>(p);
                }
            }
            // The negated test also fails on NaN, and it fails when the mesh has no points, since
            // best then stays infinite.
            if (!(best <= max_distance)) {
                error = path + ": " + handle + " at " + Point_Text(landmarks.handles[h]) + " is " +
                        Real_Text(best) + " from the nearest vertex (at most " +
                        Real_Text(max_distance) + " allowed)";
                return false;
            }
        }
        for (int other = 0; other < h; ++other) {
            if (points[other] == points[h]) {
                error = path + ": handles " + std::to_string(kHandleVertices[other]) + " and " +
                        std::to_string(kHandleVertices[h]) + " fall on the same vertex " +
                        Point_Text(mesh.points[points[h]]);
                return false;
            }
        }
    }
    return true;
}

// Writes the position of each handle's chosen point rather than the given landmark, in the
// coordinate form that Landmarks_Parse reads back without `by_index`.
std::string Landmarks_Format(const HeadMesh& mesh, const std::array<int, kHandleCount>& points,
                             Vec3 eye_left, Vec3 eye_right) {
    std::string out;
    auto line = [&out](const std::string& name, Vec3 p) {
        out += name + " " + Real_Text(p.x) + " " + Real_Text(p.y) + " " + Real_Text(p.z) + "\n";
    };
    // Handles are written in kHandleVertices order, then the two eyes, matching the order of the
    // missing-landmark message.
    for (int h = 0; h < kHandleCount; ++h) {
        line(std::to_string(kHandleVertices[h]), mesh.points[points[h]]);
    }
    line("eye_left", eye_left);
    line("eye_right", eye_right);
    return out;
}

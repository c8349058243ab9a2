#include "tools/common/model_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Fixed six decimals built from integers, so no locale can swap the point
// for a comma and negative zero never shows up as "-0.000000".
void Put_Real(std::string& out, double v) {
    long long micro = std::llround(v * 1e6);
    if (micro < 0) {
        out += '-';
        micro = -micro;
    }
    char digits[32];
    std::snprintf(digits, sizeof digits, "%lld.%06lld", micro / 1000000, micro % 1000000);
    out += digits;
}

}  // namespace

std::string Model_Format(const ModelData& model) {
    // Appended piece by piece: GCC 12 misreports -Wrestrict on chains of
    // std::string operator+.
    std::string out = "0.5\n";
    auto put_int = [&out](size_t value, char after) {
        out += std::to_string(value);
        out += after;
    };
    put_int(model.textures.size(), ' ');
    put_int(model.points.size(), ' ');
    put_int(model.triangles.size(), '\n');
    for (const std::string& t : model.textures) {
        out += t;
        out += '\n';
    }
    for (size_t i = 0; i < model.points.size(); ++i) {
        const ModelPoint& p = model.points[i];
        out += std::to_string(i);
        for (double v : {p.x, p.y, p.z}) {
            out += ' ';
            Put_Real(out, v);
        }
        out += '\n';
    }
    for (size_t i = 0; i < model.triangles.size(); ++i) {
        const ModelTriangle& t = model.triangles[i];
        out += std::to_string(i);
        for (int v : {t.texture, t.group, t.corners[0], t.corners[1], t.corners[2]}) {
            out += ' ';
            out += std::to_string(v);
        }
        for (double v : t.uv) {
            out += ' ';
            Put_Real(out, v);
        }
        out += '\n';
    }
    return out;
}

bool Text_Write(const std::string& path, const std::string& contents, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot open " + path;
        return false;
    }
    const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool Model_Write(const std::string& path, const ModelData& model, std::string& error) {
    return Text_Write(path, Model_Format(model), error);
}

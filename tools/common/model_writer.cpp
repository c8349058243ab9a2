#include "tools/common/model_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Values are written through a 64-bit count of millionths, so anything
// larger than this in size (or not a number at all) cannot be written.
constexpr double kRealMax = 1e12;

bool Real_Writable(double v) { return std::fabs(v) <= kRealMax; }  // false for NaN

// Numbers are put into a small buffer and appended whole: appending a
// character at a time costs more than the formatting for big models.
void Put_Integer(std::string& out, long long v) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
    out.append(digits, end);
}

// Fixed six decimals built from integers, so no locale can swap the point
// for a comma and negative zero never shows up as "-0.000000".
void Put_Real(std::string& out, double v) {
    long long micro = std::llround(v * 1e6);
    char text[32];
    char* at = text;
    if (micro < 0) {
        *at++ = '-';
        micro = -micro;
    }
    at = std::to_chars(at, text + 24, micro / 1000000).ptr;
    *at++ = '.';
    long long rest = micro % 1000000;
    for (int d = 5; d >= 0; --d, rest /= 10) {
        at[d] = static_cast<char>('0' + rest % 10);
    }
    out.append(text, at + 6);
}

std::string Real_Text(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// The first value that cannot be written, named for a message; empty if none.
std::string Unwritable_Find(const ModelData& model) {
    const std::string why = " cannot be written (not a finite number within 1e12)";
    for (size_t i = 0; i < model.points.size(); ++i) {
        const ModelPoint& p = model.points[i];
        for (double v : {p.x, p.y, p.z}) {
            if (!Real_Writable(v)) {
                return "point " + std::to_string(i) + ": coordinate " + Real_Text(v) + why;
            }
        }
    }
    for (size_t i = 0; i < model.triangles.size(); ++i) {
        for (double v : model.triangles[i].uv) {
            if (!Real_Writable(v)) {
                return "triangle " + std::to_string(i) + ": texture coordinate " + Real_Text(v) + why;
            }
        }
    }
    return "";
}

// Formats the file piece by piece, handing every `flush_bytes` or so to
// `flush`, so a huge model never needs its whole text in memory.
template <typename Flush>
bool Model_Emit(const ModelData& model, size_t flush_bytes, std::string& out, Flush flush) {
    // Appended piece by piece: GCC 12 misreports -Wrestrict on chains of
    // std::string operator+.
    out = "0.5\n";
    auto put_int = [&out](size_t value, char after) {
        Put_Integer(out, static_cast<long long>(value));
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
        Put_Integer(out, static_cast<long long>(i));
        for (double v : {p.x, p.y, p.z}) {
            out += ' ';
            Put_Real(out, v);
        }
        out += '\n';
        if (out.size() >= flush_bytes && !flush()) return false;
    }
    for (size_t i = 0; i < model.triangles.size(); ++i) {
        const ModelTriangle& t = model.triangles[i];
        Put_Integer(out, static_cast<long long>(i));
        for (int v : {t.texture, t.group, t.corners[0], t.corners[1], t.corners[2]}) {
            out += ' ';
            Put_Integer(out, v);
        }
        for (double v : t.uv) {
            out += ' ';
            Put_Real(out, v);
        }
        out += '\n';
        if (out.size() >= flush_bytes && !flush()) return false;
    }
    return flush();
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool Model_Format(const ModelData& model, std::string& text, std::string& error) {
    if (const std::string fault = Unwritable_Find(model); !fault.empty()) {
        error = fault;
        return false;
    }
    return Model_Emit(model, std::string::npos, text, [] { return true; });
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
    if (const std::string fault = Unwritable_Find(model); !fault.empty()) {
        error = path + ": " + fault;
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (file == nullptr) {
        error = "cannot open " + path;
        return false;
    }
    std::string chunk;
    chunk.reserve(1 << 20);
    const bool written = Model_Emit(model, (1 << 20) - 256, chunk, [&] {
        const bool put = std::fwrite(chunk.data(), 1, chunk.size(), file.get()) == chunk.size();
        chunk.clear();
        return put;
    });
    if (!written || std::fclose(file.release()) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

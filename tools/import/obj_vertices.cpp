// One pass over the file in large blocks, numbers by std::from_chars: a
// million lines take a fraction of Assimp's own reading time.
#include "tools/import/obj_vertices.h"

#include <charconv>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// One number from [at, end), after blanks; "nan" and "inf" are numbers here
// so that the caller can name them.
bool Number_Read(const char*& at, const char* end, double& value) {
    while (at < end && Blank(*at)) ++at;
    if (at < end && *at == '+') ++at;
    const auto [next, ec] = std::from_chars(at, end, value);
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: strtod says which (inf or 0).
        value = std::strtod(std::string(at, next).c_str(), nullptr);
    } else if (ec != std::errc()) {
        return false;
    }
    if (next < end && !Blank(*next)) {
        return false;
    }
    at = next;
    return true;
}

}  // namespace

bool Obj_Vertices_Read(const std::string& path, std::vector<ObjVertex>& vertices,
                       std::string& error) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (file == nullptr) {
        error = path + ": cannot read the file";
        return false;
    }
    vertices.clear();
    // Read in blocks; a line cut by a block's end is carried into the next.
    std::string block;
    int line = 1;
    size_t got = 1;
    while (got > 0) {
        const size_t carried = block.size();
        block.resize(carried + (1 << 20));
        got = std::fread(block.data() + carried, 1, block.size() - carried, file.get());
        block.resize(carried + got);
        const char* at = block.data();
        const char* const end = at + block.size();
        for (;; ++line) {
            const char* line_end = static_cast<const char*>(std::memchr(at, '\n', end - at));
            if (line_end == nullptr) {
                if (got > 0) break;  // the rest comes with the next block
                line_end = end;
                if (at == end) break;
            }
            if (line_end - at >= 2 && at[0] == 'v' && Blank(at[1])) {
                const char* p = at + 2;
                ObjVertex v;
                v.line = line;
                if (!Number_Read(p, line_end, v.position.x) ||
                    !Number_Read(p, line_end, v.position.y) ||
                    !Number_Read(p, line_end, v.position.z)) {
                    error = path + ":" + std::to_string(line) + ": vertex " +
                            std::to_string(vertices.size()) + " needs three numbers x y z";
                    return false;
                }
                vertices.push_back(v);
            }
            at = line_end == end ? end : line_end + 1;
        }
        block.erase(0, static_cast<size_t>(at - block.data()));
    }
    if (std::ferror(file.get()) != 0) {
        error = path + ": cannot read the file";
        return false;
    }
    return true;
}

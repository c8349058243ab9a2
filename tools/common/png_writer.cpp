/*
 * Encodes an RGBA image as a PNG file. The size is checked first; then each row is filtered with
 * whichever predictor gives the smallest residual cost, and zlib's compress2 deflates the result.
 * The compressed data is wrapped as an 8-byte signature followed by IHDR, IDAT and IEND chunks.
 * Each chunk has a big-endian length and a CRC, and the finished bytes go to Text_Write. Nothing
 * in the output depends on time or state, so equal pixels and level give equal files.
 */
#include "tools/common/png_writer.h"

#include <zlib.h>

#include <array>
#include <cstdlib>

#include "tools/common/model_writer.h"

namespace {

// PNG integers are big-endian, so the most significant byte goes first.
void Put_U32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// The CRC covers the 4-byte type and the data but not the length, which is why type_at is recorded
// after the length is written; `type` must have at least 4 characters.
void Put_Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Put_U32(out, static_cast<uint32_t>(data.size()));
    const size_t type_at = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, &out[type_at], static_cast<uInt>(out.size() - type_at));
    Put_U32(out, static_cast<uint32_t>(crc));
}

// Predicts from the neighbour closest to a + b - c, with ties going to a, then b. For example,
// a=10, b=20 and c=15 give p=15, pa=5, pb=5 and pc=0, so c is chosen.
int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Per row, the filter with the smallest sum of absolute residuals (the usual
// heuristic); being a pure function of the pixels keeps the output stable.
std::vector<uint8_t> Filter_Rows(const RgbaImage& image) {
    // Predictors compare each byte with the same channel of the pixel to its left (i - 4) and of
    // the row above.
    const size_t stride = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> out;
    out.reserve((stride + 1) * image.height);
    std::vector<uint8_t> zero(stride, 0);
    std::array<std::vector<uint8_t>, 5> candidates;
    for (auto& c : candidates) c.resize(stride);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = &image.pixels[y * stride];
        // The top row predicts from an all-zero row above.
        const uint8_t* up = y > 0 ? &image.pixels[(y - 1) * stride] : zero.data();
        for (size_t i = 0; i < stride; ++i) {
            const int a = i >= 4 ? row[i - 4] : 0;
            const int b = up[i];
            const int c = i >= 4 ? up[i - 4] : 0;
            const int x = row[i];
            candidates[0][i] = static_cast<uint8_t>(x);
            candidates[1][i] = static_cast<uint8_t>(x - a);
            candidates[2][i] = static_cast<uint8_t>(x - b);
            // The average is taken in int, so a + b cannot wrap before halving.
            candidates[3][i] = static_cast<uint8_t>(x - (a + b) / 2);
            candidates[4][i] = static_cast<uint8_t>(x - Paeth(a, b, c));
        }
        size_t best = 0;
        long best_cost = -1;
        for (size_t f = 0; f < candidates.size(); ++f) {
            long cost = 0;
            // Bytes are read as signed residuals, so 250 costs 6 and small errors in either
            // direction count as small.
            for (uint8_t v : candidates[f]) cost += v < 128 ? v : 256 - v;
            // Ties keep the lower-numbered filter, which keeps the choice deterministic.
            if (best_cost < 0 || cost < best_cost) {
                best_cost = cost;
                best = f;
            }
        }
        // Each filtered row is preceded by its filter-type byte, as PNG requires.
        out.push_back(static_cast<uint8_t>(best));
        out.insert(out.end(), candidates[best].begin(), candidates[best].end());
    }
    return out;
}

}  // namespace

bool Png_Write(const std::string& path, const RgbaImage& image, std::string& error, int level) {
    // The pixel buffer must hold exactly width × height × 4 bytes, or the row reads would run past
    // it.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
        error = "bad image size";
        return false;
    }
    const std::vector<uint8_t> raw = Filter_Rows(image);
    // compressBound gives the worst-case size, so one compress2 call always has room; the buffer
    // is then shrunk to the actual size.
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), level) !=
        Z_OK) {
        error = "zlib failed";
        return false;
    }
    packed.resize(packed_size);

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Put_U32(header, static_cast<uint32_t>(image.width));
    Put_U32(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive, no interlace
    Put_Chunk(file, "IHDR", header);
    Put_Chunk(file, "IDAT", packed);
    Put_Chunk(file, "IEND", {});

    // Text_Write writes in binary mode, so the bytes reach the file unaltered.
    return Text_Write(path, std::string(file.begin(), file.end()), error);
}

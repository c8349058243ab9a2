// The desktop icon: the face seen from the front, shaded straight from the
// head surface like the face texture, with the background left transparent.
// Each pixel averages 4x4 rays so the outline is smooth at icon size.
#include <cstdio>
#include <string>

#include "tools/common/png_writer.h"
#include "tools/gen_face/head_shape.h"

namespace {

constexpr int kSize = 128;
constexpr int kRays = 4;  // per side of a pixel
// The square of the x/y plane the icon shows: the face with a small margin.
constexpr double kLeft = -9.5, kTop = 10.5, kSpan = 20.0;

RgbaImage Paint_Icon() {
    RgbaImage image(kSize, kSize);
    for (int row = 0; row < kSize; ++row)
        for (int col = 0; col < kSize; ++col) {
            Vec3 sum = {0.0, 0.0, 0.0};
            int hits = 0;
            for (int i = 0; i < kRays * kRays; ++i) {
                const double x = kLeft + kSpan * (col + (i % kRays + 0.5) / kRays) / kSize;
                const double y = kTop - kSpan * (row + (i / kRays + 0.5) / kRays) / kSize;
                Vec3 hit;
                if (head::Front_Hit(x, y, hit)) {
                    sum = sum + head::Shade(hit);
                    ++hits;
                }
            }
            uint8_t* px = image.at(col, row);
            if (hits > 0) {
                // Covered rays give the colour, their share the opacity.
                px[0] = To_Byte(sum.x / hits);
                px[1] = To_Byte(sum.y / hits);
                px[2] = To_Byte(sum.z / hits);
                px[3] = To_Byte(static_cast<double>(hits) / (kRays * kRays));
            }
        }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argc > 0 ? argv[0] : "gen_icon");
        return 2;
    }
    std::string error;
    if (!Png_Write(argv[1], Paint_Icon(), error)) {
        std::fprintf(stderr, "gen_icon: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

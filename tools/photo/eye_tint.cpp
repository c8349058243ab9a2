/*
 * Reads the shipped eye texture's iris band and recolours it. Iris_Weight turns a row's angle into
 * a smooth 0..1 band weight. Eye_Iris_Colour averages only rows whose weight is at least 0.99.
 * Eye_Tint uses that mean's luma so each pixel keeps its brightness relative to the band while
 * taking the new colour. It blends by band weight and leaves near-white highlight pixels as they
 * are.
 */
#include "tools/photo/eye_tint.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPupilDegrees = 11.5;
constexpr double kIrisDegrees = 32.0;

// Smoothstep: 0 at or below e0, 1 at or above e1, and 0.5 halfway between.
double Smooth(double e0, double e1, double v) {
    const double t = std::clamp((v - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// How much of row `y` is iris: 0 in the pupil and the white, 1 between.
double Iris_Weight(int y, int height) {
    // The angle at the row's centre; with height 256, row 0 is at 180 * 0.5 / 256 ≈ 0.35 degrees.
    const double degrees = 180.0 * (y + 0.5) / height;
    return Smooth(kPupilDegrees - 1.0, kPupilDegrees + 0.6, degrees) *
           (1.0 - Smooth(kIrisDegrees - 0.6, kIrisDegrees + 1.2, degrees));
}

double Luma(const uint8_t* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; }

}  // namespace

std::array<uint8_t, 3> Eye_Iris_Colour(const RgbaView& eye) {
    double sum[3] = {}, count = 0.0;
    for (int y = 0; y < eye.height; ++y) {
        if (Iris_Weight(y, eye.height) < 0.99) continue;
        for (int x = 0; x < eye.width; ++x) {
            const uint8_t* p = eye.pixels + (static_cast<size_t>(y) * eye.width + x) * 4;
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
            count += 1.0;
        }
    }
    std::array<uint8_t, 3> out{};
    if (count > 0.0)
        for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(std::lround(sum[c] / count));
    return out;
}

void Eye_Tint(std::array<uint8_t, 3> iris, RgbaPixels& eye) {
    const RgbaView view = {eye.pixels.data(), eye.width, eye.height};
    const std::array<uint8_t, 3> mean = Eye_Iris_Colour(view);
    // The floor of 1 avoids dividing by zero when the band is black.
    const double mean_luma = std::max(1.0, 0.299 * mean[0] + 0.587 * mean[1] + 0.114 * mean[2]);
    for (int y = 0; y < eye.height; ++y) {
        const double weight = Iris_Weight(y, eye.height);
        if (weight <= 0.0) continue;
        for (int x = 0; x < eye.width; ++x) {
            uint8_t* p = &eye.pixels[(static_cast<size_t>(y) * eye.width + x) * 4];
            // The highlight is near white and stays so.
            const double white = Smooth(200.0, 240.0, std::min({p[0], p[1], p[2]}));
            // A pixel 20% brighter than the band's mean becomes the iris colour times 1.2, clamped
            // to 255.
            const double shade = Luma(p) / mean_luma;
            const double a = weight * (1.0 - white);
            for (int c = 0; c < 3; ++c) {
                const double tinted = std::clamp(iris[c] * shade, 0.0, 255.0);
                p[c] = static_cast<uint8_t>(std::lround(p[c] + (tinted - p[c]) * a));
            }
        }
    }
}

// Builds the eyeball: a sphere of radius kRadius centred at the origin whose
// pupil looks along +z, plus its painted texture. The program turns each eye
// by about 180 degrees, so it ends up looking along -z, towards the camera.
// The sphere's poles sit on the gaze axis so the pupil and iris edges fall
// exactly on vertex rings.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/model_writer.h"
#include "tools/common/output_dir.h"
#include "tools/common/png_writer.h"
#include "tools/common/vec.h"

namespace {

constexpr double kRadius = 1.2;
constexpr double kPupilDeg = 11.5;
constexpr double kIrisDeg = 32.0;
constexpr int kSegments = 28;
// Ring angles from the gaze axis; the pupil and iris edges are rings.
const std::vector<double> kRingsDeg = {0,  5,  kPupilDeg, 17, 23,  28,  kIrisDeg, 38,  46,
                                       58, 72, 88,        105, 122, 140, 160,      180};
constexpr int kTextureSize = 256;
const char* const kTexturePath = "data/textures/eye.png";

Vec3 Direction(double theta_deg, double phi_rad) {
    const double th = theta_deg * kPi / 180.0;
    return {std::sin(th) * std::cos(phi_rad), std::sin(th) * std::sin(phi_rad), std::cos(th)};
}

ModelData Build_Mesh() {
    ModelData model;
    model.textures.push_back(kTexturePath);
    const int rings = static_cast<int>(kRingsDeg.size());
    // Vertex 0 is the pupil pole, then one ring of kSegments per inner angle, then the back pole.
    model.points.push_back({0.0, 0.0, kRadius});
    for (int r = 1; r < rings - 1; ++r)
        for (int s = 0; s < kSegments; ++s) {
            const Vec3 d = Direction(kRingsDeg[r], 2.0 * kPi * s / kSegments) * kRadius;
            model.points.push_back({d.x, d.y, d.z});
        }
    model.points.push_back({0.0, 0.0, -kRadius});
    const int back = static_cast<int>(model.points.size()) - 1;

    auto ring_vertex = [&](int r, int s) {
        if (r == 0) return 0;
        if (r == rings - 1) return back;
        return 1 + (r - 1) * kSegments + s % kSegments;
    };
    auto corner_t = [&](int r) { return 1.0 - kRingsDeg[r] / 180.0; };
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            const double s0 = static_cast<double>(s) / kSegments;
            const double s1 = static_cast<double>(s + 1) / kSegments;
            const double sm = 0.5 * (s0 + s1);
            const int a = ring_vertex(r, s), b = ring_vertex(r, s + 1);
            const int c = ring_vertex(r + 1, s), d = ring_vertex(r + 1, s + 1);
            const double ta = corner_t(r), tc = corner_t(r + 1);
            if (r == 0) {
                model.triangles.push_back({0, 0, {a, c, d}, {sm, ta, s0, tc, s1, tc}});
            } else if (r + 1 == rings - 1) {
                model.triangles.push_back({0, 0, {a, c, b}, {s0, ta, sm, tc, s1, ta}});
            } else {
                model.triangles.push_back({0, 0, {a, c, d}, {s0, ta, s0, tc, s1, tc}});
                model.triangles.push_back({0, 0, {a, d, b}, {s0, ta, s1, tc, s1, ta}});
            }
        }
    return model;
}

// Colour of the eyeball surface in direction `theta` (degrees from the gaze
// axis) / `phi` (radians about it).
Vec3 Eye_Colour(double theta, double phi) {
    const Vec3 dir = Direction(theta, phi);
    const Vec3 sclera = {0.95, 0.93, 0.90};
    Vec3 colour = sclera;

    // Fine red veins creeping in from the back, faint near the iris.
    const double vein_field = Fractal_Noise(dir * 5.0, 11u, 4);
    const double vein = 1.0 - Smoothstep(0.004, 0.018, std::fabs(vein_field - 0.5));
    colour = Lerp(colour, {0.80, 0.38, 0.38}, vein * 0.45 * Smoothstep(40.0, 95.0, theta));
    colour = Lerp(colour, {0.93, 0.84, 0.80}, 0.35 * Smoothstep(60.0, 120.0, theta));

    if (theta < kIrisDeg + 1.5) {
        // Radial fibres: noise stretched along the angle from the pupil.
        const Vec3 fibre_at = {std::cos(phi) * 3.0, std::sin(phi) * 3.0, theta * 0.08};
        const double fibre = Fractal_Noise(Vec3{fibre_at.x * 6.0, fibre_at.y * 6.0, fibre_at.z}, 23u, 3);
        const double radial = (theta - kPupilDeg) / (kIrisDeg - kPupilDeg);
        Vec3 iris = Lerp({0.20, 0.42, 0.55}, {0.42, 0.62, 0.70}, fibre);
        iris = Lerp(iris, {0.55, 0.42, 0.20}, (1.0 - Smoothstep(0.0, 0.35, radial)) * 0.75);
        iris = iris * (0.55 + 0.45 * Smoothstep(1.0, 0.72, radial));  // limbal ring
        colour = Lerp(iris, colour, Smoothstep(kIrisDeg - 0.6, kIrisDeg + 1.2, theta));
    }
    colour = Lerp({0.02, 0.02, 0.03}, colour, Smoothstep(kPupilDeg - 1.0, kPupilDeg + 0.6, theta));

    // Baked shading: the upper lid's shadow and a darker rim away from the front.
    const double lid_shadow = 1.0 - 0.28 * Smoothstep(0.15, 0.8, dir.y);
    const double rim = 0.72 + 0.28 * Smoothstep(95.0, 20.0, theta);
    colour = colour * (lid_shadow * rim);

    // Painted highlight up and towards the viewer's left once the eye is turned.
    const Vec3 light = Normalize({-0.32, 0.38, 1.0});
    const double spot = std::acos(std::clamp(Dot(dir, light), -1.0, 1.0)) * 180.0 / kPi;
    colour = Lerp(colour, {1.0, 1.0, 1.0}, 0.95 * Smoothstep(4.2, 2.4, spot));
    colour = Lerp(colour, {1.0, 1.0, 1.0}, 0.12 * Smoothstep(12.0, 3.0, spot));
    return colour;
}

RgbaImage Paint_Texture() {
    RgbaImage image(kTextureSize, kTextureSize);
    for (int y = 0; y < kTextureSize; ++y)
        for (int x = 0; x < kTextureSize; ++x) {
            // Row y from the top holds t = 1 - (y + 0.5) / size, i.e. theta grows downwards.
            const double theta = 180.0 * (y + 0.5) / kTextureSize;
            const double phi = 2.0 * kPi * (x + 0.5) / kTextureSize;
            const Vec3 c = Eye_Colour(theta, phi);
            uint8_t* px = image.at(x, y);
            px[0] = To_Byte(c.x);
            px[1] = To_Byte(c.y);
            px[2] = To_Byte(c.z);
            px[3] = 255;
        }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    std::string root;
    if (!Output_Dirs_Prepare(argc, argv, root)) return 2;
    std::string error;
    if (!Model_Write(root + "/models/eye.dat", Build_Mesh(), error) ||
        !Png_Write(root + "/textures/eye.png", Paint_Texture(), error)) {
        std::fprintf(stderr, "gen_eye: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

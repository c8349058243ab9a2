// Small maths kit for the asset generators: 3-vectors, blending helpers and
// a hash-based value noise (no global RNG state, so results never depend on
// evaluation order).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

struct Vec3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

inline constexpr double kPi = 3.14159265358979323846;

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(double s, Vec3 a) { return a * s; }
inline Vec3 Mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
// A zero vector yields the unit +z axis instead of dividing by zero.
inline Vec3 Normalize(Vec3 a) {
    const double l = Length(a);
    return l > 0.0 ? a * (1.0 / l) : Vec3{0.0, 0.0, 1.0};
}
// t is not clamped, so values outside [0, 1] extrapolate.
inline Vec3 Lerp(Vec3 a, Vec3 b, double t) { return a + (b - a) * t; }

inline double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
inline double Smoothstep(double e0, double e1, double v) {
    // The input is mapped to [0, 1] and eased with 3t² - 2t³, so the curve is flat at both edges;
    // halfway, t = 0.5 gives 0.5.
    const double t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3.0 - 2.0 * t);
}

// Hash of an integer lattice point to [0, 1).
inline double Lattice_Hash(int32_t x, int32_t y, int32_t z, uint32_t seed) {
    // Multiplies, rotations and xor-shifts on unsigned 32-bit values, where wraparound is defined,
    // spread each coordinate and the seed across all bits.
    uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h = (h << 17) | (h >> 15);
    h ^= static_cast<uint32_t>(z) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // The top 24 bits are divided by 2^24, so the largest result is 16777215/16777216 and 1.0 is
    // never reached.
    return static_cast<double>(h >> 8) / 16777216.0;
}

// Smooth value noise in [0, 1).
inline double Value_Noise(Vec3 p, uint32_t seed) {
    // floor rather than truncation puts negative points in the cell below: -0.5 lies in cell -1
    // with fraction 0.5.
    const double fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    const auto ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy),
               iz = static_cast<int32_t>(fz);
    // Eased fractions make the blend weights flat at lattice points, hiding the grid.
    const double tx = Smoothstep(0.0, 1.0, p.x - fx), ty = Smoothstep(0.0, 1.0, p.y - fy),
                 tz = Smoothstep(0.0, 1.0, p.z - fz);
    double c[2][2][2];
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            for (int d = 0; d < 2; ++d) c[a][b][d] = Lattice_Hash(ix + a, iy + b, iz + d, seed);
    auto mix = [](double u, double v, double t) { return u + (v - u) * t; };
    // Trilinear blend: along x first, then y, then z.
    const double x00 = mix(c[0][0][0], c[1][0][0], tx), x10 = mix(c[0][1][0], c[1][1][0], tx);
    const double x01 = mix(c[0][0][1], c[1][0][1], tx), x11 = mix(c[0][1][1], c[1][1][1], tx);
    return mix(mix(x00, x10, ty), mix(x01, x11, ty), tz);
}

// A few octaves of value noise, roughly in [0, 1).
inline double Fractal_Noise(Vec3 p, uint32_t seed, int octaves) {
    // Amplitudes halve each octave; dividing by their sum (0.875 for three octaves) makes the
    // result a weighted average of values in [0, 1).
    double sum = 0.0, amplitude = 0.5, norm = 0.0;
    for (int i = 0; i < octaves; ++i) {
        // Each octave uses a different seed, so octaves do not repeat one lattice.
        sum += amplitude * Value_Noise(p, seed + static_cast<uint32_t>(i));
        norm += amplitude;
        amplitude *= 0.5;
        // The frequency grows by 2.03, not exactly 2, per octave.
        p = p * 2.03;
    }
    return sum / norm;
}

// Clamped and rounded to nearest: 0.5 gives 127.5, which rounds to 128.
inline uint8_t To_Byte(double v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0)); }

// Vector3 and Vector2: the plain float value types of the engine.
#pragma once

#include <cmath>

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vector3() = default;
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    Vector3 operator+(Vector3 other) const { return {x + other.x, y + other.y, z + other.z}; }
    Vector3 operator-(Vector3 other) const { return {x - other.x, y - other.y, z - other.z}; }

    // Inline, as the turns call it once per vertex.
    float Length() const {
        const float sum = x * x + y * y + z * z;
        return std::sqrt(sum);
    }
    // Leaves a zero (or not-a-number) vector unchanged.
    void Normalize();
};

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    void Set(float x_, float y_) {
        x = x_;
        y = y_;
    }
};

Vector3 Cross(const Vector3& a, const Vector3& b);

inline constexpr float kDegreesPerRadian = 57.29578f;

// Direction from a to b in the x-y plane, in degrees from +x towards +y, 0..360.
// Inline, as the turns call it once per vertex.
inline float Planar_Angle(const Vector3& a, const Vector3& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const bool upward = a.y <= b.y;
    if (std::fabs(dx) == 0.0f) {
        return upward ? 90.0f : 270.0f;
    }
    const float t = std::fabs(dy) / std::fabs(dx);
    const float d = std::atan(t) * kDegreesPerRadian;
    if (b.x > a.x) {
        return upward ? d : 360.0f - d;
    }
    return upward ? 180.0f - d : 180.0f + d;
}

// Vector3 and Vector2: the plain float value types of the engine.
#pragma once

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vector3() = default;
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    Vector3 operator+(Vector3 other) const { return {x + other.x, y + other.y, z + other.z}; }
    Vector3 operator-(Vector3 other) const { return {x - other.x, y - other.y, z - other.z}; }

    float Length() const;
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
// Direction from a to b in the x-y plane, in degrees from +x towards +y, 0..360.
float Planar_Angle(const Vector3& a, const Vector3& b);

inline constexpr float kDegreesPerRadian = 57.29578f;

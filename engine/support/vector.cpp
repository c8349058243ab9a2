#include "engine/support/vector.h"

#include <cmath>

float Vector3::Length() const {
    const float sum = x * x + y * y + z * z;
    return std::sqrt(sum);
}

void Vector3::Normalize() {
    const float length = Length();
    if (length > 0.0f) {
        x /= length;
        y /= length;
        z /= length;
    }
}

Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Planar_Angle(const Vector3& a, const Vector3& b) {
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

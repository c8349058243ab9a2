/*
 * Vector3 normalisation, which leaves zero-length vectors as they are, and the cross product of
 * two vectors.
 */
#include "engine/support/vector.h"

#include <cmath>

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

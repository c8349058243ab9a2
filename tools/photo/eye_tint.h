// The shipped eye texture's iris, recoloured. The eyeball's texture runs from
// the pupil pole along its rows: row y shows the angle 180 (y + 0.5) / height
// degrees from the gaze axis; the pupil ends at 11.5 and the iris at 32.
#pragma once

#include <array>
#include <cstdint>

#include "tools/photo/face_map.h"

// Recolours the iris band of `eye` to `iris`, keeping its light and dark
// fibres, the limbal ring and the painted highlight.
void Eye_Tint(std::array<uint8_t, 3> iris, RgbaPixels& eye);

// Mean colour of the shipped iris band.
std::array<uint8_t, 3> Eye_Iris_Colour(const RgbaView& eye);

// The --points file: the five points of a face by hand, one per line,
//   eye_left X Y / eye_right X Y / nose X Y / mouth_left X Y / mouth_right X Y
// in the photo's pixel coordinates (x to the right, y down, from the top-left
// pixel). Left and right are as seen in the photo; the two of a pair may come
// in either order. Blank lines and lines starting with '#' are skipped.
#pragma once

#include <string>

#include "tools/photo/face_map.h"

bool Points_Read(const std::string& path, FaceFivePoints& points, std::string& why);

// Reads a photo (JPEG, PNG, BMP, GIF) into RGBA, scaling a huge one down.
#pragma once

#include <string>

#include "tools/photo/face_map.h"

// Longest side a photo keeps; larger ones are scaled down on reading. Faces
// big enough to detect stay far sharper than the face texture needs.
inline constexpr int kPhotoMaxSide = 1600;

// `scale` is the photo's size over the returned image's (1 when not scaled).
// False with the reason in `why` ("PATH: not an image (...)" and the like).
bool Photo_Read(const std::string& path, RgbaPixels& image, double& scale, std::string& why);

// Reads a shipped texture as it is.
bool Png_Read(const std::string& path, RgbaPixels& image, std::string& why);

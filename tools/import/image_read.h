// Image files for the head's textures, decoded and fitted to the toy's
// largest texture side. PNG and JPEG are decoded a row at a time and shrunk
// on the way (JPEG also by the decoder's own 1/2 to 1/8 scaling), so even a
// 16384 x 16384 image takes a few tens of megabytes; other formats go
// through the platform's decoder whole.
#pragma once

#include <string>

#include "tools/common/png_writer.h"

// The largest side the toy's textures may have.
inline constexpr int kTextureSideMax = 2048;

// Decodes the image at `path` into `image` (RGBA, rows from the top), scaled
// down by area averaging when a side exceeds `side_max`; `width` and `height`
// receive the file's own size. False with a message naming `source` when it
// cannot be read.
bool Image_Read_Fitted(const std::string& path, const std::string& source, int side_max,
                       RgbaImage& image, int& width, int& height, std::string& error);

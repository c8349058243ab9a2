// A texture for the parts of a head that have none. The program draws
// without lighting, so the shading a lit head would show is painted into
// the image: light from the viewer's upper left on the smoothed surface
// normals, darker in hollows (eye sockets, nostrils, the mouth's corners).
// The texture coordinates unwrap the head around its vertical axis with the
// face in the middle of the image.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tools/common/png_writer.h"
#include "tools/import/head_mesh.h"
#include "tools/import/placement.h"

inline constexpr std::array<uint8_t, 3> kSkinDefault = {0xD9, 0xA0, 0x7E};
inline constexpr int kSkinTextureSide = 1024;

// "#RRGGBB" (the '#' may be left out); false for anything else.
bool Skin_Colour_Parse(const std::string& text, std::array<uint8_t, 3>& colour);

// Gives every triangle without an image (image -1) texture coordinates on
// `image_index` and paints `image` (kSkinTextureSide square). `placement`
// says where the face looks. False when no triangle needed it, `image` then
// left as it was.
bool Skin_Bake(HeadMesh& mesh, const Placement& placement, std::array<uint8_t, 3> skin,
               int image_index, RgbaImage& image);

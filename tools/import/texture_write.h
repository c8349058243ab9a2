// The head's images as PNG files under data/textures/.
#pragma once

#include <string>
#include <vector>

#include "tools/import/head_mesh.h"

// One asset path per image, "data/textures/<name>.png": unique, at most 31
// bytes as archive entry names must be, and never a shipped image's name.
std::vector<std::string> Texture_Names(const std::vector<HeadImage>& images);

// Decodes the image (a file, or embedded bytes spilled into `scratch`) and
// writes it as an RGBA PNG at `output`, scaled down (and said so on stderr)
// when a side exceeds kTextureSideMax. False with a message naming the image
// when it cannot be decoded or written.
bool Texture_Write(const HeadImage& image, const std::string& scratch, const std::string& output,
                   std::string& error);

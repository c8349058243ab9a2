// Reading a head mesh from any format Assimp understands.
#pragma once

#include <string>

#include "tools/import/head_mesh.h"

// False with a message in `error` when the file cannot be read or holds no
// triangles.
bool Scene_Read(const std::string& path, HeadMesh& mesh, std::string& error);

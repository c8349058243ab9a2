// An OBJ file's own "v" lines, read quickly and apart from Assimp: they give
// the vertex numbers --indices landmarks use and the line of a bad vertex.
#pragma once

#include <string>
#include <vector>

#include "tools/common/vec.h"

struct ObjVertex {
    Vec3 position;
    int line = 0;  // counted from 1
};

// Every "v" line in order. False with a message naming the line when one
// does not start with three numbers, or the file cannot be read.
bool Obj_Vertices_Read(const std::string& path, std::vector<ObjVertex>& vertices,
                       std::string& error);

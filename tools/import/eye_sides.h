// Whether eye_left lies on the head's own left. The face's directions come
// from the landmarks alone, so the check holds whichever way the head looks:
// up runs from the mouth handles to the brow handles, forward from the eye
// centres to the handles on the face's surface (eyes sit inside the head),
// and the head's left is up x forward.
#pragma once

#include <array>
#include <string>

#include "tools/import/head_mesh.h"
#include "tools/import/landmarks.h"

// False with a message naming `path` when the eyes are on the wrong sides.
// A landmark set that shows no forward direction (the eye centres level with
// the face's surface) is let through: the sides cannot be told from it.
bool Eye_Sides_Check(const std::string& path, const HeadMesh& mesh,
                     const std::array<int, kHandleCount>& handles, const Landmarks& landmarks,
                     std::string& error);

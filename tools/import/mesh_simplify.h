// Dense scans have far more triangles than the program can draw quickly in
// its one-call-per-corner style; they are thinned with meshoptimizer to a
// budget, the handles' points, image seams and open borders (a mask's rim,
// a neck's cut) kept where they are.
#pragma once

#include <array>
#include <cstddef>

#include "tools/import/head_mesh.h"
#include "tools/import/landmarks.h"

inline constexpr size_t kMaxTrianglesDefault = 20000;

// Thins `mesh` to at most about `max_triangles` triangles when it has more;
// points no triangle uses any more are dropped and `handles` renumbered to
// match. Returns the triangle count before.
size_t Mesh_Simplify(HeadMesh& mesh, size_t max_triangles, std::array<int, kHandleCount>& handles);

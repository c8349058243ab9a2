// Turning a placed head mesh into the model file's records.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/common/model_writer.h"
#include "tools/import/head_mesh.h"
#include "tools/import/landmarks.h"
#include "tools/import/placement.h"

// The model file's texture list holds at most this many images.
inline constexpr int kModelTexturesMax = 5;

// New number of every point: handle h's point becomes kHandleVertices[h],
// the others keep their order in the remaining numbers. `count` must be at
// least kFacePointsNeeded.
std::vector<int> Points_Renumber(size_t count, const std::array<int, kHandleCount>& handle_points);

// Checks the format's limits, then places, renumbers and fills `model`.
// `texture_names` holds one asset path per image of the mesh.
bool Model_Build(const std::string& path, const HeadMesh& mesh,
                 const std::array<int, kHandleCount>& handle_points, const Placement& placement,
                 const std::vector<std::string>& texture_names, ModelData& model,
                 std::string& error);

// Refusals that need only the mesh: too few or too many points, too many
// triangles or images.
bool Model_Limits_Check(const std::string& path, const HeadMesh& mesh, std::string& error);

// Which way a head looks, found from its shape: the plane it is mirrored in
// gives the across axis, the nose (the point on that plane standing out
// most with face all round it) and the mean facing of the face around it
// give the forward axis, and an open neck, or a wider and deeper skull than
// jaw, tells up from down.
#pragma once

#include <optional>
#include <string>

#include "tools/common/vec.h"
#include "tools/import/head_mesh.h"

struct HeadFrame {
    Vec3 right{-1.0, 0.0, 0.0};  // toward the head's own right
    Vec3 up{0.0, 1.0, 0.0};
    Vec3 forward{0.0, 0.0, 1.0};  // the way the face looks
    int nose = 0;                 // the nose tip's point
};

// `front`, when given, fixes the forward axis (a unit vector); otherwise it
// is searched for. An axis found within a few degrees of a coordinate axis
// is taken as that axis, as modelled heads are mostly set up so. False when
// the mesh has too few points to tell.
bool Head_Frame_Find(const HeadMesh& mesh, const std::optional<Vec3>& front, HeadFrame& frame);

// "+x" "-x" "+y" "-y" "+z" "-z" or three numbers "x,y,z"; false for anything
// else or a zero vector.
bool Front_Parse(const std::string& text, Vec3& front);

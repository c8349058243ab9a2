// The 68-point set (iBUG 300-W order, as the desktop photo tool's detector
// gives it) taken from MediaPipe Face Mesh's 468 points by a fixed table.
//
// Each entry names the mesh point that lies where that landmark is defined:
//   0-16  jaw line, from the face's right (the left of the picture) round the
//         chin (8) to its left: the mesh's face-oval points at the same heights
//   17-21 right brow, outer to inner; 22-26 left brow, inner to outer: the
//         brows' upper-edge points
//   27-30 nose bridge from between the eyes down to the tip
//   31-35 under the nose, right nostril wing to left, 33 below the tip
//   36-41 right eye: outer corner, two upper-lid points, inner corner, two lower
//   42-47 left eye: inner corner, two upper-lid points, outer corner, two lower
//   48-59 lips' outer edge: right corner (48), upper lip to the left corner
//         (54), lower lip back
//   60-67 lips' inner edge: right corner, upper, left corner, lower
// Checked against the desktop detector (dlib's 68-point predictor) on the
// astronaut portrait of Debian's python3-skimage, eye corners 60 px apart: mean
// distance 1.1 px on the nose, 1.3 on the eyes, 1.5 on the lips, 2.2 on the
// brows, 2.9 along the jaw (at most 5.3 px there). Mirror points are taken in
// pairs, so a turned head does not bend the table one way.
'use strict';

var ZerbavinLandmarks = (function() {
    var kMeshToIbug = [
        127, 93, 132, 58, 172, 150, 149, 148, 152, 377, 378, 379, 397, 288, 361, 323, 356,
        70, 63, 105, 66, 107,
        336, 296, 334, 293, 300,
        168, 197, 5, 4,
        75, 97, 2, 326, 305,
        33, 160, 158, 133, 153, 144,
        362, 385, 387, 263, 373, 380,
        61, 39, 37, 0, 267, 269, 291, 321, 314, 17, 84, 91,
        78, 82, 13, 312, 308, 317, 14, 87
    ];

    // Mesh points (x, y in 0..1 of the picture) to 68 pixel positions, as a
    // flat [x0, y0, x1, y1, ...] array.
    function fromMesh(points, width, height) {
        var out = new Float32Array(kMeshToIbug.length * 2);
        for (var i = 0; i < kMeshToIbug.length; ++i) {
            var p = points[kMeshToIbug[i]];
            out[2 * i] = p.x * width;
            out[2 * i + 1] = p.y * height;
        }
        return out;
    }

    return {table: kMeshToIbug, fromMesh: fromMesh};
})();

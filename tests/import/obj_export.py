#!/usr/bin/env python3
"""Writes a model file as OBJ + MTL with its points in shuffled order, and a
landmarks file holding the controls' vertices and the program's eye centres.

  obj_export.py DATA_DIR OUT_DIR     reads DATA_DIR/models/face.dat
"""
import os
import random
import shutil
import sys

HANDLES = (42, 43, 38, 83, 10, 58, 16, 63)


def read_model(path):
    lines = open(path).read().splitlines()
    counts = lines[1].split()
    textures, points, triangles = (int(c, 0) for c in counts)
    rest = [line for line in lines[2:] if line.strip()]
    paths, rest = rest[:textures], rest[textures:]
    numbers = " ".join(rest).split()
    pts = [tuple(float(v) for v in numbers[4 * i + 1:4 * i + 4]) for i in range(points)]
    numbers = numbers[4 * points:]
    tris = []
    for i in range(triangles):
        record = numbers[12 * i:12 * i + 12]
        tris.append((int(record[1]), [int(v) for v in record[3:6]], [float(v) for v in record[6:12]]))
    return paths, pts, tris


def main(data_dir, out_dir):
    paths, pts, tris = read_model(os.path.join(data_dir, "models", "face.dat"))
    os.makedirs(out_dir, exist_ok=True)
    order = list(range(len(pts)))
    random.Random(12).shuffle(order)
    line_of_point = {point: line for line, point in enumerate(order)}
    with open(os.path.join(out_dir, "head.mtl"), "w") as mtl:
        for t, path in enumerate(paths):
            name = os.path.basename(path)
            shutil.copy(os.path.join(data_dir, os.path.relpath(path, "data")), os.path.join(out_dir, name))
            mtl.write("newmtl m%d\nKd 1 1 1\nmap_Kd %s\n\n" % (t, name))
        mtl.write("newmtl plain\nKd 1 1 1\n")
    with open(os.path.join(out_dir, "head.obj"), "w") as obj:
        obj.write("mtllib head.mtl\n")
        for point in order:
            obj.write("v %.6f %.6f %.6f\n" % pts[point])
        current = None
        for number, (texture, corners, uv) in enumerate(tris):
            material = "m%d" % texture if texture >= 0 else "plain"
            if material != current:
                obj.write("usemtl %s\n" % material)
                current = material
            for c in range(3):
                obj.write("vt %.6f %.6f\n" % (uv[2 * c], uv[2 * c + 1]))
            obj.write("f" + "".join(" %d/%d" % (line_of_point[corners[c]] + 1, 3 * number + c + 1)
                                    for c in range(3)) + "\n")
    with open(os.path.join(out_dir, "head.lm"), "w") as lm:
        for handle in HANDLES:
            lm.write("%d %.6f %.6f %.6f\n" % ((handle,) + pts[handle]))
        lm.write("eye_left -2.6 2.5 6.0\neye_right 2.6 2.5 6.0\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    main(sys.argv[1], sys.argv[2])

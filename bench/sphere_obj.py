#!/usr/bin/env python3
"""Writes a UV sphere of radius 1 looking along +z as OBJ, with a landmarks
file for zerbavin-import, to time imports of dense meshes; with a texture
side, also a material whose image is a SIDE x SIDE PNG, to measure the memory
large textures take.
Usage: sphere_obj.py OUT_DIR [SLICES [TEXTURE_SIDE]]   (1146 slices: 655,514 points)"""
import math
import os
import struct
import sys
import zlib

out = sys.argv[1]
slices = int(sys.argv[2]) if len(sys.argv) > 2 else 1146
texture_side = int(sys.argv[3]) if len(sys.argv) > 3 else 0
stacks = slices // 2
os.makedirs(out, exist_ok=True)


def png_write(path, side):
    """An RGB PNG written a row at a time: smooth bands with a fine pattern."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)))
        packer = zlib.compressobj(1)
        pattern = bytes((x * 7) & 255 for x in range(3 * side))
        pending = b""
        for y in range(side):
            pending += packer.compress(b"\0" + pattern)
            if len(pending) > 1 << 20:
                f.write(chunk(b"IDAT", pending))
                pending = b""
            if y % 256 == 0:
                pattern = pattern[3:] + pattern[:3]
        pending += packer.flush()
        f.write(chunk(b"IDAT", pending) + chunk(b"IEND", b""))


if texture_side:
    png_write(os.path.join(out, "skin.png"), texture_side)
    with open(os.path.join(out, "sphere.mtl"), "w") as mtl:
        mtl.write("newmtl skin\nmap_Kd skin.png\n")
with open(os.path.join(out, "sphere.obj"), "w") as obj:
    lines = ["mtllib sphere.mtl\nusemtl skin\n"] if texture_side else []
    lines.append("v 0.000000 1.000000 0.000000\n")
    for i in range(1, stacks):
        polar = math.pi * i / stacks
        y, ring = math.cos(polar), math.sin(polar)
        for j in range(slices):
            a = 2 * math.pi * j / slices
            lines.append(f"v {ring * math.sin(a):.6f} {y:.6f} {ring * math.cos(a):.6f}\n")
    lines.append("v 0.000000 -1.000000 0.000000\n")
    bottom = 2 + (stacks - 1) * slices

    def at(i, j):  # 1-based OBJ number of ring i (1 .. stacks-1), slice j
        return 2 + (i - 1) * slices + j % slices

    for j in range(slices):
        lines.append(f"f 1 {at(1, j)} {at(1, j + 1)}\n")
        lines.append(f"f {bottom} {at(stacks - 1, j + 1)} {at(stacks - 1, j)}\n")
    for i in range(1, stacks - 1):
        for j in range(slices):
            a, b, c, d = at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)
            lines.append(f"f {a} {d} {c} {b}\n")
    obj.writelines(lines)


def surface(x, y):
    return f"{x} {y} {math.sqrt(1 - x * x - y * y):.6f}"


# Looking along +z, the head's own left is +x.
spots = {"42": (-0.3, 0.35), "43": (0.3, 0.35), "38": (-0.3, -0.4), "83": (0.3, -0.4),
         "10": (-0.08, -0.3), "58": (0.08, -0.3), "16": (-0.08, -0.5), "63": (0.08, -0.5)}
with open(os.path.join(out, "sphere.lm"), "w") as lm:
    for name, (x, y) in spots.items():
        lm.write(f"{name} {surface(x, y)}\n")
    lm.write("eye_left 0.3 0.15 0.7\neye_right -0.3 0.15 0.7\n")

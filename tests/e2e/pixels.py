#!/usr/bin/env python3
"""Pixel questions about screenshots for the end-to-end checks.

  pixels.py count IMAGE X Y W H COLOUR     pixels in the box near COLOUR (yellow, white, dark)
  pixels.py box IMAGE_A IMAGE_B            bounding box "x0 y0 x1 y1" of differing pixels
  pixels.py differ IMAGE_A IMAGE_B         number of differing pixels
  pixels.py changed_not IMAGE_A IMAGE_B COLOUR  differing pixels that are not COLOUR in IMAGE_B
  pixels.py lit IMAGE Y_MAX                bounding box of non-dark pixels above row Y_MAX
  pixels.py project FACE_DAT INDEX         where a face vertex shows in the start-up view
  pixels.py point X Y Z                    where a model-space point shows in the start-up view
"""
import math
import subprocess
import sys


def load(path):
    data = subprocess.run(["convert", path, "ppm:-"], check=True, capture_output=True).stdout
    fields, position = [], 0
    while len(fields) < 4:  # magic, width, height, maximum
        while data[position:position + 1].isspace():
            position += 1
        start = position
        while not data[position:position + 1].isspace():
            position += 1
        fields.append(data[start:position])
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[position + 1:]


def pixel(image, x, y):
    width, _, pixels = image
    offset = (y * width + x) * 3
    return pixels[offset], pixels[offset + 1], pixels[offset + 2]


def is_colour(rgb, colour):
    r, g, b = rgb
    if colour == "yellow":
        return r > 160 and g > 160 and b < 110
    if colour == "white":
        return r > 190 and g > 190 and b > 190
    if colour == "dark":
        return r < 16 and g < 16 and b < 16
    raise SystemExit("unknown colour " + colour)


def count(args):
    image = load(args[0])
    x0, y0, w, h = map(int, args[1:5])
    print(sum(is_colour(pixel(image, x, y), args[5])
              for y in range(y0, y0 + h) for x in range(x0, x0 + w)))


def bounding(points):
    points = list(points)
    if not points:
        return "none"
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return "%d %d %d %d" % (min(xs), min(ys), max(xs), max(ys))


def differing(args):
    """The pixels where two same-sized images differ by more than 24 in a channel."""
    a, b = load(args[0]), load(args[1])
    width, height, _ = a
    return ((x, y) for y in range(height) for x in range(width)
            if max(abs(p - q) for p, q in zip(pixel(a, x, y), pixel(b, x, y))) > 24)


def box(args):
    print(bounding(differing(args)))


def differ(args):
    print(sum(1 for _ in differing(args)))


def changed_not(args):
    b = load(args[1])
    print(sum(1 for x, y in differing(args) if not is_colour(pixel(b, x, y), args[2])))


def lit(args):
    image = load(args[0])
    width, _, _ = image
    print(bounding((x, y) for y in range(int(args[1])) for x in range(width)
                   if not is_colour(pixel(image, x, y), "dark")))


def screen(x, y, z):
    """Start-up view: turned 180 degrees about y, 50 units away, 45-degree lens, 640x480."""
    eye_x, eye_y, eye_z = -x, y, -z - 50.0
    top = 10.0 * math.tan(45.0 * math.pi / 360.0)
    right = top * 640.0 / 480.0
    ndc_x = (10.0 / right) * eye_x / -eye_z
    ndc_y = (10.0 / top) * eye_y / -eye_z
    return "%d %d" % (round((ndc_x + 1) * 320), round((1 - ndc_y) * 240))


def project(args):
    numbers = open(args[0]).read().split()
    version = float(numbers[0])
    position = 1
    textures = 0
    if version >= 0.4:
        textures = int(numbers[position], 0)
        position += 1
    points = int(numbers[position], 0)
    position += 2
    # Texture lines hold no white space in the shipped files.
    position += textures
    index = int(args[1])
    record = numbers[position + 4 * index: position + 4 * index + 4]
    x, y, z = (float(v) for v in record[1:4])
    print(screen(x, y, z))
    assert index < points


def point(args):
    print(screen(*(float(v) for v in args[:3])))


commands = {"count": count, "box": box, "differ": differ, "changed_not": changed_not, "lit": lit,
            "project": project, "point": point}
if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] not in commands:
        raise SystemExit(__doc__)
    commands[sys.argv[1]](sys.argv[2:])

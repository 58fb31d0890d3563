#!/usr/bin/env python3
"""Draws the program's icon, a golden five-pointed star with a darker rim, as RGBA PNG files and one SVG.

Only the standard library is used: the star is rasterised with supersampling for smooth edges and the PNG is
written with zlib and struct, so the output is byte-for-byte the same on every machine. The SVG draws the same star,
gradient and rim as vectors, for desktops that scale the icon.

    tools/make-icons.py [OUTPUT_DIR]     (default: res/icons beside this script's parent)
"""

import math
import pathlib
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 64, 128, 256)
SVG_SIZE = 256  # the SVG's own coordinates; it scales to any size
SUBSAMPLES = 8  # per axis, so 64 samples a pixel

# Inner radius as a share of the outer one. A regular star has 0.382; a plumper star keeps its body at 16 px.
INNER_RATIO = 0.47

FILL_TOP = (255, 226, 92)  # light gold at the upper tip
FILL_BOTTOM = (240, 160, 0)  # deep gold at the lower tips
RIM = (122, 72, 0)  # dark amber outline


def star_polygon(size):
    """The ten corners of a star that fills the square, point up, with a small margin."""
    margin = max(0.5, size / 32)
    # The star is 2 R sin 72° wide and R (1 + cos 36°) high; the width is the tighter bound.
    radius = (size - 2 * margin) / (2 * math.sin(math.radians(72)))
    height = radius * (1 + math.cos(math.radians(36)))
    cx = size / 2
    cy = (size - height) / 2 + radius
    corners = []
    for i in range(10):
        r = radius if i % 2 == 0 else radius * INNER_RATIO
        angle = math.radians(-90 + 36 * i)
        corners.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    return corners, cy - radius, cy + radius * math.cos(math.radians(36))


def inside(x, y, poly):
    result = False
    n = len(poly)
    for i in range(n):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            result = not result
    return result


def edge_distance(x, y, poly):
    best = math.inf
    n = len(poly)
    for i in range(n):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % n]
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        best = min(best, math.hypot(x - x1 - t * dx, y - y1 - t * dy))
    return best


def render(size):
    poly, top, bottom = star_polygon(size)
    rim = max(1.0, size / 20)
    rows = []
    step = 1 / SUBSAMPLES
    for py in range(size):
        row = bytearray()
        for px in range(size):
            # A pixel whose every subsample lies on the same side of the rim is one colour: the gradient is linear
            # in y, so its mean over the pixel is its value at the centre. This keeps large icons quick to draw.
            cx, cy = px + 0.5, py + 0.5
            if edge_distance(cx, cy, poly) > rim + 0.75:
                if inside(cx, cy, poly):
                    t = min(1.0, max(0.0, (cy - top) / (bottom - top)))
                    colour = tuple(c0 + (c1 - c0) * t for c0, c1 in zip(FILL_TOP, FILL_BOTTOM))
                    row += bytes((round(colour[0]), round(colour[1]), round(colour[2]), 255))
                else:
                    row += bytes(4)
                continue
            r = g = b = a = 0.0
            for sy in range(SUBSAMPLES):
                y = py + (sy + 0.5) * step
                for sx in range(SUBSAMPLES):
                    x = px + (sx + 0.5) * step
                    if not inside(x, y, poly):
                        continue
                    if edge_distance(x, y, poly) < rim:
                        colour = RIM
                    else:
                        t = min(1.0, max(0.0, (y - top) / (bottom - top)))
                        colour = tuple(c0 + (c1 - c0) * t for c0, c1 in zip(FILL_TOP, FILL_BOTTOM))
                    r += colour[0]
                    g += colour[1]
                    b += colour[2]
                    a += 1
            if a:
                # Average the covered samples' colour; coverage becomes the alpha (straight, not premultiplied).
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / SUBSAMPLES**2)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8 bits, RGBA, no interlace
    raw = b"".join(b"\x00" + row for row in rows)  # filter type 0 on every row
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def svg(size):
    poly, top, bottom = star_polygon(size)
    rim = max(1.0, size / 20)
    points = " ".join(f"{x:.3f},{y:.3f}" for x, y in poly)
    hex_colour = lambda c: "#%02x%02x%02x" % c
    # The rim lies inside the star, as in the PNGs: a stroke twice as wide, clipped to the star's outline.
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 {size} {size}">
  <defs>
    <linearGradient id="fill" gradientUnits="userSpaceOnUse" x1="0" y1="{top:.3f}" x2="0" y2="{bottom:.3f}">
      <stop offset="0" stop-color="{hex_colour(FILL_TOP)}"/>
      <stop offset="1" stop-color="{hex_colour(FILL_BOTTOM)}"/>
    </linearGradient>
    <clipPath id="star">
      <polygon points="{points}"/>
    </clipPath>
  </defs>
  <polygon points="{points}" fill="url(#fill)" stroke="{hex_colour(RIM)}" stroke-width="{2 * rim:.3f}"
           stroke-linejoin="round" clip-path="url(#star)"/>
</svg>
"""


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "res" / "icons"
    out.mkdir(parents=True, exist_ok=True)
    for size in SIZES:
        path = out / f"melvora-{size}.png"
        path.write_bytes(png(size, render(size)))
        print(path)
    path = out / "melvora.svg"
    path.write_text(svg(SVG_SIZE), encoding="utf-8")
    print(path)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Assembles the Windows icon res/windows/melvora.ico from the star PNGs res/icons/melvora-{16,24,32,48,256}.png.

The small sizes are stored as 32-bit BGRA bitmaps with their AND masks, the form every Windows version and wine
read; the 256-pixel image, which Explorer shows in its large views, is stored as the PNG itself, as Windows Vista
and later keep it (a bitmap would take 256 KiB). Only the standard library is used, so the output is
byte-for-byte the same on every machine.

    tools/make-ico.py [ICONS_DIR [OUTPUT]]
"""

import pathlib
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48)
PNG_SIZE = 256


def read_png(path):
    """Width, height and rows of RGBA bytes of an 8-bit RGBA, non-interlaced PNG."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        (length,) = struct.unpack(">I", data[at : at + 4])
        kind = data[at + 4 : at + 8]
        body = data[at + 8 : at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace != 0:
        raise SystemExit(f"{path}: expected 8-bit RGBA without interlace")
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytes(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1 : start + 1 + stride])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def bitmap_entry(width, height, rows):
    """A DIB as an icon holds it: the header's height counts the colour and mask halves, rows go bottom-up."""
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b""
    mask_stride = (width + 31) // 32 * 4
    mask = b""
    for row in reversed(rows):
        colour += b"".join(bytes((row[x + 2], row[x + 1], row[x], row[x + 3])) for x in range(0, len(row), 4))
        bits = bytearray(mask_stride)
        for x in range(width):
            if row[4 * x + 3] == 0:  # fully transparent: shown through where alpha is not used
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + colour + mask


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    icons = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "res" / "icons"
    out = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else root / "res" / "windows" / "melvora.ico"
    images = [read_png(icons / f"melvora-{size}.png") for size in SIZES]
    entries = [bitmap_entry(*image) for image in images]
    large = icons / f"melvora-{PNG_SIZE}.png"
    width, height, _ = read_png(large)
    if (width, height) != (PNG_SIZE, PNG_SIZE):
        raise SystemExit(f"{large}: expected {PNG_SIZE}x{PNG_SIZE}, got {width}x{height}")
    images.append((width, height, None))
    entries.append(large.read_bytes())
    directory = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for (width, height, _), entry in zip(images, entries):
        # A width or height of 256 is written as 0.
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(entry), offset)
        offset += len(entry)
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_bytes(directory + b"".join(entries))
    print(out)


if __name__ == "__main__":
    main()

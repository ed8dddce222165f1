#!/usr/bin/env python3
"""Draws the program's icon: the letter Q of the built-in banner, its
blocks in the colours of the effects' final gradient (cyan at the top,
purple at the bottom) and its double-line shadow in a dim purple, on a
black rounded square like the screensaver's background.

    make_icon.py DEFAULT_ART_CPP OUTPUT.ico

The letter is read from the banner in the program's source, so the icon
follows the banner. Below 48 pixels the
shadow is left out. Sizes 16 to 64 are stored as 32-bit bitmaps, 256 as
PNG, as Windows expects in an .ico file. Only the standard library is used.
"""
import re
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 64, 256)
TOP = (0x00, 0xD1, 0xFF)
BOTTOM = (0x8A, 0x00, 0x8A)
SHADOW = (0x5A, 0x2A, 0x7A)
BACKGROUND = (0x00, 0x00, 0x00)
BLOCK = "\u2588"


def banner_letter(source_path):
    """The first letter of the banner: its rows up to the first column that
    is blank in every row."""
    text = open(source_path, encoding="utf-8").read()
    body = text[text.index("DEFAULT_ASCII_ART"):]
    body = body[: body.index(";")]
    rows = [row.replace("\\n", "") for row in re.findall(r'"((?:[^"\\]|\\.)*)"', body)]
    if len(rows) < 2:
        sys.exit("make_icon: no banner found in " + source_path)
    width = max(len(row) for row in rows)
    rows = [row.ljust(width) for row in rows]
    for column in range(1, width):
        if all(row[column] == " " for row in rows):
            return [row[:column] for row in rows]
    return rows


def double_line_strokes(char, w, h):
    """Rectangles (x0, y0, x1, y1) of a double-line box-drawing character in
    a w x h cell."""
    x1, x2 = 0.28 * w, 0.62 * w  # the two vertical lines' left edges
    y1, y2 = 0.30 * h, 0.60 * h  # the two horizontal lines' top edges
    tx, ty = 0.16 * w, 0.12 * h  # line thickness
    horizontal = lambda y, a, b: (a, y, b, y + ty)
    vertical = lambda x, a, b: (x, a, x + tx, b)
    return {
        "\u2550": [horizontal(y1, 0, w), horizontal(y2, 0, w)],  # ═
        "\u2551": [vertical(x1, 0, h), vertical(x2, 0, h)],  # ║
        "\u2554": [horizontal(y1, x1, w), vertical(x1, y1, h),  # ╔
                   horizontal(y2, x2, w), vertical(x2, y2, h)],
        "\u2557": [horizontal(y1, 0, x2 + tx), vertical(x2, y1, h),  # ╗
                   horizontal(y2, 0, x1 + tx), vertical(x1, y2, h)],
        "\u255a": [vertical(x1, 0, y2 + ty), horizontal(y2, x1, w),  # ╚
                   vertical(x2, 0, y1 + ty), horizontal(y1, x2, w)],
        "\u255d": [vertical(x2, 0, y2 + ty), horizontal(y2, 0, x2 + tx),  # ╝
                   vertical(x1, 0, y1 + ty), horizontal(y1, 0, x1 + tx)],
    }.get(char, [])


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def blocks_only(letter):
    """The letter without its shadow, cut to the blocks' extent."""
    rows = ["".join(c if c == BLOCK else " " for c in row) for row in letter]
    rows = [row for row in rows if row.strip()]
    first = min(len(row) - len(row.lstrip()) for row in rows)
    last = max(len(row.rstrip()) for row in rows)
    return [row[first:last] for row in rows]


def render(letter, size):
    """RGBA rows of the icon at size x size pixels."""
    # Below 48 pixels the shadow's lines would be a blur: the blocks alone.
    fine = size >= 48
    if not fine:
        letter = blocks_only(letter)
    columns, lines = len(letter[0]), len(letter)
    # Whole pixels per cell keep the blocks sharp at small sizes; cells are
    # a little taller than wide, as in a terminal.
    margin = max(1, size // 16)
    cell_w = (size - 2 * margin) // columns
    cell_h = min((size - 2 * margin) // lines, max(cell_w, cell_w * 4 // 3))
    left = (size - cell_w * columns) // 2
    top = (size - cell_h * lines) // 2

    # Shapes in pixel coordinates with their colour: (x0, y0, x1, y1, rgb).
    shapes = []
    for row, text in enumerate(letter):
        for column, char in enumerate(text):
            x, y = left + column * cell_w, top + row * cell_h
            if char == BLOCK:
                shapes.append((x, y, x + cell_w, y + cell_h, None))
            else:
                for (a, b, c, d) in double_line_strokes(char, cell_w, cell_h):
                    shapes.append((x + a, y + b, x + c, y + d, SHADOW))

    glyph_top, glyph_bottom = top, top + cell_h * lines
    radius = size * 0.18
    samples = 4
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            coverage = 0
            colour = [0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    x = px + (sx + 0.5) / samples
                    y = py + (sy + 0.5) / samples
                    # The rounded square.
                    cx = min(max(x, radius), size - radius)
                    cy = min(max(y, radius), size - radius)
                    if (x - cx) ** 2 + (y - cy) ** 2 > radius ** 2:
                        continue
                    coverage += 1
                    rgb = BACKGROUND
                    for (x0, y0, x1, y1, fill) in shapes:
                        if x0 <= x < x1 and y0 <= y < y1:
                            if fill is None:
                                t = (y - glyph_top) / max(1, glyph_bottom - glyph_top)
                                fill = mix(TOP, BOTTOM, min(max(t, 0.0), 1.0))
                            rgb = fill
                            break
                    for i in range(3):
                        colour[i] += rgb[i]
            if coverage == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(c / coverage) for c in colour) + (round(255 * coverage / samples ** 2),))
        pixels.append(row)
    return pixels


def png(pixels):
    size = len(pixels)
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib(pixels):
    """A 32-bit icon bitmap: header, colours bottom-up (BGRA), AND mask."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(pixels) for p in row)
    stride = (size + 31) // 32 * 4
    mask = b""
    for row in reversed(pixels):
        bits = bytearray(stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + colours + mask


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_icon.py DEFAULT_ART_CPP OUTPUT.ico")
    letter = banner_letter(sys.argv[1])
    images = []
    for size in SIZES:
        pixels = render(letter, size)
        images.append((size, png(pixels) if size >= 256 else dib(pixels)))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, data in images)
    with open(sys.argv[2], "wb") as file:
        file.write(out)


if __name__ == "__main__":
    main()

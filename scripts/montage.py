#!/usr/bin/env python3
"""Lays PNG pictures side by side on a grid, scaled down to fit each cell: a contact sheet of
screenshots (e.g. every look at every difficulty) to judge in one look.

    scripts/montage.py OUT.png COLUMNS CELL_WIDTH CELL_HEIGHT IN.png [IN.png ...]

Pure Python (zlib only): reads 8-bit RGB and RGBA PNGs without interlacing, which is what the
game's --screenshot writes. Cells keep their picture's aspect ratio on a dark background.
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, f"{path}: unsupported PNG"
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def main():
    out, columns, cw, ch = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    files = sys.argv[5:]
    lines = (len(files) + columns - 1) // columns
    width, height = columns * cw, lines * ch
    canvas = [bytearray(b"\x18\x18\x1c" * width) for _ in range(height)]
    for n, path in enumerate(files):
        w, h, channels, rows = read_png(path)
        scale = min(cw / w, ch / h)
        sw, sh = int(w * scale), int(h * scale)
        ox = (n % columns) * cw + (cw - sw) // 2
        oy = (n // columns) * ch + (ch - sh) // 2
        for y in range(sh):
            src = rows[min(h - 1, int(y / scale))]
            dst = canvas[oy + y]
            for x in range(sw):
                s = min(w - 1, int(x / scale)) * channels
                dst[(ox + x) * 3:(ox + x) * 3 + 3] = src[s:s + 3]
    write_png(out, width, height, canvas)


if __name__ == "__main__":
    main()

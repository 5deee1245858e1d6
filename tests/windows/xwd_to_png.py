#!/usr/bin/env python3
"""Turns an X window dump (xwd, 24/32-bit TrueColor) into a PNG file.

    xwd_to_png.py IN.xwd OUT.png [--min-colours N]

Prints the picture's size and how many distinct colours it holds; with
--min-colours, exits 1 when it holds fewer (a blank or black window).
"""
import struct
import sys
import zlib


def read_xwd(data):
    fields = struct.unpack(">25I", data[:100])
    header_size, version, pixmap_format = fields[0], fields[1], fields[2]
    width, height = fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask, ncolors = fields[14], fields[15], fields[16], fields[19]
    if version != 7 or pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError(f"unsupported dump: version {version}, format {pixmap_format}, {bits_per_pixel} bits")
    start = header_size + ncolors * 12
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    rs, gs, bs = shift(red_mask), shift(green_mask), shift(blue_mask)
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line: start + y * bytes_per_line + width * step]
        row = bytearray(width * 3)
        for x in range(width):
            pixel = int.from_bytes(line[x * step:(x + 1) * step], order)
            row[3 * x] = (pixel & red_mask) >> rs
            row[3 * x + 1] = (pixel & green_mask) >> gs
            row[3 * x + 2] = (pixel & blue_mask) >> bs
        rows.append(bytes(row))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def main():
    args = sys.argv[1:]
    min_colours = 0
    if "--min-colours" in args:
        at = args.index("--min-colours")
        min_colours = int(args[at + 1])
        del args[at:at + 2]
    if len(args) != 2:
        sys.exit(__doc__)
    with open(args[0], "rb") as f:
        width, height, rows = read_xwd(f.read())
    write_png(args[1], width, height, rows)
    colours = set()
    for row in rows[::4]:
        for x in range(0, len(row), 12):
            colours.add(row[x:x + 3])
    print(f"{args[1]}: {width}x{height}, {len(colours)} colours")
    if len(colours) < min_colours:
        sys.exit(f"{args[1]}: only {len(colours)} colours: the window looks blank")


if __name__ == "__main__":
    main()

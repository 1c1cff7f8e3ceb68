#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the Windows program icon (IDI_ICON1 of Zorvin.exe) from the program's 32 x 32 picture.

The icon holds one image, 32 x 32 at 32 bits per pixel (BGRA, bottom-up) with its 1-bit mask, which marks
as transparent every pixel whose alpha is below one half. Only the Python standard library is used; the
picture must be an 8-bit RGBA PNG without interlacing, as gui/resources/zorvin.png is.

Usage: tools/windows/make_ico.py gui/resources/zorvin.png app/zorvin.ico
"""
import struct
import sys
import zlib

SIZE = 32  # pixels, both ways


def read_rgba_png(path):
    """The picture's rows, top first, each a bytes of width * 4 (R, G, B, A)."""
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        sys.exit(f'{path}: not a PNG file')
    at, header, compressed = 8, None, b''
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            compressed += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        sys.exit(f'{path}: not an 8-bit RGBA PNG without interlacing')
    raw, stride, rows, previous = zlib.decompress(compressed), width * 4, [], bytes(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up = previous[x]
            up_left = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else up_left
                line[x] = (line[x] + predictor) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def icon(rows):
    """The .ico file of one 32 x 32 32-bpp image with its mask."""
    colour, mask = b'', b''
    for row in reversed(rows):  # bottom-up, as a DIB
        bits = 0
        for x in range(SIZE):
            r, g, b, a = row[x * 4:x * 4 + 4]
            colour += bytes((b, g, r, a))
            bits = bits << 1 | (a < 128)
        mask += struct.pack('>I', bits)  # 32 pixels: one 32-bit row, most significant bit first
    image = struct.pack('<IiiHHIIiiII', 40, SIZE, 2 * SIZE, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    image += colour + mask
    directory = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    width, height, rows = read_rgba_png(sys.argv[1])
    if (width, height) != (SIZE, SIZE):
        sys.exit(f'{sys.argv[1]}: {width} x {height}, not {SIZE} x {SIZE}')
    with open(sys.argv[2], 'wb') as out:
        out.write(icon(rows))


if __name__ == '__main__':
    main()

#!/usr/bin/env python3
"""Writes lighthouse.gif for the sample site: a two-frame animation (Qt
writes no GIF). Codes stay 9 bits wide: a clear code comes before the
table would grow past them."""
import struct
import sys

WIDTH, HEIGHT = 240, 320
PALETTE = [(200, 220, 240), (250, 250, 250), (200, 30, 30), (40, 40, 40), (255, 220, 80)]


def pixel(x, y, frame):
    if 60 <= y < 300 and abs(x - WIDTH // 2) < 20 + (y - 60) // 12:
        return 2 if (y // 40) % 2 else 1
    if y < 60 and abs(x - WIDTH // 2) < 24:
        return 4 if frame == 0 else 3
    return 0


def lzw(indices):
    clear, end = 256, 257
    codes = [clear]
    for n, index in enumerate(indices):
        if n and n % 250 == 0:
            codes.append(clear)
        codes.append(index)
    codes.append(end)
    out, bits, count = bytearray(), 0, 0
    for code in codes:
        bits |= code << count
        count += 9
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits & 0xFF)
    blocks = bytearray()
    for start in range(0, len(out), 255):
        chunk = out[start:start + 255]
        blocks += bytes([len(chunk)]) + chunk
    return bytes([8]) + bytes(blocks) + b"\x00"


def gif():
    table = b"".join(bytes(c) for c in PALETTE) + b"\x00\x00\x00" * (256 - len(PALETTE))
    data = b"GIF89a" + struct.pack("<HHBBB", WIDTH, HEIGHT, 0xF7, 0, 0) + table
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for frame in range(2):
        data += b"\x21\xF9\x04\x00" + struct.pack("<H", 50) + b"\x00\x00"
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, WIDTH, HEIGHT, 0)
        data += lzw([pixel(x, y, frame) for y in range(HEIGHT) for x in range(WIDTH)])
    return data + b"\x3B"


with open(sys.argv[1] if len(sys.argv) > 1 else "lighthouse.gif", "wb") as out:
    out.write(gif())

#!/usr/bin/env python3
"""Draws the scheduling panel's two raster pictures (our own): the built-in background, a calm
dark-blue gradient, and the drag handle of the new booking, a white pill with a blue rim."""
import struct
import sys
import zlib
from pathlib import Path


def png(width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(struct.pack("BBBB", *pixel(x, y)) for x in range(width)) for y in range(height))
    chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def background(x, y):
    # From the page colour at the top left to a slightly lighter blue at the bottom right.
    t = (x / 1919 + y / 1079) / 2
    top, bottom = (0x0F, 0x23, 0x37), (0x1B, 0x3D, 0x5E)
    return tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)


def handle(x, y):
    w, h, r = 26, 20, 10
    cx = min(max(x + 0.5, r), w - r)
    d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - r) ** 2) ** 0.5
    if d > r:
        return (0, 0, 0, 0)
    if d > r - 2.5:
        return (0x0E, 0x72, 0xED, 255)
    return (255, 255, 255, 255)


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "images" / "REVIRADAVAZ")
    (out / "ZeradPanel_Bkg.png").write_bytes(png(480, 270, lambda x, y: background(x * 4, y * 4)))
    (out / "ReserveMeeting_Handle.png").write_bytes(png(26, 20, handle))


if __name__ == "__main__":
    main()

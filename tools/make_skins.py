#!/usr/bin/env python3
"""Writes the sample skins: UTF-16LE skin files and the pictures beside them.

    make_skins.py OUTDIR     (writes OUTDIR/*.cfg and OUTDIR/*.bmp)
"""
import math
import os
import struct
import sys


def write_bmp(path, width, height, pixel):
    row = width * 3
    pad = (4 - row % 4) % 4
    data = bytearray()
    for y in range(height - 1, -1, -1):
        for x in range(width):
            r, g, b = pixel(x, y)
            data += bytes((b, g, r))
        data += b"\0" * pad
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def clamp(v):
    return max(0, min(255, int(v)))


def ocean(x, y):
    # Deep water with lighter bands of waves, dark enough everywhere for light captions.
    wave = math.sin(x / 9.0 + y / 23.0) * 0.5 + math.sin(y / 7.0) * 0.5
    return clamp(12 + 8 * wave), clamp(42 + y * 0.2 + 15 * wave), clamp(85 + y * 0.3 + 25 * wave)


def sunset(x, y):
    # A sky at dusk: wine red low, violet high, a low sun at the lower left; dark enough
    # everywhere for light captions, selected or not.
    t = y / 240.0
    r, g, b = 45 + 105 * t, 20 + 30 * t, 75 - 20 * t
    d = math.hypot(x - 30, y - 200)
    if d < 22:
        r, g, b = 180, 70, 40
    return clamp(r), clamp(g), clamp(b)


def sunset_small(x, y):
    t = y / 160.0
    return clamp(60 + 90 * t), clamp(25 + 30 * t), clamp(80 - 25 * t)


def write_cfg(path, lines):
    text = "\r\n".join(lines) + "\r\n"
    with open(path, "wb") as f:
        f.write("\ufeff".encode("utf-16-le") + text.encode("utf-16-le"))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_bmp(os.path.join(out, "ocean.bmp"), 120, 200, ocean)
    write_cfg(os.path.join(out, "ocean.cfg"), [
        "; Deep blue, the picture centred in the menu",
        "[Popdeck]",
        "TextColor=235,245,255",
        "TextSelectedColor=255,255,160",
        "BackGroundColor=20,60,110",
        "BackGroundSelectedColor=30,110,180",
        "LineColor=150,190,240",
        "Offset=8",
        "Offset2=8",
        "Option=2560",
        "SelectFontStyle=1",
    ])
    write_bmp(os.path.join(out, "sunset.bmp"), 100, 240, sunset)
    write_bmp(os.path.join(out, "sunset2.bmp"), 60, 160, sunset_small)
    write_cfg(os.path.join(out, "sunset.cfg"), [
        "; Evening colours: the picture on the right, a smaller one for submenus",
        "[Popdeck]",
        "TextColor=255,240,215",
        "TextSelectedColor=255,255,200",
        "BackGroundColor=60,25,70",
        "BackGroundSelectedColor=150,40,70",
        "LineColor=230,150,90",
        "Offset=6",
        "Offset2=4",
        "Option=769",
        "TextFontStyle=0",
        "SelectFontStyle=1",
    ])
    write_cfg(os.path.join(out, "mono.cfg"), [
        "; Colours only: light text on black, no numbers",
        "[Popdeck]",
        "TextColor=230,230,230",
        "TextSelectedColor=0,0,0",
        "BackGroundColor=0,0,0",
        "BackGroundSelectedColor=230,230,230",
        "LineColor=120,120,120",
        "Option=4",
    ])


if __name__ == "__main__":
    main()

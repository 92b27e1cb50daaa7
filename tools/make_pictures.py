#!/usr/bin/env python3
"""Draws the program's small pictures and writes them as Windows bitmaps and an icon.

    make_pictures.py OUTDIR

writes OUTDIR/pdeck.bmp (the 12-cell strip of editor and menu icons),
OUTDIR/batchcmds.bmp (the 8 batch command icons) and OUTDIR/popdeck.ico.
White (255, 255, 255) is the transparent colour of both strips.
"""
import math
import os
import struct
import sys

CELL = 16
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
GREY = (128, 128, 128)
LIGHT = (200, 200, 200)
PAPER = (250, 250, 240)
YELLOW = (240, 200, 60)
DARK_YELLOW = (170, 130, 20)
BLUE = (40, 90, 200)
DARK_BLUE = (20, 40, 120)
GREEN = (30, 150, 50)
RED = (210, 40, 40)
ORANGE = (240, 140, 30)
PURPLE = (120, 60, 170)


class Cell:
    def __init__(self, size=CELL):
        self.size = size
        self.px = [[WHITE] * size for _ in range(size)]

    def dot(self, x, y, c):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, fill, edge=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                border = x in (x0, x1) or y in (y0, y1)
                self.dot(x, y, edge if (edge and border) else fill)

    def line(self, x0, y0, x1, y1, c):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.dot(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), c)

    def disc(self, cx, cy, r, fill, edge=None):
        for y in range(self.size):
            for x in range(self.size):
                d = math.hypot(x - cx, y - cy)
                if d <= r:
                    self.dot(x, y, edge if (edge and d > r - 1) else fill)

    def ring(self, cx, cy, r, c, gap_from=None, gap_to=None):
        for a in range(0, 360, 4):
            if gap_from is not None and gap_from <= a <= gap_to:
                continue
            t = math.radians(a)
            self.dot(round(cx + r * math.sin(t)), round(cy - r * math.cos(t)), c)

    def triangle(self, pts, c):
        (ax, ay), (bx, by), (qx, qy) = pts
        def side(px, py, x0, y0, x1, y1):
            return (px - x1) * (y0 - y1) - (x0 - x1) * (py - y1)
        for y in range(self.size):
            for x in range(self.size):
                d1 = side(x, y, ax, ay, bx, by)
                d2 = side(x, y, bx, by, qx, qy)
                d3 = side(x, y, qx, qy, ax, ay)
                neg = d1 < 0 or d2 < 0 or d3 < 0
                pos = d1 > 0 or d2 > 0 or d3 > 0
                if not (neg and pos):
                    self.dot(x, y, c)


def page(c, x0=3, y0=1, x1=12, y1=14, fill=PAPER):
    c.rect(x0, y0, x1, y1, fill, GREY)
    for y in range(y0 + 3, y1 - 1, 2):
        c.line(x0 + 2, y, x1 - 2, y, LIGHT)


def folder(c, fill=YELLOW):
    c.rect(1, 3, 6, 5, fill, DARK_YELLOW)
    c.rect(1, 5, 14, 13, fill, DARK_YELLOW)


def item_icon():
    c = Cell(); page(c); return c

def folder_icon():
    c = Cell(); folder(c); return c

def up_icon():
    c = Cell(); folder(c)
    c.triangle([(8, 5), (4, 9), (12, 9)], GREEN)
    c.rect(7, 9, 9, 12, GREEN)
    return c

def deck_icon():
    c = Cell()
    c.rect(4, 1, 14, 10, (120, 160, 230), DARK_BLUE)
    c.rect(2, 3, 12, 12, (90, 130, 220), DARK_BLUE)
    c.rect(0, 5, 10, 14, BLUE, DARK_BLUE)
    c.line(2, 8, 8, 8, WHITE); c.line(2, 11, 8, 11, WHITE)
    c.dot(1, 8, YELLOW); c.dot(1, 11, YELLOW)
    return c

def separator_icon():
    c = Cell()
    c.line(1, 7, 14, 7, GREY); c.line(1, 8, 14, 8, BLACK)
    return c

def power_icon():
    c = Cell()
    c.ring(8, 8, 6, RED, 330, 360); c.ring(8, 8, 6, RED, 0, 30)
    c.ring(8, 8, 5, RED, 325, 360); c.ring(8, 8, 5, RED, 0, 35)
    c.rect(7, 1, 8, 8, RED)
    return c

def restart_icon():
    c = Cell()
    c.ring(8, 8, 6, GREEN, 300, 360); c.ring(8, 8, 5, GREEN, 300, 360)
    c.triangle([(3, 1), (8, 3), (3, 6)], GREEN)
    return c

def star_icon():
    c = Cell()
    c.triangle([(8, 1), (3, 14), (13, 14)], ORANGE)
    c.triangle([(1, 6), (15, 6), (8, 11)], ORANGE)
    return c

def light_icon():
    c = Cell()
    c.disc(8, 8, 3.5, YELLOW, DARK_YELLOW)
    for a in range(0, 360, 45):
        t = math.radians(a)
        c.line(round(8 + 5 * math.cos(t)), round(8 + 5 * math.sin(t)),
               round(8 + 7 * math.cos(t)), round(8 + 7 * math.sin(t)), ORANGE)
    return c

def copy_icon():
    c = Cell()
    page(c, 1, 1, 9, 11); page(c, 6, 4, 14, 14)
    return c

def clipboard_icon():
    c = Cell()
    c.rect(2, 2, 13, 15, (190, 140, 80), (120, 80, 30))
    c.rect(4, 4, 11, 13, PAPER, GREY)
    c.rect(5, 1, 10, 3, GREY, BLACK)
    return c

def scroll_icon():
    c = Cell()
    c.rect(3, 2, 12, 13, PAPER, GREY)
    for y in (5, 8, 11):
        c.line(5, y, 6, y, GREEN); c.line(8, y, 10, y, DARK_BLUE)
    return c

def run_icon():
    c = Cell(); c.triangle([(4, 2), (4, 13), (13, 8)], GREEN); return c

def sleep_icon():
    c = Cell()
    c.disc(8, 8, 6.5, PAPER, DARK_BLUE)
    c.line(8, 8, 8, 4, BLACK); c.line(8, 8, 11, 9, BLACK)
    return c

def key_icon(arrow=None):
    c = Cell()
    c.rect(1, 3, 14, 13, LIGHT, GREY)
    c.rect(3, 4, 12, 10, PAPER, None)
    if arrow == "down":
        c.triangle([(4, 6), (11, 6), (8, 10)], BLUE)
    elif arrow == "up":
        c.triangle([(8, 5), (4, 9), (11, 9)], BLUE)
    else:
        c.rect(6, 6, 9, 8, BLUE)
    return c

def delete_icon():
    c = Cell()
    for d in (0, 1):
        c.line(3 + d, 2, 13 + d, 13, RED); c.line(12 + d, 2, 2 + d, 13, RED)
    return c

def beep_icon():
    c = Cell()
    c.rect(2, 6, 4, 10, GREY, BLACK)
    c.triangle([(4, 8), (9, 2), (9, 14)], GREY)
    c.ring(9, 8, 4, PURPLE, 180, 359); c.ring(9, 8, 6, PURPLE, 180, 359)
    return c


def write_bmp(path, cells):
    width = CELL * len(cells)
    row = width * 3
    pad = (4 - row % 4) % 4
    data = bytearray()
    for y in range(CELL - 1, -1, -1):
        for cell in cells:
            for (r, g, b) in cell.px[y]:
                data += bytes((b, g, r))
        data += b"\0" * pad
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, CELL, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def icon_image(size):
    c = Cell(size)
    s = size / 16.0
    def r(v):
        return int(round(v * s))
    c.rect(r(4), r(1), r(15) - 1, r(10), (120, 160, 230), DARK_BLUE)
    c.rect(r(2), r(3), r(13) - 1, r(12), (90, 130, 220), DARK_BLUE)
    c.rect(0, r(5), r(11) - 1, size - 1, BLUE, DARK_BLUE)
    for y in (8, 11):
        c.line(r(2), r(y), r(8), r(y), (250, 250, 250))  # near white: white is the transparent key
    # 32-bit BGRA, bottom-up, then the AND mask (a set bit: transparent); white is transparent
    # in both, so that a list of icons without an alpha channel (scaled at other densities)
    # keeps the corners clear too.
    xor = bytearray()
    andmask = bytearray()
    mask_row = ((size + 31) // 32) * 4
    for y in range(size - 1, -1, -1):
        bits = bytearray(mask_row)
        for x, (rr, g, b) in enumerate(c.px[y]):
            clear = (rr, g, b) == WHITE
            xor += bytes((0, 0, 0, 0) if clear else (b, g, rr, 255))  # black under a set bit: the screen shows
            if clear:
                bits[x // 8] |= 0x80 >> (x % 8)
        andmask += bits
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0)
    return info + xor + andmask


def write_ico(path, sizes):
    images = [icon_image(s) for s in sizes]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for s, img in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    for img in images:
        out += img
    with open(path, "wb") as f:
        f.write(out)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_bmp(os.path.join(out, "pdeck.bmp"), [
        item_icon(), folder_icon(), up_icon(), deck_icon(), separator_icon(), power_icon(),
        restart_icon(), star_icon(), light_icon(), copy_icon(), clipboard_icon(), scroll_icon()])
    write_bmp(os.path.join(out, "batchcmds.bmp"), [
        run_icon(), sleep_icon(), key_icon(), key_icon("down"), key_icon("up"), copy_icon(),
        delete_icon(), beep_icon()])
    write_ico(os.path.join(out, "popdeck.ico"), [16, 32])


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the pictures of the example skin in examples/skin/ and writes them in the formats the
renderer reads: Windows bitmaps (24-bit and 8-bit), RL bitmaps (with and without the extra palette
bytes, with colour banks and long rows), a sprite descriptor and JPEG pictures. Standard library
only; run it again after changing a picture: python3 tools/make_example_skin.py"""

import math
import os
import struct
import sys

MAGENTA = (255, 0, 255)


# ---------------------------------------------------------------- drawing

class Picture:
    def __init__(self, w, h, colour=MAGENTA):
        self.w, self.h = w, h
        self.px = [colour] * (w * h)

    def get(self, x, y):
        return self.px[y * self.w + x]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = c

    def rect(self, x0, y0, x1, y1, c):
        """Filled, x1 and y1 excluded."""
        for y in range(max(0, y0), min(self.h, y1)):
            row = y * self.w
            for x in range(max(0, x0), min(self.w, x1)):
                self.px[row + x] = c

    def blit(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                c = other.get(x, y)
                if c != MAGENTA:
                    self.put(ox + x, oy + y, c)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def inside_round_rect(x, y, x0, y0, x1, y1, r):
    if x < x0 or x >= x1 or y < y0 or y >= y1:
        return False
    cx = min(max(x + 0.5, x0 + r), x1 - r)
    cy = min(max(y + 0.5, y0 + r), y1 - r)
    return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r


def round_rect(p, x0, y0, x1, y1, r, fill):
    """fill(x, y) gives the colour of a pixel inside."""
    for y in range(max(0, y0), min(p.h, y1)):
        for x in range(max(0, x0), min(p.w, x1)):
            if inside_round_rect(x, y, x0, y0, x1, y1, r):
                p.put(x, y, fill(x, y))


def disc(p, cx, cy, r, c, r_inner=0):
    for y in range(int(cy - r - 1), int(cy + r + 2)):
        for x in range(int(cx - r - 1), int(cx + r + 2)):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if r_inner <= d <= r:
                p.put(x, y, c)


def polygon(p, points, c):
    ys = [pt[1] for pt in points]
    for y in range(max(0, int(min(ys))), min(p.h, int(max(ys)) + 1)):
        yc = y + 0.5
        xs = []
        for i in range(len(points)):
            (xa, ya), (xb, yb) = points[i], points[(i + 1) % len(points)]
            if (ya <= yc < yb) or (yb <= yc < ya):
                xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
        xs.sort()
        for i in range(0, len(xs) - 1, 2):
            for x in range(int(math.ceil(xs[i] - 0.5)), int(math.floor(xs[i + 1] - 0.5)) + 1):
                p.put(x, y, c)


def thick_line(p, x0, y0, x1, y1, width, c):
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy) or 1
    nx, ny = -dy / length * width / 2, dx / length * width / 2
    polygon(p, [(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], c)


# ---------------------------------------------------------------- file formats

def bmp24(p):
    stride = (p.w * 3 + 3) & ~3
    rows = []
    for y in range(p.h - 1, -1, -1):
        row = bytearray()
        for x in range(p.w):
            r, g, b = p.get(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, p.w, p.h, 1, 24, 0, len(data), 3780, 3780, 0, 0)
    return header + info + data


def bmp8(p):
    colours = sorted(set(p.px))
    if len(colours) > 256:
        raise ValueError("an 8-bit bitmap holds 256 colours at most")
    index = {c: i for i, c in enumerate(colours)}
    palette = b"".join(bytes((b, g, r, 0)) for (r, g, b) in colours)
    palette += b"\0" * (4 * (256 - len(colours)))
    stride = (p.w + 3) & ~3
    data = b"".join(bytes(index[p.get(x, y)] for x in range(p.w)) + b"\0" * (stride - p.w)
                    for y in range(p.h - 1, -1, -1))
    offset = 54 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, p.w, p.h, 1, 8, 0, len(data), 3780, 3780, 256, 0)
    return header + info + palette + data


def rgb565(c):
    r, g, b = c
    return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)


def rl(p, extra_palette_bytes=False):
    """The skin's run-length bitmap. Index 0 is transparent (magenta); colours beyond 252 are
    reached through banks (code FD), runs of three or more use FE, transparent runs FF."""
    colours = []
    position = {}
    for c in p.px:
        if c == MAGENTA:
            continue
        v = rgb565(c)
        if v not in position:
            position[v] = len(colours) + 1
            colours.append(v)
    n = len(colours) + 1
    if n > 32767:
        raise ValueError("too many colours for an RL bitmap")
    rows = []
    for y in range(p.h):
        out = bytearray()
        bank = 0
        x = 0
        while x < p.w:
            c = p.get(x, y)
            run = 1
            while x + run < p.w and run < 255 and p.get(x + run, y) == c:
                run += 1
            if c == MAGENTA:
                out += bytes((0xFF, run)) if run > 1 else b"\0"
            else:
                pos = position[rgb565(c)]
                want = ((pos - 1) // 252) * 252
                if want != bank:
                    out += bytes((0xFD, want & 0xFF, want >> 8))
                    bank = want
                index = pos - bank
                out += bytes((0xFE, index, run)) if run >= 3 else bytes((index,)) * run
            x += run
        rows.append(bytes(out))
    flags = 1 if extra_palette_bytes else 0
    data = bytearray(b"RL")
    data += struct.pack("<hhhhh", flags, p.w, p.h, n, p.h)
    data += struct.pack("<H", 0)
    for v in colours:
        data += struct.pack("<H", v)
    if extra_palette_bytes:
        data += bytes(n)  # one byte per entry; the decoder passes over them
    for row in rows:
        data += bytes((len(row),)) if len(row) < 255 else bytes((0xFF, len(row) >> 8, len(row) & 0xFF))
    for row in rows:
        data += row
    return bytes(data)


# Baseline JPEG: 4:4:4 YCbCr, the standard quantisation and Huffman tables of the format.
ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27,
          20, 13, 6, 7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58,
          59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63]
Q_LUMA = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69,
          56, 14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104,
          113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
Q_CHROMA = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
            99, 99, 47, 66, 99, 99, 99, 99, 99, 99] + [99] * 32
DC_LUMA = ([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], list(range(12)))
DC_CHROMA = ([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], list(range(12)))
AC_LUMA = ([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D], bytes.fromhex(
    "01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25"
    "262728292a3435363738393a434445464748494a535455565758595a636465666768696a737475767778797a83"
    "8485868788898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3"
    "d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9fa"))
AC_CHROMA = ([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77], bytes.fromhex(
    "000102031104052131061241510761711322328108144291a1b1c109233352f0156272d10a162434e125f11718"
    "191a262728292a35363738393a434445464748494a535455565758595a636465666768696a737475767778797a"
    "82838485868788898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9ca"
    "d2d3d4d5d6d7d8d9dae2e3e4e5e6e7e8e9eaf2f3f4f5f6f7f8f9fa"))


def huffman_codes(table):
    bits, values = table
    assert sum(bits) == len(values)
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(bits[length - 1]):
            codes[values[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def write(self, value, length):
        self.acc = (self.acc << length) | (value & ((1 << length) - 1))
        self.n += length
        while self.n >= 8:
            self.n -= 8
            byte = (self.acc >> self.n) & 0xFF
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0)
        self.acc &= (1 << self.n) - 1

    def flush(self):
        if self.n:
            self.write((1 << (8 - self.n)) - 1, 8 - self.n)


COS = [[math.cos((2 * x + 1) * u * math.pi / 16) * (math.sqrt(0.5) if u == 0 else 1.0) / 2
        for x in range(8)] for u in range(8)]


def fdct(block):
    rows = [[sum(COS[u][x] * block[y * 8 + x] for x in range(8)) for u in range(8)] for y in range(8)]
    return [sum(COS[v][y] * rows[y][u] for y in range(8)) for v in range(8) for u in range(8)]


def jpeg(p, quality=88):
    scale = 5000 // quality if quality < 50 else 200 - 2 * quality
    ql = [max(1, min(255, (q * scale + 50) // 100)) for q in Q_LUMA]
    qc = [max(1, min(255, (q * scale + 50) // 100)) for q in Q_CHROMA]
    tables = [(huffman_codes(DC_LUMA), huffman_codes(AC_LUMA), ql),
              (huffman_codes(DC_CHROMA), huffman_codes(AC_CHROMA), qc),
              (huffman_codes(DC_CHROMA), huffman_codes(AC_CHROMA), qc)]
    planes = [[], [], []]
    for (r, g, b) in p.px:
        planes[0].append(0.299 * r + 0.587 * g + 0.114 * b - 128)
        planes[1].append(-0.168736 * r - 0.331264 * g + 0.5 * b)
        planes[2].append(0.5 * r - 0.418688 * g - 0.081312 * b)
    bw = BitWriter()
    previous = [0, 0, 0]

    def emit(value, codes, symbol_run=0):
        size = abs(value).bit_length()
        code, length = codes[(symbol_run << 4) | size]
        bw.write(code, length)
        if size:
            bw.write(value if value > 0 else value + (1 << size) - 1, size)

    for by in range(0, p.h, 8):
        for bx in range(0, p.w, 8):
            for comp in range(3):
                dc_codes, ac_codes, q = tables[comp]
                plane = planes[comp]
                block = [plane[min(by + y, p.h - 1) * p.w + min(bx + x, p.w - 1)]
                         for y in range(8) for x in range(8)]
                coef = fdct(block)
                zz = [int(round(coef[ZIGZAG[k]] / q[ZIGZAG[k]])) for k in range(64)]
                emit(zz[0] - previous[comp], dc_codes)
                previous[comp] = zz[0]
                run = 0
                for k in range(1, 64):
                    if zz[k] == 0:
                        run += 1
                        continue
                    while run > 15:
                        bw.write(*ac_codes[0xF0])
                        run -= 16
                    emit(zz[k], ac_codes, run)
                    run = 0
                if run:
                    bw.write(*ac_codes[0x00])
    bw.flush()

    def segment(marker, payload):
        return bytes((0xFF, marker)) + struct.pack(">H", len(payload) + 2) + payload

    out = bytearray(b"\xFF\xD8")
    out += segment(0xE0, b"JFIF\0\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    out += segment(0xDB, bytes((0,)) + bytes(ql[ZIGZAG[k]] for k in range(64))
                   + bytes((1,)) + bytes(qc[ZIGZAG[k]] for k in range(64)))
    out += segment(0xC0, struct.pack(">BHHB", 8, p.h, p.w, 3) + bytes((1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1)))
    for cls_id, table in ((0x00, DC_LUMA), (0x10, AC_LUMA), (0x01, DC_CHROMA), (0x11, AC_CHROMA)):
        out += segment(0xC4, bytes((cls_id,)) + bytes(table[0]) + bytes(table[1]))
    out += segment(0xDA, bytes((3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0)))
    out += bw.out
    out += b"\xFF\xD9"
    return bytes(out)


# ---------------------------------------------------------------- the skin's pictures

NAVY = (14, 26, 48)
TEAL = (20, 92, 110)
WHITE = (255, 255, 255)
ACCENT = (255, 170, 40)


def background():
    p = Picture(800, 480)
    for y in range(480):
        c = mix((10, 22, 42), (18, 60, 78), y / 479)
        p.rect(0, y, 800, y + 1, c)
    # Faint streets, as on a night map.
    street = (36, 78, 100)
    for (x0, y0, x1, y1, w) in [(0, 300, 800, 220, 9), (120, 480, 260, 0, 7), (520, 480, 640, 0, 6),
                                (0, 120, 800, 160, 5), (0, 420, 800, 380, 4), (340, 0, 420, 480, 3)]:
        thick_line(p, x0, y0, x1, y1, w, street)
    return p


def statusbar():
    p = Picture(800, 44)
    for y in range(44):
        p.rect(0, y, 800, y + 1, mix((8, 14, 26), (24, 36, 58), y / 43))
    p.rect(0, 42, 800, 44, ACCENT)
    return p


def button():
    p = Picture(230, 130)
    round_rect(p, 0, 0, 230, 130, 18, lambda x, y: (200, 220, 240) if y < 2 or x < 2 or x > 227 or y > 127
               else mix((52, 96, 150), (22, 44, 84), y / 129))
    return p


def small_button():
    p = Picture(160, 52)
    round_rect(p, 0, 0, 160, 52, 26, lambda x, y: mix((240, 150, 40), (190, 90, 20), y / 51))
    return p


def push_button():
    p = Picture(140, 48)
    round_rect(p, 0, 0, 140, 48, 10, lambda x, y: mix((170, 40, 50), (110, 20, 30), y / 47))
    return p


def menu_icons():
    """Six 64 x 64 frames, one below the other: navigate, map, music, phone, settings, star."""
    p = Picture(64, 64 * 6)
    fg = WHITE
    # navigate: an arrow head
    polygon(p, [(32, 6), (56, 58), (32, 46), (8, 58)], fg)
    # map: a folded map
    o = 64
    polygon(p, [(6, o + 14), (22, o + 8), (42, o + 16), (58, o + 10), (58, o + 52), (42, o + 58),
                (22, o + 50), (6, o + 56)], fg)
    thick_line(p, 22, o + 9, 22, o + 50, 3, (52, 96, 150))
    thick_line(p, 42, o + 16, 42, o + 57, 3, (52, 96, 150))
    # music: a note
    o = 128
    disc(p, 20, o + 48, 10, fg)
    disc(p, 46, o + 42, 10, fg)
    thick_line(p, 29, o + 48, 29, o + 10, 4, fg)
    thick_line(p, 55, o + 42, 55, o + 6, 4, fg)
    polygon(p, [(27, o + 8), (57, o + 2), (57, o + 12), (27, o + 18)], fg)
    # phone: a handset
    o = 192
    thick_line(p, 16, o + 14, 46, o + 50, 10, fg)
    disc(p, 14, o + 14, 10, fg)
    disc(p, 50, o + 52, 10, fg)
    # settings: a gear
    o = 256
    for k in range(8):
        a = k * math.pi / 4
        thick_line(p, 32, o + 32, 32 + 26 * math.cos(a), o + 32 + 26 * math.sin(a), 9, fg)
    disc(p, 32, o + 32, 19, fg)
    disc(p, 32, o + 32, 8, MAGENTA)
    # star
    o = 320
    pts = []
    for k in range(10):
        r = 28 if k % 2 == 0 else 12
        a = -math.pi / 2 + k * math.pi / 5
        pts.append((32 + r * math.cos(a), o + 33 + r * math.sin(a)))
    polygon(p, pts, ACCENT)
    return p


def knob():
    """Five 72 x 72 frames of a rotary knob, its mark turning."""
    p = Picture(72, 72 * 5)
    for f in range(5):
        o = f * 72
        disc(p, 36, o + 36, 34, (60, 70, 86))
        disc(p, 36, o + 36, 28, (120, 134, 156))
        a = math.radians(135 + f * 67.5)
        thick_line(p, 36, o + 36, 36 + 24 * math.cos(a), o + 36 + 24 * math.sin(a), 6, ACCENT)
    return p


def title_banner():
    """A wide banner with a smooth gradient: hundreds of colours (banks) and long rows."""
    p = Picture(560, 48)
    round_rect(p, 0, 0, 560, 48, 24, lambda x, y: mix(mix((30, 60, 120), (0, 150, 160), x / 559),
                                                      (10, 20, 40), abs(y - 20) / 60))
    return p


def battery():
    """Four 40 x 20 frames: empty, a third, two thirds, full."""
    p = Picture(40, 80)
    for f in range(4):
        o = f * 20
        p.rect(0, o + 2, 36, o + 18, WHITE)
        p.rect(2, o + 4, 34, o + 16, (20, 30, 50))
        p.rect(36, o + 7, 40, o + 13, WHITE)
        level = (0, 10, 21, 32)[f]
        p.rect(2, o + 4, 2 + level, o + 16, (90, 200, 90) if f > 1 else (230, 80, 60))
    return p


def gps():
    p = Picture(32, 32)
    disc(p, 16, 12, 10, (90, 200, 250))
    polygon(p, [(8, 16), (24, 16), (16, 30)], (90, 200, 250))
    disc(p, 16, 12, 4, (8, 14, 26))
    return p


def checkbox():
    """Two 36 x 36 frames: off and on."""
    p = Picture(36, 72)
    for f in range(2):
        o = f * 36
        round_rect(p, 0, o, 36, o + 36, 6, lambda x, y: WHITE)
        round_rect(p, 3, o + 3, 33, o + 33, 4, lambda x, y: (22, 44, 84))
        if f:
            thick_line(p, 8, o + 18, 15, o + 26, 5, ACCENT)
            thick_line(p, 15, o + 26, 28, o + 9, 5, ACCENT)
    return p


def slider():
    p = Picture(300, 16)
    round_rect(p, 0, 0, 300, 16, 8, lambda x, y: mix(ACCENT, (70, 80, 100), 1.0 if x > 180 else 0.0))
    return p


def slider_knob():
    p = Picture(28, 28)
    disc(p, 14, 14, 13, WHITE)
    disc(p, 14, 14, 6, ACCENT)
    return p


def row(head):
    p = Picture(520, 56)
    top, bottom = ((70, 110, 170), (40, 70, 120)) if head else ((30, 48, 78), (22, 36, 60))
    round_rect(p, 0, 0, 520, 56, 8, lambda x, y: mix(top, bottom, y / 55))
    return p


def arrow():
    p = Picture(20, 28)
    polygon(p, [(2, 2), (18, 14), (2, 26), (2, 20), (10, 14), (2, 8)], ACCENT)
    return p


def input_field():
    p = Picture(520, 52)
    round_rect(p, 0, 0, 520, 52, 10, lambda x, y: (200, 210, 225))
    round_rect(p, 2, 2, 518, 50, 8, lambda x, y: (245, 247, 250))
    return p


def hscroll():
    p = Picture(520, 14)
    round_rect(p, 0, 0, 520, 14, 7, lambda x, y: (50, 62, 84))
    round_rect(p, 40, 2, 200, 12, 5, lambda x, y: (150, 170, 200))
    return p


def map_preview():
    p = Picture(200, 150, (226, 232, 218))
    p.rect(0, 96, 200, 150, (170, 205, 235))  # water
    for (x0, y0, x1, y1, w, c) in [(0, 40, 200, 70, 10, (255, 255, 255)), (60, 0, 110, 150, 8, (250, 215, 120)),
                                   (150, 0, 140, 100, 5, (255, 255, 255))]:
        thick_line(p, x0, y0, x1, y1, w, c)
    disc(p, 108, 52, 9, (220, 50, 50))
    disc(p, 108, 52, 3, WHITE)
    p.rect(0, 0, 200, 2, (90, 90, 90))
    p.rect(0, 148, 200, 150, (90, 90, 90))
    p.rect(0, 0, 2, 150, (90, 90, 90))
    p.rect(198, 0, 200, 150, (90, 90, 90))
    return p


def wallpaper():
    p = Picture(800, 480)
    for y in range(480):
        for x in range(800):
            t = y / 479
            glow = math.exp(-((x - 560) ** 2 + (y - 140) ** 2) / 60000.0)
            p.px[y * 800 + x] = mix(mix((6, 10, 30), (30, 40, 70), t), (60, 110, 150), glow)
    return p


def dialog_frame():
    p = Picture(400, 220)
    round_rect(p, 0, 0, 400, 220, 16, lambda x, y: (235, 238, 244) if y > 44 else (52, 96, 150))
    return p


def main(top):
    skin = os.path.join(top, "examples", "skin")
    fmt = os.path.join(skin, "800_480")
    common = os.path.join(skin, "common")
    vga = os.path.join(common, "vga", "800_480")
    files = {
        os.path.join(fmt, "background", "default.bmp"): bmp24(background()),
        os.path.join(fmt, "statusbar.bmp"): bmp8(statusbar()),
        os.path.join(fmt, "btn_main.bmp"): bmp24(button()),
        os.path.join(fmt, "btn_small.bmp"): rl(small_button()),
        os.path.join(fmt, "knob.bmp"): rl(knob(), extra_palette_bytes=True),
        os.path.join(fmt, "title_banner.bmp"): rl(title_banner()),
        os.path.join(fmt, "slider.bmp"): bmp8(slider()),
        os.path.join(fmt, "slider_knob.bmp"): bmp24(slider_knob()),
        os.path.join(fmt, "row.bmp"): bmp24(row(False)),
        os.path.join(fmt, "row_head.bmp"): bmp24(row(True)),
        os.path.join(fmt, "input.bmp"): bmp8(input_field()),
        os.path.join(fmt, "hscroll.bmp"): rl(hscroll()),
        os.path.join(fmt, "map_preview.jpg"): jpeg(map_preview()),
        os.path.join(common, "menu_icons.bmp"): rl(menu_icons(), extra_palette_bytes=True),
        os.path.join(common, "checkbox.bmp"): bmp24(checkbox()),
        os.path.join(common, "arrow.bmp"): bmp24(arrow()),
        os.path.join(common, "pushbtn.bmp"): bmp24(push_button()),
        os.path.join(common, "gps.bmp"): rl(gps()),
        os.path.join(common, "dialog.bmp"): bmp24(dialog_frame()),
        os.path.join(vga, "battery.bmp"): bmp24(battery()),
    }
    if "--no-wallpaper" not in sys.argv:
        files[os.path.join(fmt, "wallpaper.jpg")] = jpeg(wallpaper(), quality=85)
    files[os.path.join(fmt, "knob.spr")] = (
        b"; rotary knob, five positions\r\n[Sprite]\r\nBitmap=knob.bmp\r\nStripes = 72\r\n"
        b"DefFlags = GRAB_CENTER\r\n")
    for path, data in sorted(files.items()):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        print("%-60s %8d bytes" % (os.path.relpath(path, top), len(data)))


if __name__ == "__main__":
    main(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

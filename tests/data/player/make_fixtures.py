#!/usr/bin/env python3
"""Writes the small SWF movies the player's rendering tests draw (Python 3 standard library only).

    python3 make_fixtures.py [OUTDIR]      # default: the folder of this script

Each movie is small (a 160 x 120 stage) and covers one area of the renderer: solid, linear and radial
gradient fills (with alpha, several stops, SWF 8 spread and interpolation modes), bitmap fills (lossless
and JPEG, clipped and repeating), strokes of several widths, caps and joins, nested sprites, colour
transforms, clipping layers, shapes crossing the stage edge, and DefineShape 1 to 4. The reference
images beside them are drawn by the independent player (see refresh_references.sh).
"""
import base64
import math
import os
import struct
import sys
import zlib

TWIPS = 20

# ---- Bits and records ----


class Bits:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def u(self, value, nbits):
        for i in range(nbits - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.n += 1
            if self.n == 8:
                self.out.append(self.acc)
                self.acc = 0
                self.n = 0

    def s(self, value, nbits):
        self.u(value & ((1 << nbits) - 1), nbits)

    def flush(self):
        if self.n:
            self.out.append(self.acc << (8 - self.n))
            self.acc = 0
            self.n = 0
        data = bytes(self.out)
        self.out = bytearray()
        return data


def sbits_needed(*values):
    n = 1
    for v in values:
        while not (-(1 << (n - 1)) <= v < (1 << (n - 1))):
            n += 1
    return n


def ubits_needed(*values):
    n = 0
    for v in values:
        while v >= (1 << n):
            n += 1
    return n


def rect(xmin, xmax, ymin, ymax):
    b = Bits()
    n = sbits_needed(xmin, xmax, ymin, ymax)
    b.u(n, 5)
    for v in (xmin, xmax, ymin, ymax):
        b.s(v, n)
    return b.flush()


def fixed(v):
    return int(round(v * 65536))


def matrix(a=1.0, b=0.0, c=0.0, d=1.0, tx=0, ty=0):
    """SWF MATRIX: scale (a, d), rotate-skew (b, c) as 16.16, translation in twips."""
    bits = Bits()
    if a != 1.0 or d != 1.0:
        bits.u(1, 1)
        n = sbits_needed(fixed(a), fixed(d))
        bits.u(n, 5)
        bits.s(fixed(a), n)
        bits.s(fixed(d), n)
    else:
        bits.u(0, 1)
    if b != 0.0 or c != 0.0:
        bits.u(1, 1)
        n = sbits_needed(fixed(b), fixed(c))
        bits.u(n, 5)
        bits.s(fixed(b), n)
        bits.s(fixed(c), n)
    else:
        bits.u(0, 1)
    n = sbits_needed(int(tx), int(ty))
    bits.u(n, 5)
    bits.s(int(tx), n)
    bits.s(int(ty), n)
    return bits.flush()


def cxform(mul=None, add=None, alpha=True):
    """CXFORM(WITHALPHA): mul and add are (r, g, b, a) tuples, multiply on the scale of 256."""
    bits = Bits()
    bits.u(1 if add else 0, 1)
    bits.u(1 if mul else 0, 1)
    vals = []
    count = 4 if alpha else 3
    if mul:
        vals += list(mul[:count])
    if add:
        vals += list(add[:count])
    n = sbits_needed(*vals) if vals else 1
    bits.u(n, 4)
    for v in vals:
        bits.s(v, n)
    return bits.flush()


def rgb(c, alpha):
    return bytes(c[:4]) if alpha else bytes(c[:3])


def tag(code, body):
    if len(body) < 63 and code not in (20, 21, 35, 36, 6):
        return struct.pack('<H', (code << 6) | len(body)) + body
    return struct.pack('<HI', (code << 6) | 63, len(body)) + body


def movie(tags, version=8, width=160, height=120, fps=12, frames=1, background=(255, 255, 255)):
    body = rect(0, width * TWIPS, 0, height * TWIPS) + struct.pack('<HH', fps << 8, frames)
    body += tag(9, bytes(background))
    body += b''.join(tags) + tag(0, b'')
    return b'FWS' + bytes([version]) + struct.pack('<I', 8 + len(body)) + body


SHOW_FRAME = tag(1, b'')

# ---- Shapes ----


class Shape:
    """A shape's styles and records; coordinates in pixels, written as twips."""

    def __init__(self, version):
        self.version = version  # 1 to 4: DefineShape, DefineShape2, DefineShape3, DefineShape4
        self.fills = []
        self.lines = []
        self.groups = []  # (fills, lines, records) after a new-styles record
        self.records = []
        self.pen = (0, 0)
        self.bounds = [1e9, -1e9, 1e9, -1e9]

    @property
    def alpha(self):
        return self.version >= 3

    def solid(self, c):
        self.fills.append(b'\x00' + rgb(c, self.alpha))
        return len(self.fills)

    def gradient(self, kind, m, stops, spread=0, interp=0, focal=None):
        body = bytes([kind]) + m + bytes([(spread << 6) | (interp << 4) | len(stops)])
        for ratio, c in stops:
            body += bytes([ratio]) + rgb(c, self.alpha)
        if focal is not None:
            body += struct.pack('<h', int(round(focal * 256)))
        self.fills.append(body)
        return len(self.fills)

    def bitmap(self, char_id, m, kind=0x41):
        self.fills.append(bytes([kind]) + struct.pack('<H', char_id) + m)
        return len(self.fills)

    def line(self, width_px, c, start_cap=0, end_cap=0, join=0, miter=3.0, fill=None):
        w = int(round(width_px * TWIPS))
        if self.version < 4:
            self.lines.append(struct.pack('<H', w) + rgb(c, self.alpha))
        else:
            f0 = (start_cap << 6) | (join << 4) | (0x08 if fill else 0)
            f1 = end_cap
            body = struct.pack('<HBB', w, f0, f1)
            if join == 2:
                body += struct.pack('<H', int(miter * 256))
            body += fill if fill else bytes(c[:4])
            self.lines.append(body)
        return len(self.lines)

    def _grow(self, x, y):
        b = self.bounds
        b[0], b[1], b[2], b[3] = min(b[0], x), max(b[1], x), min(b[2], y), max(b[3], y)

    def style(self, fill0=None, fill1=None, line=None, move=None):
        self.records.append(('style', fill0, fill1, line, move))
        if move:
            self.pen = (int(round(move[0] * TWIPS)), int(round(move[1] * TWIPS)))
            self._grow(*self.pen)

    def line_to(self, x, y):
        p = (int(round(x * TWIPS)), int(round(y * TWIPS)))
        self.records.append(('line', p[0] - self.pen[0], p[1] - self.pen[1]))
        self.pen = p
        self._grow(*p)

    def curve_to(self, cx, cy, x, y):
        c = (int(round(cx * TWIPS)), int(round(cy * TWIPS)))
        p = (int(round(x * TWIPS)), int(round(y * TWIPS)))
        self.records.append(('curve', c[0] - self.pen[0], c[1] - self.pen[1], p[0] - c[0], p[1] - c[1]))
        self.pen = p
        self._grow(*c)
        self._grow(*p)

    def new_styles(self):
        """Starts a new style group (DefineShape2 and later)."""
        self.groups.append((self.fills, self.lines, self.records))
        self.fills, self.lines, self.records = [], [], []

    # ---- Paths ----

    def polygon(self, pts, fill0=None, fill1=None, line=None):
        self.style(fill0, fill1, line, pts[0])
        for p in pts[1:] + pts[:1]:
            self.line_to(*p)

    def rectangle(self, x0, y0, x1, y1, fill=None, line=None):
        self.polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], fill, None, line)

    def circle(self, cx, cy, r, fill=None, line=None, segments=8):
        self.style(fill, None, line, (cx + r, cy))
        k = 1 / math.cos(math.pi / segments)
        for i in range(segments):
            a0, a1 = 2 * math.pi * i / segments, 2 * math.pi * (i + 1) / segments
            am = (a0 + a1) / 2
            self.curve_to(cx + r * k * math.cos(am), cy + r * k * math.sin(am), cx + r * math.cos(a1), cy + r * math.sin(a1))

    # ---- Encoding ----

    def _styles(self, fills, lines):
        out = bytearray()
        for items in (fills, lines):
            if len(items) < 255:
                out.append(len(items))
            else:
                out += b'\xff' + struct.pack('<H', len(items))
            for item in items:
                out += item
        return bytes(out)

    def _records(self, bits, records, fill_bits, line_bits):
        for r in records:
            if r[0] == 'style':
                _, f0, f1, ln, move = r
                flags = (0x01 if move else 0) | (0x02 if f0 is not None else 0) | (0x04 if f1 is not None else 0) \
                    | (0x08 if ln is not None else 0)
                bits.u(0, 1)
                bits.u(flags, 5)
                if move:
                    x, y = int(round(move[0] * TWIPS)), int(round(move[1] * TWIPS))
                    n = sbits_needed(x, y)
                    bits.u(n, 5)
                    bits.s(x, n)
                    bits.s(y, n)
                if f0 is not None:
                    bits.u(f0, fill_bits)
                if f1 is not None:
                    bits.u(f1, fill_bits)
                if ln is not None:
                    bits.u(ln, line_bits)
            elif r[0] == 'line':
                dx, dy = r[1], r[2]
                n = max(sbits_needed(dx, dy), 2)
                bits.u(1, 1)
                bits.u(1, 1)
                bits.u(n - 2, 4)
                if dx and dy:
                    bits.u(1, 1)
                    bits.s(dx, n)
                    bits.s(dy, n)
                else:
                    bits.u(0, 1)
                    bits.u(1 if dx == 0 else 0, 1)
                    bits.s(dy if dx == 0 else dx, n)
            else:
                _, cdx, cdy, adx, ady = r
                n = max(sbits_needed(cdx, cdy, adx, ady), 2)
                bits.u(1, 1)
                bits.u(0, 1)
                bits.u(n - 2, 4)
                for v in (cdx, cdy, adx, ady):
                    bits.s(v, n)

    def encode(self, char_id, pad=2):
        groups = self.groups + [(self.fills, self.lines, self.records)]
        out = bytearray()
        out += self._styles(groups[0][0], groups[0][1])
        bits = Bits()
        fb, lb = ubits_needed(len(groups[0][0])), ubits_needed(len(groups[0][1]))
        bits.u(fb, 4)
        bits.u(lb, 4)
        for i, (fills, lines, records) in enumerate(groups):
            self._records(bits, records, fb, lb)
            if i + 1 < len(groups):
                nf, nl = groups[i + 1][0], groups[i + 1][1]
                bits.u(0, 1)
                bits.u(0x10, 5)
                out += bits.flush()
                out += self._styles(nf, nl)
                fb, lb = ubits_needed(len(nf)), ubits_needed(len(nl))
                bits.u(fb, 4)
                bits.u(lb, 4)
        bits.u(0, 6)
        out += bits.flush()
        b = self.bounds
        p = pad * TWIPS
        bounds = rect(int(b[0]) - p, int(b[1]) + p, int(b[2]) - p, int(b[3]) + p)
        code = {1: 2, 2: 22, 3: 32, 4: 83}[self.version]
        body = struct.pack('<H', char_id) + bounds
        if self.version == 4:
            body += bounds + b'\x00'
        return tag(code, body + bytes(out))


def place(depth, char_id=None, m=None, cx=None, name=None, clip_depth=None, move=False, ratio=None):
    flags = (0x01 if move else 0) | (0x02 if char_id is not None else 0) | (0x04 if m else 0) \
        | (0x08 if cx else 0) | (0x10 if ratio is not None else 0) | (0x20 if name else 0) | (0x40 if clip_depth else 0)
    body = bytes([flags]) + struct.pack('<H', depth)
    if char_id is not None:
        body += struct.pack('<H', char_id)
    if m:
        body += m
    if cx:
        body += cx
    if ratio is not None:
        body += struct.pack('<H', ratio)
    if name:
        body += name.encode() + b'\0'
    if clip_depth:
        body += struct.pack('<H', clip_depth)
    return tag(26, body)


def place1(depth, char_id, m, cx=None):
    """PlaceObject (tag 4), with an optional colour transform without alpha."""
    return tag(4, struct.pack('<HH', char_id, depth) + m + (cx or b''))


def sprite(char_id, frames):
    body = struct.pack('<HH', char_id, len(frames))
    for f in frames:
        body += b''.join(f) + SHOW_FRAME
    return tag(39, body + tag(0, b''))


def gmatrix(x0, y0, x1, y1, radial=False):
    """A gradient matrix mapping the gradient square onto the box (x0, y0)-(x1, y1) in pixels."""
    sx, sy = (x1 - x0) * TWIPS / 32768, (y1 - y0) * TWIPS / 32768
    return matrix(sx, 0, 0, sy, (x0 + x1) / 2 * TWIPS, (y0 + y1) / 2 * TWIPS)


# ---- Bitmaps ----

def checker(w, h, c0, c1, cell=4):
    return [[c0 if ((x // cell) + (y // cell)) % 2 == 0 else c1 for x in range(w)] for y in range(h)]


def lossless(char_id, pixels, alpha):
    """DefineBitsLossless(2) format 5: pixels are (r, g, b, a) rows; alpha images are premultiplied."""
    h, w = len(pixels), len(pixels[0])
    raw = bytearray()
    for row in pixels:
        for r, g, b, a in row:
            if alpha:
                raw += bytes([a, r * a // 255, g * a // 255, b * a // 255])
            else:
                raw += bytes([255, r, g, b])
    return tag(36 if alpha else 20, struct.pack('<HBHH', char_id, 5, w, h) + zlib.compress(bytes(raw)))


def lossless_palette(char_id, indexes, palette, alpha):
    h, w = len(indexes), len(indexes[0])
    raw = bytearray()
    for r, g, b, a in palette:
        raw += bytes([r * a // 255, g * a // 255, b * a // 255, a]) if alpha else bytes([r, g, b])
    for row in indexes:
        line = bytes(row)
        raw += line + b'\0' * ((-len(line)) % 4)
    body = struct.pack('<HBHHB', char_id, 3, w, h, len(palette) - 1) + zlib.compress(bytes(raw))
    return tag(36 if alpha else 20, body)


# A 24 x 16 JPEG (a red disc, a blue box, a soft background), written once with libjpeg at quality 90.
JPEG = base64.b64decode(
    '/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDAoMDAsKCwsNDhIQDQ4RDgsLEBYQERMU'
    'FRUVDA8XGBYUGBIUFRT/2wBDAQMEBAUEBQkFBQkUDQsNFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQU'
    'FBQUFBQUFBT/wAARCAAQABgDASIAAhEBAxEB/8QAHwAAAQUBAQEBAQEAAAAAAAAAAAECAwQFBgcICQoL/8QAtRAAAgEDAwIEAwUF'
    'BAQAAAF9AQIDAAQRBRIhMUEGE1FhByJxFDKBkaEII0KxwRVS0fAkM2JyggkKFhcYGRolJicoKSo0NTY3ODk6Q0RFRkdISUpTVFVW'
    'V1hZWmNkZWZnaGlqc3R1dnd4eXqDhIWGh4iJipKTlJWWl5iZmqKjpKWmp6ipqrKztLW2t7i5usLDxMXGx8jJytLT1NXW19jZ2uHi'
    '4+Tl5ufo6erx8vP09fb3+Pn6/8QAHwEAAwEBAQEBAQEBAQAAAAAAAAECAwQFBgcICQoL/8QAtREAAgECBAQDBAcFBAQAAQJ3AAEC'
    'AxEEBSExBhJBUQdhcRMiMoEIFEKRobHBCSMzUvAVYnLRChYkNOEl8RcYGRomJygpKjU2Nzg5OkNERUZHSElKU1RVVldYWVpjZGVm'
    'Z2hpanN0dXZ3eHl6goOEhYaHiImKkpOUlZaXmJmaoqOkpaanqKmqsrO0tba3uLm6wsPExcbHyMnK0tPU1dbX2Nna4uPk5ebn6Onq'
    '8vP09fb3+Pn6/9oADAMBAAIRAxEAPwD3b9of48Xnws1bT9G0nT4LnUZ4RdyzXoZoViLMqqoVgSxZCSSQAAOu75fN7P8Aam1m/wDB'
    'Pia7l0uwXXNNiiurdkR/szxNPFCyuu/cGHm5BDYOe235vVP2i/2eb74qatp+s6PqEFtqMEItJYL4ssLRBmdWVlViGDOQQQQQRyNv'
    'zebWX7JWuWHgfxPaTarp7a7qUUVrbKjv9lSJbiGZ2djHuLHysABcDHU7vl+DyfKILMcPHE0/3XPHmvty3V7/ACP0bNKnD/8Aq3U1'
    'X1rldt+bmv8Ada3yt5nFeEv2p/FfiXxdomlXOnaNHb319BbSNDBKHCvIqkqTKRnB4yDRVrwj+yT4v8M+L9D1W61HRJLexvoLqVYZ'
    '5i5VJFYhQYgM4HGSKK/TOKsnyidak8ohFRs78ve5/M8qk0/f3P/Z')
JPEG_W, JPEG_H = 24, 16

# ---- The movies ----


def solid_shapes():
    """DefineShape 1 and 2: opaque fills, two fills sharing edges, many styles in one shape."""
    s1 = Shape(1)
    red, blue = s1.solid((220, 40, 30)), s1.solid((30, 60, 200))
    s1.rectangle(10, 10, 70, 50, fill=red)
    # A square split by a diagonal: two fills on either side of one shared edge (no seam may show).
    s1.style(red, None, None, (90, 10))
    s1.line_to(150, 10)
    s1.line_to(150, 50)
    s1.style(blue, red, None, (90, 10))
    s1.line_to(150, 50)
    s1.style(blue, 0, None, (150, 50))
    s1.line_to(90, 50)
    s1.line_to(90, 10)
    s2 = Shape(2)
    fills = [s2.solid((40 + 20 * i, 200 - 15 * i, 60 + 10 * i)) for i in range(10)]
    for i, f in enumerate(fills):
        s2.circle(15 + 14 * i, 85, 9, fill=f)
    s2.new_styles()
    g = s2.solid((250, 200, 0))
    s2.polygon([(20, 105), (80, 100), (140, 115)], fill0=g)
    return movie([s1.encode(1), s2.encode(2), place(1, 1), place(2, 2), SHOW_FRAME], version=4)


def alpha_shapes():
    """DefineShape3: translucent fills over each other and over the background."""
    s = Shape(3)
    colours = [(255, 0, 0, 128), (0, 160, 0, 160), (0, 0, 255, 96), (255, 200, 0, 200)]
    for i, c in enumerate(colours):
        f = s.solid(c)
        s.circle(45 + 25 * (i % 2) + 40 * (i // 2), 45 + 25 * (i // 2), 28, fill=f)
    return movie([s.encode(1), place(1, 1), SHOW_FRAME], background=(240, 240, 200))


def linear_gradients():
    s = Shape(3)
    f1 = s.gradient(0x10, gmatrix(10, 10, 150, 50), [(0, (255, 0, 0, 255)), (128, (255, 255, 0, 255)),
                                                    (255, (0, 0, 255, 255))])
    s.rectangle(10, 10, 150, 50, fill=f1)
    # Rotated, with alpha stops, over a stripe so the alpha shows.
    bar = s.solid((0, 0, 0, 255))
    s.rectangle(10, 75, 150, 85, fill=bar)
    m = matrix(60 * TWIPS / 32768 * math.cos(0.5), 60 * TWIPS / 32768 * math.sin(0.5),
               -40 * TWIPS / 32768 * math.sin(0.5), 40 * TWIPS / 32768 * math.cos(0.5), 80 * TWIPS, 85 * TWIPS)
    f2 = s.gradient(0x10, m, [(0, (0, 128, 255, 255)), (100, (0, 200, 100, 60)), (200, (255, 0, 128, 200)),
                               (255, (20, 20, 20, 0))])
    s.rectangle(15, 60, 145, 112, fill=f2)
    return movie([s.encode(1), place(1, 1), SHOW_FRAME])


def radial_gradients():
    s = Shape(3)
    f1 = s.gradient(0x12, gmatrix(10, 10, 90, 90), [(0, (255, 255, 255, 255)), (90, (255, 140, 0, 255)),
                                                    (180, (160, 0, 0, 255)), (255, (40, 0, 0, 255))])
    s.circle(50, 50, 40, fill=f1)
    f2 = s.gradient(0x12, gmatrix(95, 30, 155, 90), [(0, (0, 0, 255, 255)), (255, (0, 255, 255, 0))])
    s.rectangle(95, 30, 155, 90, fill=f2)
    return movie([s.encode(1), place(1, 1), SHOW_FRAME])


def spread_modes():
    """DefineShape4: pad, reflect and repeat spreads, linear-RGB interpolation and a focal gradient."""
    s = Shape(4)
    stops = [(0, (255, 0, 0, 255)), (255, (0, 0, 255, 255))]
    for i, spread in enumerate((0, 1, 2)):
        f = s.gradient(0x10, gmatrix(60, 0, 100, 1), stops, spread=spread)
        s.rectangle(5, 5 + 22 * i, 155, 22 + 22 * i, fill=f)
    f = s.gradient(0x10, gmatrix(5, 0, 75, 1), [(0, (255, 0, 0, 255)), (255, (0, 255, 0, 255))], interp=1)
    s.rectangle(5, 72, 75, 115, fill=f)
    f = s.gradient(0x13, gmatrix(85, 72, 155, 116), [(0, (255, 255, 255, 255)), (255, (0, 80, 0, 255))],
                   focal=0.6)
    s.rectangle(85, 72, 155, 116, fill=f)
    return movie([s.encode(1), place(1, 1), SHOW_FRAME])


def bitmap_fills():
    """Lossless bitmaps (with and without alpha, palette), repeating and clipped, smoothed and not."""
    pix = checker(8, 8, (230, 30, 30, 255), (250, 240, 200, 255), cell=2)
    apix = [[(0, 90, 200, (x * 32 + 16)) for x in range(8)] for y in range(8)]
    pal = [(0, 0, 0, 255), (255, 255, 255, 255), (0, 180, 0, 128), (200, 0, 200, 255)]
    idx = [[(x + y) % 4 for x in range(6)] for y in range(6)]
    s = Shape(3)
    # Repeating, 2x, not smoothed.
    f1 = s.bitmap(1, matrix(2 * TWIPS, 0, 0, 2 * TWIPS, 5 * TWIPS, 5 * TWIPS), 0x42)
    s.rectangle(5, 5, 75, 55, fill=f1)
    # Clipped and smoothed, rotated: the edge pixels stretch outside the image.
    m = matrix(5 * TWIPS * math.cos(0.3), 5 * TWIPS * math.sin(0.3), -5 * TWIPS * math.sin(0.3),
               5 * TWIPS * math.cos(0.3), 100 * TWIPS, 8 * TWIPS)
    f2 = s.bitmap(1, m, 0x41)
    s.rectangle(85, 5, 155, 60, fill=f2)
    # Alpha bitmap over a bar, 1:1 and scaled.
    bar = s.solid((0, 0, 0, 255))
    s.rectangle(5, 80, 155, 88, fill=bar)
    f3 = s.bitmap(2, matrix(6 * TWIPS, 0, 0, 6 * TWIPS, 8 * TWIPS, 68 * TWIPS), 0x43)
    s.rectangle(8, 68, 56, 116, fill=f3)
    f4 = s.bitmap(3, matrix(4 * TWIPS, 0, 0, 4 * TWIPS, 70 * TWIPS, 68 * TWIPS), 0x40)
    s.rectangle(70, 68, 150, 116, fill=f4)
    return movie([lossless(1, pix, False), lossless(2, apix, True), lossless_palette(3, idx, pal, True),
                  s.encode(4), place(1, 4), SHOW_FRAME])


def jpeg_fills():
    """DefineBitsJPEG2 and DefineBitsJPEG3 (with an alpha plane), repeating and clipped."""
    alpha = zlib.compress(bytes((255 if x < 12 else 100) for y in range(JPEG_H) for x in range(JPEG_W)))
    jpeg3 = struct.pack('<HI', 2, len(JPEG)) + JPEG + alpha
    s = Shape(3)
    f1 = s.bitmap(1, matrix(3 * TWIPS, 0, 0, 3 * TWIPS, 4 * TWIPS, 4 * TWIPS), 0x41)
    s.rectangle(4, 4, 76, 52, fill=f1)
    f2 = s.bitmap(1, matrix(TWIPS, 0, 0, TWIPS, 80 * TWIPS, 4 * TWIPS), 0x40)
    s.rectangle(80, 4, 156, 52, fill=f2)
    bar = s.solid((0, 0, 0, 255))
    s.rectangle(4, 80, 156, 90, fill=bar)
    f3 = s.bitmap(2, matrix(4 * TWIPS, 0, 0, 4 * TWIPS, 10 * TWIPS, 60 * TWIPS), 0x41)
    s.rectangle(10, 60, 106, 116, fill=f3)
    return movie([tag(21, struct.pack('<H', 1) + JPEG), tag(35, jpeg3), s.encode(3), place(1, 3), SHOW_FRAME])


def strokes():
    """Lines of several widths on DefineShape (round caps and joins), and DefineShape4 caps and joins."""
    s = Shape(1)
    for i, w in enumerate((1, 2, 4, 8)):
        ln = s.line(w, (20 + 50 * i, 30, 120))
        s.style(None, None, ln, (10, 8 + 12 * i))
        s.line_to(70, 8 + 12 * i + 6)
        s.line_to(80, 2 + 12 * i)
    poly = s.line(3, (200, 40, 40))
    s.style(None, None, poly, (95, 10))
    s.curve_to(125, 0, 150, 20)
    s.line_to(120, 45)
    s.line_to(95, 10)
    s4 = Shape(4)
    caps = [(0, 0), (1, 1), (2, 2)]
    for i, (cap, join) in enumerate(caps):
        ln = s4.line(7, (0, 110, 60, 255), start_cap=cap, end_cap=cap, join=join, miter=4.0)
        x = 15 + 48 * i
        s4.style(None, None, ln, (x, 110))
        s4.line_to(x + 12, 70)
        s4.line_to(x + 30, 105)
    ln = s4.line(5, (0, 0, 0, 255), join=2, miter=1.5)
    s4.style(None, None, ln, (150, 62))
    s4.line_to(158, 95)
    s4.line_to(140, 75)
    return movie([s.encode(1), s4.encode(2), place(1, 1), place(2, 2), SHOW_FRAME])


def nested_sprites():
    """Sprites in sprites, each with its own matrix, animated over three frames."""
    sq = Shape(3)
    sq.rectangle(-10, -10, 10, 10, fill=sq.solid((200, 50, 50, 255)), line=sq.line(1, (0, 0, 0, 255)))
    dot = Shape(3)
    dot.circle(0, 0, 5, fill=dot.solid((40, 40, 200, 255)))
    inner = sprite(3, [[place(1, 2, matrix(tx=15 * TWIPS))],
                       [place(1, move=True, m=matrix(tx=20 * TWIPS, ty=5 * TWIPS))],
                       [place(1, move=True, m=matrix(tx=25 * TWIPS, ty=10 * TWIPS))]])
    ang = 0.4
    outer = sprite(4, [[place(1, 1), place(2, 3, matrix(math.cos(ang), math.sin(ang), -math.sin(ang),
                                                         math.cos(ang), 10 * TWIPS, 0))],
                       [], []])
    tags = [sq.encode(1), dot.encode(2), inner, outer,
            place(1, 4, matrix(tx=40 * TWIPS, ty=40 * TWIPS)),
            place(2, 4, matrix(1.5, 0, 0, 1.5, 100 * TWIPS, 70 * TWIPS)), SHOW_FRAME,
            place(2, move=True, m=matrix(1.5, 0, 0, 1.5, 105 * TWIPS, 72 * TWIPS)), SHOW_FRAME, SHOW_FRAME]
    return movie(tags, frames=3)


def colour_transforms():
    s = Shape(3)
    s.circle(0, 0, 18, fill=s.gradient(0x12, gmatrix(-18, -18, 18, 18),
                                       [(0, (255, 255, 255, 255)), (255, (0, 120, 220, 255))]))
    sq = Shape(1)
    sq.rectangle(-15, -15, 15, 15, fill=sq.solid((200, 120, 40)))
    tags = [s.encode(1), sq.encode(2),
            place(1, 1, matrix(tx=25 * TWIPS, ty=30 * TWIPS)),
            place(2, 1, matrix(tx=65 * TWIPS, ty=30 * TWIPS), cxform(mul=(256, 128, 64, 256))),
            place(3, 1, matrix(tx=105 * TWIPS, ty=30 * TWIPS), cxform(add=(100, -50, 0, 0))),
            place(4, 1, matrix(tx=140 * TWIPS, ty=30 * TWIPS), cxform(mul=(256, 256, 256, 128))),
            place(5, 2, matrix(tx=30 * TWIPS, ty=85 * TWIPS), cxform(mul=(0, 256, 256, 256), add=(255, 0, -80, 0))),
            place1(6, 2, matrix(tx=80 * TWIPS, ty=85 * TWIPS), cxform(mul=(128, 128, 128), add=(0, 60, 120), alpha=False)),
            place(7, 2, matrix(tx=110 * TWIPS, ty=95 * TWIPS), cxform(mul=(256, 256, 256, 100), add=(0, 0, 0, -20))),
            SHOW_FRAME]
    return movie(tags, background=(230, 230, 230))


def clip_layers():
    """A shape mask over two objects, a sprite mask, and a mask inside a masked sprite."""
    mask = Shape(3)
    mask.circle(0, 0, 30, fill=mask.solid((0, 0, 0, 255)))
    stripes = Shape(3)
    for i in range(8):
        f = stripes.solid((255 - 30 * i, 40 * (i % 3), 30 * i, 255))
        stripes.rectangle(-40 + 10 * i, -35, -30 + 10 * i, 35, fill=f)
    sm = Shape(3)
    sm.polygon([(-20, -25), (25, 0), (-20, 25)], fill0=sm.solid((0, 0, 0, 255)))
    msprite = sprite(4, [[place(1, 3, matrix(tx=-5 * TWIPS)), place(2, 3, matrix(0.5, 0, 0, 0.5, 18 * TWIPS, 0))]])
    inner = sprite(5, [[place(1, 1, matrix(0.5, 0, 0, 0.5, 0, 0), clip_depth=2), place(2, 2)]])
    tags = [mask.encode(1), stripes.encode(2), sm.encode(3), msprite, inner,
            place(1, 1, matrix(tx=40 * TWIPS, ty=40 * TWIPS), clip_depth=3),
            place(2, 2, matrix(tx=40 * TWIPS, ty=40 * TWIPS)),
            place(3, 2, matrix(0.5, 0, 0, 0.5, 60 * TWIPS, 60 * TWIPS)),
            place(4, 2, matrix(tx=120 * TWIPS, ty=40 * TWIPS)),
            place(5, 4, matrix(tx=120 * TWIPS, ty=40 * TWIPS), clip_depth=6),
            place(6, 2, matrix(tx=118 * TWIPS, ty=42 * TWIPS)),
            place(7, 5, matrix(tx=80 * TWIPS, ty=95 * TWIPS)),
            SHOW_FRAME]
    return movie(tags, background=(255, 255, 255))


def stage_edges():
    """Shapes that cross every side of the stage, and one far outside."""
    s = Shape(3)
    s.circle(0, 0, 30, fill=s.solid((200, 0, 0, 255)))
    s.circle(160, 60, 40, fill=s.solid((0, 150, 0, 200)))
    s.polygon([(40, -50), (120, -20), (90, 30)], fill0=s.solid((0, 0, 200, 255)))
    s.rectangle(-100, 100, 260, 140, fill=s.solid((250, 180, 0, 255)), line=s.line(4, (0, 0, 0, 255)))
    s.rectangle(2000, 2000, 2100, 2100, fill=s.solid((0, 0, 0, 255)))
    big = Shape(3)
    big.circle(80, 60, 1500, fill=big.solid((220, 220, 255, 255)))
    return movie([big.encode(1), s.encode(2), place(1, 1), place(2, 2), SHOW_FRAME])


def shape_versions():
    """One outline in DefineShape, DefineShape2, DefineShape3 and DefineShape4, side by side."""
    tags = []
    for i, v in enumerate((1, 2, 3, 4)):
        s = Shape(v)
        f = s.solid((30 + 50 * i, 160, 200 - 40 * i, 255 if v < 3 else 180))
        ln = s.line(2, (0, 0, 0, 255))
        s.style(f, None, ln, (5, 10))
        s.curve_to(20, -5, 30, 10)
        s.line_to(30, 50)
        s.curve_to(15, 60, 5, 50)
        s.line_to(5, 10)
        tags += [s.encode(i + 1), place(i + 1, i + 1, matrix(tx=(5 + 38 * i) * TWIPS, ty=20 * TWIPS))]
    return movie(tags + [SHOW_FRAME])


def morph_shapes():
    """DefineMorphShape at three ratios: a red square that becomes a blue circle, with a gradient."""
    def records(path, styles):
        # The end shape carries no style bits: its style change only moves the pen, as Flash writes it.
        bits = Bits()
        bits.u(1 if styles else 0, 4)
        bits.u(1 if styles else 0, 4)
        x, y = path[0]
        bits.u(0, 1)
        bits.u(0x0B if styles else 0x01, 5)  # move (and fill 0, line)
        n = sbits_needed(x, y)
        bits.u(n, 5)
        bits.s(x, n)
        bits.s(y, n)
        if styles:
            bits.u(1, 1)
            bits.u(1, 1)
        for kind, pts in path[1:]:
            if kind == 'L':
                dx, dy = pts[0] - x, pts[1] - y
                m = max(sbits_needed(dx, dy), 2)
                bits.u(3, 2)
                bits.u(m - 2, 4)
                bits.u(1, 1)
                bits.s(dx, m)
                bits.s(dy, m)
                x, y = pts
            else:
                cx, cy, ax, ay = pts
                vals = (cx - x, cy - y, ax - cx, ay - cy)
                m = max(sbits_needed(*vals), 2)
                bits.u(2, 2)
                bits.u(m - 2, 4)
                for v in vals:
                    bits.s(v, m)
                x, y = ax, ay
        bits.u(0, 6)
        return bits.flush()
    # Both shapes need the same number of edges: four curves each.
    r = 400
    square = [(-r, -r), ('Q', (0, -r, r, -r)), ('Q', (r, 0, r, r)), ('Q', (0, r, -r, r)), ('Q', (-r, 0, -r, -r))]
    k = int(r * 1.3)
    circle = [(0, -r), ('Q', (k, -k, r, 0)), ('Q', (k, k, 0, r)), ('Q', (-k, k, -r, 0)), ('Q', (-k, -k, 0, -r))]
    fills = bytes([1, 0x10]) + matrix(800 / 32768, 0, 0, 800 / 32768, 0, 0) + matrix(800 / 32768, 0, 0, 800 / 32768, 0, 0) \
        + bytes([2, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 80, 255])
    lines = bytes([1]) + struct.pack('<HH', 40, 100) + bytes([0, 0, 0, 255, 0, 0, 0, 255])
    start, end = records(square, True), records(circle, False)
    body = struct.pack('<H', 1) + rect(-r - 60, r + 60, -r - 60, r + 60) + rect(-k, k, -k, k)
    body += struct.pack('<I', len(fills) + len(lines) + len(start)) + fills + lines + start + end
    tags = [tag(46, body)]
    for i, ratio in enumerate((0, 32768, 65535)):
        tags.append(place(i + 1, 1, matrix(tx=(28 + 52 * i) * TWIPS, ty=60 * TWIPS), ratio=ratio))
    return movie(tags + [SHOW_FRAME])


def static_text():
    """DefineFont glyphs drawn by DefineText and DefineText2 (with alpha), two colours."""
    def glyph(path):
        s = Shape(1)
        s.fills = [b'']
        s.style(1, None, None, path[0])
        for p in path[1:]:
            s.line_to(*p)
        out = bytearray()
        bits = Bits()
        bits.u(1, 4)
        bits.u(0, 4)
        s._records(bits, s.records, 1, 0)
        bits.u(0, 6)
        return bits.flush()
    # Glyph outlines in the 1024-unit em square (written here as pixels / 20, so one unit per twip).
    em = 1024 / TWIPS
    box = glyph([(0, -em), (em * 0.6, -em), (em * 0.6, 0), (0, 0), (0, -em)])
    tri = glyph([(0, 0), (em * 0.35, -em), (em * 0.7, 0), (0, 0)])
    offsets = struct.pack('<HH', 4, 4 + len(box))
    font = tag(10, struct.pack('<H', 1) + offsets + box + tri)

    def text(code, alpha, colour, y, glyphs):
        bits = Bits()
        for index, advance in glyphs:
            bits.u(index, 1)
            bits.s(advance, 12)
        rec = bytes([0x8F]) + struct.pack('<H', 1) + bytes(colour[:4 if alpha else 3]) \
            + struct.pack('<hhH', 6 * TWIPS, y * TWIPS, 500) + bytes([len(glyphs)]) + bits.flush()
        return tag(code, struct.pack('<H', 2 if code == 11 else 3) + rect(0, 3000, 0, 2400) + matrix()
                   + bytes([1, 12]) + rec + b'\0')
    t1 = text(11, False, (0, 0, 160), 40, [(0, 400), (1, 400), (0, 400), (1, 400)])
    t2 = text(33, True, (200, 0, 0, 128), 90, [(1, 350), (1, 350), (0, 350)])
    return movie([font, t1, t2, place(1, 2), place(2, 3), SHOW_FRAME])


def edit_texts():
    """DefineEditText fields in an embedded DefineFont2: alignment, borders, colours, word wrap."""
    def glyph(path):
        s = Shape(1)
        s.fills = [b'']
        if path:
            s.style(1, None, None, path[0])
            for p in path[1:]:
                s.line_to(*p)
        bits = Bits()
        bits.u(1, 4)
        bits.u(0, 4)
        s._records(bits, s.records, 1, 0)
        bits.u(0, 6)
        return bits.flush()
    em = 1024 / TWIPS
    box = glyph([(em * 0.05, -em * 0.7), (em * 0.45, -em * 0.7), (em * 0.45, 0), (em * 0.05, 0),
                 (em * 0.05, -em * 0.7)])
    tri = glyph([(em * 0.05, 0), (em * 0.25, -em * 0.5), (em * 0.45, 0), (em * 0.05, 0)])
    blank = glyph([])
    codes = [ord(' ')] + list(range(ord('A'), ord('Z') + 1)) + list(range(ord('a'), ord('z') + 1))
    shapes = [blank] + [box] * 26 + [tri] * 26
    n = len(codes)
    offsets, pos = b'', 2 * n + 2
    for g in shapes:
        offsets += struct.pack('<H', pos)
        pos += len(g)
    body = struct.pack('<H', 1) + bytes([0x80, 0, 3]) + b'Box' + struct.pack('<H', n) + offsets \
        + struct.pack('<H', pos) + b''.join(shapes) + bytes(codes) \
        + struct.pack('<hhh', 900, 200, 0) + struct.pack('<h', 512) * n + rect(0, 0, 0, 0) * n \
        + struct.pack('<H', 0)
    font = tag(48, body)

    def field(char_id, w, h, text, colour, align=None, border=False, wrap=False):
        flags = 0x0001 | 0x0004 | 0x0080 | 0x0100 | 0x0008
        if border:
            flags |= 0x0800
        if wrap:
            flags |= 0x0040 | 0x0020
        if align is not None:
            flags |= 0x2000
        out = struct.pack('<H', char_id) + rect(0, w * TWIPS, 0, h * TWIPS) + struct.pack('<H', flags)
        out += struct.pack('<HH', 1, 300) + bytes(colour)
        if align is not None:
            out += bytes([align]) + struct.pack('<HHhh', 0, 0, 0, 0)
        return tag(37, out + b'\0' + text.encode() + b'\0')
    tags = [font,
            field(2, 140, 24, 'AB ab Ab', (0, 0, 160, 255), border=True),
            field(3, 140, 24, 'Ab aB', (200, 0, 0, 255), align=2),
            field(4, 140, 24, 'ABC abc', (0, 120, 0, 255), align=1, border=True),
            field(5, 70, 60, 'ABC abc ABC abc AB', (0, 0, 0, 255), border=True, wrap=True)]
    tags += [place(1, 2, matrix(tx=8 * TWIPS, ty=6 * TWIPS)), place(2, 3, matrix(tx=8 * TWIPS, ty=34 * TWIPS)),
             place(3, 4, matrix(tx=8 * TWIPS, ty=62 * TWIPS)), place(4, 5, matrix(tx=86 * TWIPS, ty=90 * TWIPS)),
             SHOW_FRAME]
    return movie(tags, version=6, width=160, height=160)


def buttons():
    """DefineButton2 and DefineButton: the up state shows; other states and the hit area do not."""
    up, over, hit = Shape(3), Shape(3), Shape(3)
    up.rectangle(0, 0, 50, 30, fill=up.solid((0, 150, 0, 255)), line=up.line(2, (0, 0, 0, 255)))
    over.rectangle(0, 0, 50, 30, fill=over.solid((250, 150, 0, 255)))
    hit.rectangle(-10, -10, 60, 40, fill=hit.solid((255, 0, 0, 255)))
    recs = bytes([0x01]) + struct.pack('<HH', 1, 1) + matrix() + cxform(mul=(256, 256, 256, 256))
    recs += bytes([0x02]) + struct.pack('<HH', 2, 1) + matrix() + cxform(mul=(256, 256, 256, 256))
    recs += bytes([0x08]) + struct.pack('<HH', 3, 1) + matrix() + cxform(mul=(256, 256, 256, 256))
    b2 = tag(34, struct.pack('<HB', 4, 0) + struct.pack('<H', 0) + recs + b'\0')
    recs1 = bytes([0x01]) + struct.pack('<HH', 2, 1) + matrix(0.5, 0, 0, 0.5, 0, 0) + bytes([0x08]) \
        + struct.pack('<HH', 3, 1) + matrix() + b'\0'
    b1 = tag(7, struct.pack('<H', 5) + recs1 + b'\0')
    return movie([up.encode(1), over.encode(2), hit.encode(3), b2, b1,
                  place(1, 4, matrix(tx=20 * TWIPS, ty=20 * TWIPS)),
                  place(2, 5, matrix(tx=90 * TWIPS, ty=60 * TWIPS)), SHOW_FRAME])


MOVIES = {
    'solid': solid_shapes,
    'alpha': alpha_shapes,
    'linear': linear_gradients,
    'radial': radial_gradients,
    'spread': spread_modes,
    'bitmaps': bitmap_fills,
    'jpeg': jpeg_fills,
    'strokes': strokes,
    'sprites': nested_sprites,
    'cxform': colour_transforms,
    'clip': clip_layers,
    'edges': stage_edges,
    'versions': shape_versions,
    'morph': morph_shapes,
    'text': static_text,
    'buttons': buttons,
    'edittext': edit_texts,
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, make in MOVIES.items():
        with open(os.path.join(out, name + '.swf'), 'wb') as f:
            f.write(make())


if __name__ == '__main__':
    main()

#!/usr/bin/env python3
"""Writes the image files of tests/data/images: one small picture in every form the image import reads.

BMP, PNG and GIF are written here byte by byte (Python standard library only); the JPEG files are made by
cjpeg (Debian package libjpeg-turbo-progs) from a PPM or PGM file written here. The tests decode each file
with our decoders and with Qt's own image reader and compare the pixels.

    scripts/make-image-fixtures.py [OUTPUT_FOLDER]    (default tests/data/images)
"""

import os
import struct
import subprocess
import sys
import tempfile
import zlib

W, H = 19, 7  # odd sizes, so that rows need padding in every depth

# Sixteen colours (red, green, blue).
PALETTE16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
    (0, 255, 255), (255, 255, 255),
]


def pattern(w, h, colours):
    """Palette indices: diagonal bands with a cross, so that rows and columns all differ."""
    return [[((x + 2 * y) // 3 + (x == y) * 5) % colours for x in range(w)] for y in range(h)]


def gradient(w, h):
    """Red, green, blue triples of smooth gradients."""
    return [[((x * 255) // max(w - 1, 1), (y * 255) // max(h - 1, 1), ((x + y) * 97) % 256) for x in range(w)]
            for y in range(h)]


def pack_bits(values, bits):
    """Values of 1, 2 or 4 bits packed into bytes, the first in the high bits, the last byte padded."""
    out = bytearray()
    acc, n = 0, 0
    for v in values:
        acc = acc << bits | v
        n += bits
        if n == 8:
            out.append(acc)
            acc, n = 0, 0
    if n:
        out.append(acc << (8 - n))
    return bytes(out)


# ---- BMP ----

def bmp(bits, rows, palette=None, compression=0, top_down=False, masks=None, data=None):
    """A BMP file with a 40-byte header; rows are lists of indices (up to 8 bits) or (r, g, b) triples."""
    h = len(rows)
    w = len(rows[0])
    if data is None:
        stride = (bits * w + 31) // 32 * 4
        out = bytearray()
        order = rows if top_down else list(reversed(rows))
        for row in order:
            line = bytearray()
            if bits in (1, 4):
                line.extend(pack_bits(row, bits))
            elif bits == 8:
                line.extend(row)
            elif bits == 16:
                for r, g, b in row:
                    if masks:
                        v = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3
                    else:
                        v = (r >> 3) << 10 | (g >> 3) << 5 | b >> 3
                    line.extend(struct.pack('<H', v))
            else:
                for r, g, b in row:
                    line.extend((b, g, r) if bits == 24 else (b, g, r, 0))
            line.extend(b'\0' * (stride - len(line)))
            out.extend(line)
        data = bytes(out)
    table = b''
    if palette is not None:
        table = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
    if masks:
        table = b''.join(struct.pack('<I', m) for m in masks)
    header = struct.pack('<IiiHHIIiiII', 40, w, -h if top_down else h, 1, bits, compression, len(data), 2835,
                         2835, len(palette) if palette else 0, 0)
    offset = 14 + len(header) + len(table)
    return b'BM' + struct.pack('<IHHI', offset + len(data), 0, 0, offset) + header + table + data


def rle(rows, four_bits):
    """RLE8 or RLE4 runs, bottom row first, each row ended by 0 0 and the bitmap by 0 1."""
    out = bytearray()
    for row in reversed(rows):
        x = 0
        while x < len(row):
            n = 1
            while x + n < len(row) and row[x + n] == row[x] and n < 255:
                n += 1
            v = row[x]
            out.extend((n, v << 4 | v if four_bits else v))
            x += n
        out.extend((0, 0))
    out.extend((0, 1))
    return bytes(out)


# ---- PNG ----

def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_rows(rows, bit_depth, samples):
    """Filter byte 0 and the packed samples of each row."""
    out = bytearray()
    for row in rows:
        out.append(0)
        if bit_depth < 8:
            out.extend(pack_bits(row, bit_depth))
        else:
            for pixel in row:
                for v in (pixel if samples > 1 else (pixel,)):
                    out.extend(struct.pack('>H', v) if bit_depth == 16 else bytes((v,)))
    return bytes(out)


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def png(rows, colour_type, bit_depth, palette=None, alpha=None, interlaced=False):
    h = len(rows)
    w = len(rows[0])
    samples = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    if interlaced:
        raw = b''
        for x0, y0, dx, dy in ADAM7:
            sub = [row[x0::dx] for row in rows[y0::dy]]
            if sub and sub[0]:
                raw += png_rows(sub, bit_depth, samples)
    else:
        raw = png_rows(rows, bit_depth, samples)
    out = b'\x89PNG\r\n\x1a\n'
    out += chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, bit_depth, colour_type, 0, 0, 1 if interlaced else 0))
    if palette is not None:
        out += chunk(b'PLTE', b''.join(bytes(c) for c in palette))
    if alpha is not None:
        out += chunk(b'tRNS', bytes(alpha))
    out += chunk(b'IDAT', zlib.compress(raw, 9))
    out += chunk(b'IEND', b'')
    return out


# ---- GIF ----

def lzw(indices, min_code_size):
    """LZW codes for GIF in which every pixel is its own code: a clear code comes before the table would
    need wider codes, so that every code keeps min_code_size + 1 bits."""
    clear = 1 << min_code_size
    width = min_code_size + 1
    # After a clear the decoder adds one entry per code from the second on; it widens its codes when
    # the next entry reaches 1 << width. Clear again before that.
    per_clear = (1 << width) - (clear + 2) - 2
    codes = []
    for i, v in enumerate(indices):
        if i % per_clear == 0:
            codes.append(clear)
        codes.append(v)
    codes.append(clear + 1)
    out = bytearray()
    acc, n = 0, 0
    for c in codes:
        acc |= c << n
        n += width
        while n >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            n -= 8
    if n:
        out.append(acc)
    blocks = bytearray((min_code_size,))
    for i in range(0, len(out), 255):
        part = out[i:i + 255]
        blocks.append(len(part))
        blocks.extend(part)
    blocks.append(0)
    return bytes(blocks)


def gif(frames, transparent=-1, interlaced=False, loop=None, delay=0):
    h = len(frames[0])
    w = len(frames[0][0])
    out = bytearray(b'GIF89a')
    out += struct.pack('<HHBBB', w, h, 0x80 | 0x30 | 3, 0, 0)  # 16-entry global map, 4-bit resolution
    out += b''.join(bytes(c) for c in PALETTE16)
    if loop is not None:
        out += b'\x21\xFF\x0BNETSCAPE2.0\x03\x01' + struct.pack('<H', loop) + b'\x00'
    for rows in frames:
        if transparent >= 0 or delay:
            flags = 1 if transparent >= 0 else 0
            out += b'\x21\xF9\x04' + struct.pack('<BHB', flags, delay, max(transparent, 0)) + b'\x00'
        out += b'\x2C' + struct.pack('<HHHHB', 0, 0, w, h, 0x40 if interlaced else 0)
        order = list(range(h))
        if interlaced:
            order = (list(range(0, h, 8)) + list(range(4, h, 8)) + list(range(2, h, 4)) + list(range(1, h, 2)))
        out += lzw([v for y in order for v in rows[y]], 4)
    out += b'\x3B'
    return bytes(out)


# ---- JPEG through cjpeg ----

def jpeg(folder, name, rows, grey, options):
    h = len(rows)
    w = len(rows[0])
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, 'source.pnm')
        with open(source, 'wb') as f:
            if grey:
                f.write(b'P5 %d %d 255\n' % (w, h) + bytes(v for row in rows for v in row))
            else:
                f.write(b'P6 %d %d 255\n' % (w, h) + bytes(c for row in rows for p in row for c in p))
        subprocess.run(['cjpeg', '-quality', '90'] + options + ['-outfile', os.path.join(folder, name), source],
                       check=True)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'tests', 'data',
                                                                 'images')
    os.makedirs(folder, exist_ok=True)
    idx16 = pattern(W, H, 16)
    idx2 = pattern(W, H, 2)
    colours = [[PALETTE16[v] for v in row] for row in idx16]
    smooth = gradient(W, H)
    rle_rows = pattern(40, 9, 16)
    files = {
        'bits1.bmp': bmp(1, idx2, palette=[(20, 40, 60), (250, 200, 150)]),
        'bits4.bmp': bmp(4, idx16, palette=PALETTE16),
        'bits8.bmp': bmp(8, idx16, palette=PALETTE16 + [(0, 0, 0)] * 240),
        'bits16-555.bmp': bmp(16, smooth),
        'bits16-565.bmp': bmp(16, smooth, compression=3, masks=(0xF800, 0x07E0, 0x001F)),
        'bits24.bmp': bmp(24, smooth),
        'bits24-top-down.bmp': bmp(24, smooth, top_down=True),
        'bits32.bmp': bmp(32, smooth),
        'rle8.bmp': bmp(8, rle_rows, palette=PALETTE16, compression=1, data=rle(rle_rows, False)),
        'rle4.bmp': bmp(4, rle_rows, palette=PALETTE16, compression=2, data=rle(rle_rows, True)),
        'palette.png': png(idx16, 3, 8, palette=PALETTE16),
        'palette-alpha.png': png(idx16, 3, 8, palette=PALETTE16, alpha=[0, 64, 128, 192] + [255] * 4),
        'grey.png': png([[(r + g) // 2 for r, g, b in row] for row in smooth], 0, 8),
        'grey-2bit.png': png([[v % 4 for v in row] for row in idx16], 0, 2),
        'grey-alpha.png': png([[((r + g) // 2, (x * 255) // (W - 1)) for x, (r, g, b) in enumerate(row)]
                               for row in smooth], 4, 8),
        'rgb.png': png(smooth, 2, 8),
        'rgba.png': png([[(r, g, b, (x * 255) // (W - 1)) for x, (r, g, b) in enumerate(row)] for row in smooth],
                        6, 8),
        'rgba16.png': png([[(r * 257, g * 257, b * 257, (x * 65535) // (W - 1)) for x, (r, g, b) in enumerate(row)]
                           for row in smooth], 6, 16),
        'interlaced.png': png(smooth, 2, 8, interlaced=True),
        'palette.gif': gif([idx16]),
        'transparent.gif': gif([idx16], transparent=3),
        'interlaced.gif': gif([pattern(W, 19, 16)], interlaced=True),
        'animated.gif': gif([pattern(W, H, 16), [[(v + 5) % 16 for v in row] for row in idx16],
                             [[(v * 3) % 16 for v in row] for row in idx16]], loop=0, delay=10),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)
    jpeg(folder, 'baseline.jpg', colours, False, ['-baseline'])
    jpeg(folder, 'progressive.jpg', smooth, False, ['-progressive'])
    jpeg(folder, 'grey.jpg', [[(r + g) // 2 for r, g, b in row] for row in smooth], True, [])


if __name__ == '__main__':
    main()

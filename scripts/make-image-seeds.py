#!/usr/bin/env python3
"""Writes metafile seeds of fuzz/ImageImportFuzz into tests/data/fuzz/images: a Windows metafile and an
enhanced metafile whose records draw text, a bitmap, a path and clipping, so that mutations start from
every record kind the metafile player reads (Python 3 standard library only)."""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "fuzz", "images")

# A 2 x 2 bitmap of 24 bits, bottom-up: blue, white under red, green; rows padded to 4 bytes.
DIB = (struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, 16, 0, 0, 0, 0) +
       bytes([0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0]))


def wmf_record(function, params):
    if len(params) % 2:
        params += b"\0"
    return struct.pack("<IH", 3 + len(params) // 2, function) + params


def wmf():
    words = lambda *v: struct.pack("<%dh" % len(v), *v)
    font = words(-20, 0, 0, 0, 400) + bytes(8) + b"Arial\0"
    records = b"".join([
        wmf_record(0x020B, words(0, 0)),
        wmf_record(0x020C, words(100, 100)),
        wmf_record(0x001E, b""),
        wmf_record(0x0416, words(100, 50, 0, 0)),
        wmf_record(0x0415, words(60, 30, 40, 10)),
        wmf_record(0x02FC, words(0, 0x00FF, 0, 0)),
        wmf_record(0x012D, words(0)),
        wmf_record(0x041B, words(100, 100, 0, 0)),
        wmf_record(0x0127, words(-1)),
        wmf_record(0x0F43, struct.pack("<IH8h", 0xCC0020, 0, 2, 2, 0, 0, 50, 50, 50, 50) + DIB),
        wmf_record(0x0538, words(2, 3, 3, 0, 0, 10, 0, 0, 10, 20, 20, 30, 20, 20, 30)),
        wmf_record(0x02FB, font),
        wmf_record(0x012D, words(1)),
        wmf_record(0x0209, struct.pack("<I", 0xFF)),
        wmf_record(0x012E, words(24)),
        wmf_record(0x0521, words(2) + b"Hi" + words(50, 10)),
        wmf_record(0x0A32, words(70, 10, 3, 4, 0, 60, 100, 80) + b"abc\0"),
        wmf_record(0x0000, b""),
    ])
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, 9 + len(records) // 2, 2, 64, 0)
    return header + records


def emf_record(kind, params):
    return struct.pack("<II", kind, 8 + len(params)) + params


def emf():
    ints = lambda *v: struct.pack("<%di" % len(v), *v)
    face = "Arial".encode("utf-16-le").ljust(64, b"\0")
    text = "Hi".encode("utf-16-le")
    stretch = ints(0, 0, 100, 100, 0, 0, 0, 0, 2, 2, 80, 40, 120, 16, 0, 0xCC0020, 50, 50) + DIB
    region = ints(48, 1, 32, 1, 1, 16, 0, 0, 60, 60, 0, 0, 60, 60)
    records = b"".join([
        emf_record(39, ints(1, 0, 0x0000FF, 0)),
        emf_record(37, ints(1)),
        emf_record(59, b""),
        emf_record(27, ints(10, 10)),
        emf_record(88, ints(0, 0, 90, 90, 3) + struct.pack("<6h", 30, 0, 60, 90, 90, 90)),
        emf_record(89, ints(0, 0, 90, 90, 2) + struct.pack("<4h", 10, 90, 10, 10)),
        emf_record(61, b""),
        emf_record(60, b""),
        emf_record(63, ints(0, 0, 100, 100)),
        emf_record(33, b""),
        emf_record(75, region),
        emf_record(30, ints(0, 0, 50, 100)),
        emf_record(29, ints(10, 10, 20, 20)),
        emf_record(81, stretch),
        emf_record(34, ints(-1)),
        emf_record(91, ints(0, 0, 50, 50, 2, 6, 3, 3) + struct.pack("<12h", 0, 0, 10, 0, 0, 10, 20, 20, 30, 20, 20, 30)),
        emf_record(82, ints(2, -20, 0, 0, 0, 700, 0, 0) + face),
        emf_record(37, ints(2)),
        emf_record(24, ints(0xFF0000)),
        emf_record(22, ints(6)),
        emf_record(84, ints(0, 0, 100, 100, 1, 0, 0, 50, 60, 2, 76, 4, 40, 50, 60, 70, 0) + text),
        emf_record(14, ints(0, 16, 20)),
    ])
    header = ints(1, 88, 0, 0, 100, 100, 0, 0, 2600, 2600, 0x464D4520, 0x10000, 88 + len(records),
                  len(records) // 8, 3).ljust(88, b"\0")
    return header + records


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in (("metafile.wmf", wmf()), ("metafile.emf", emf())):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()

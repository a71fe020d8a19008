#!/usr/bin/env python3
"""Writes the file-import seeds of fuzz/MediaFuzz into tests/data/fuzz/media: a mode byte (8 MP3 file,
9 FLV file, 10 WAV file), then a small file of that kind, whole or damaged. The MP3 frames come from the
lame program."""
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "fuzz", "media")


def tone(frames, channels, rate, bits):
    out = bytearray()
    for i in range(frames):
        for c in range(channels):
            v = int(12000 * math.sin(2 * math.pi * 440 * (c + 1) * i / rate))
            out += bytes([(v >> 8) + 128]) if bits == 8 else struct.pack("<h", v)
    return bytes(out)


def wav(data, rate, channels, bits):
    align = channels * bits // 8
    return (b"RIFF" + struct.pack("<I", len(data) + 36) + b"WAVEfmt " +
            struct.pack("<IHHIIHH", 16, 1, channels, rate, rate * align, align, bits) +
            b"data" + struct.pack("<I", len(data)) + data)


def flv_tag(kind, ms, body):
    head = bytes([kind]) + len(body).to_bytes(3, "big") + (ms & 0xFFFFFF).to_bytes(3, "big") + bytes([ms >> 24]) + b"\0\0\0"
    return head + body + struct.pack(">I", len(body) + 11)


def flv(pcm):
    script = b"\x02\x00\x0aonMetaData\x08\x00\x00\x00\x01\x00\x08duration\x00" + struct.pack(">d", 0.1) + b"\x00\x00\x09"
    h263 = bytes([0x12, 0x00, 0x00, 0x84, 0x03, 0x00, 0x0F, 0x00])
    half = len(pcm) // 2
    return (b"FLV\x01\x05" + struct.pack(">I", 9) + b"\0\0\0\0" + flv_tag(18, 0, script) +
            flv_tag(8, 0, bytes([0x37]) + pcm[:half]) + flv_tag(9, 0, h263) + flv_tag(8, 50, bytes([0x37]) + pcm[half:]))


def mp3():
    with tempfile.TemporaryDirectory() as d:
        src, dst = os.path.join(d, "in.wav"), os.path.join(d, "out.mp3")
        with open(src, "wb") as f:
            f.write(wav(tone(2000, 1, 11025, 16), 11025, 1, 16))
        subprocess.run(["lame", "--quiet", "-b", "16", "-t", src, dst], check=True)
        with open(dst, "rb") as f:
            frames = f.read()
    id3 = b"ID3\x03\x00\x00\x00\x00\x00\x0a" + b"\xff\xfb\x90\x64" + bytes(6)  # a false sync inside the tag
    return id3 + frames + b"TAG" + bytes(125)


def damaged():
    """Damaged and foreign files: cut, empty, named for another kind, declaring more than they hold."""
    pcm = tone(200, 2, 11025, 16)
    whole = flv(pcm)
    meta = b"\x02\x00\x0aonMetaData\x08\x00\x00\x00\x01\x00\x08duration\x00" + struct.pack(">d", 0.1) + b"\x00\x00\x09"
    header = b"FLV\x01\x05" + struct.pack(">I", 9) + b"\0\0\0\0"
    sound = wav(tone(300, 1, 11025, 16), 11025, 1, 16)
    return {
        "flv-cut-in-a-tag": bytes([9]) + whole[:len(whole) * 2 // 3],
        "flv-empty": bytes([9]),
        "flv-header-only": bytes([9]) + header[:8],
        "flv-script-only": bytes([9]) + header + flv_tag(18, 0, meta),
        "flv-huge-tag": bytes([9]) + header + b"\x09\xff\xff\xff\0\0\0\0\0\0\0\x12" + bytes(11),
        "flv-vp6": bytes([9]) + header + flv_tag(9, 0, bytes([0x14, 0]) + bytes(16)),
        "flv-holding-a-wave": bytes([9]) + sound,
        "wav-cut": bytes([10]) + sound[:30],
        "wav-huge-data": bytes([10]) + sound[:40] + struct.pack("<I", 0xFFFFFFF0) + sound[44:244],
        "wav-empty": bytes([10]),
        "mp3-holding-an-flv": bytes([8]) + whole,
    }


def main():
    seeds = {
        "wav-file": bytes([10]) + wav(tone(300, 2, 11025, 8), 11025, 2, 8),
        "flv-file": bytes([9]) + flv(tone(200, 2, 11025, 16)),
    }
    # Without the lame program the MP3 seed already in the folder stays.
    if shutil.which("lame"):
        seeds["mp3-file"] = bytes([8]) + mp3()
    seeds.update(damaged())
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())

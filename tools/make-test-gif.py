#!/usr/bin/env python3
"""Writes the small animated GIFs that tests and the kit gallery use.

    tools/make-test-gif.py tests/platform/image/data/frames.gif
    tools/make-test-gif.py resources/images/gallery_spinner.gif --size 32x32 --frames 8 --spinner
    tools/make-test-gif.py resources/images/gallery_spinner@2x.gif --size 64x64 --frames 8 --spinner

Each frame is a solid colour with a white square that moves, so every frame differs and
frame 0 is easy to recognise (red); --spinner draws a ring with one lit segment instead. Frame delays in hundredths of a second: 10, 1, 20, then 10.
"""
import argparse
import math
import struct

PALETTE = [(255, 0, 0), (0, 160, 0), (0, 0, 255), (255, 200, 0), (255, 255, 255), (0, 0, 0),
           (62, 195, 213), (128, 128, 128)]


def lzw(indices, min_code_size):
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    table = {(i,): i for i in range(clear)}
    next_code, size = end + 1, min_code_size + 1
    out, bits, nbits = bytearray(), 0, 0

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    emit(clear)
    run = ()
    for px in indices:
        grown = run + (px,)
        if grown in table:
            run = grown
            continue
        emit(table[run])
        if next_code < 4096:
            table[grown] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {(i,): i for i in range(clear)}
            next_code, size = end + 1, min_code_size + 1
        run = (px,)
    if run:
        emit(table[run])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out += bytes([len(chunk)]) + chunk
    return bytes(out) + b"\0"


def frame_pixels(w, h, n, count, spinner):
    px = []
    for y in range(h):
        for x in range(w):
            if spinner:
                angle = (math.atan2(y - h / 2, x - w / 2) + math.pi) / (2 * math.pi)
                r = math.hypot(y - h / 2, x - w / 2)
                on = r < min(w, h) / 2 - 2 and r > min(w, h) / 4
                lit = int(angle * count) == n
                px.append(6 if on and lit else (7 if on else 4))
            else:
                side = max(2, min(w, h) // 3)
                sx = (n * side) % max(1, w - side)
                px.append(4 if sx <= x < sx + side and side <= y < 2 * side else n % 4)
    return px


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--size", default="24x16")
    ap.add_argument("--frames", type=int, default=4)
    ap.add_argument("--spinner", action="store_true")
    a = ap.parse_args()
    w, h = (int(v) for v in a.size.split("x"))
    delays = [10, 1, 20] + [10] * max(0, a.frames - 3)
    gif = bytearray(b"GIF89a" + struct.pack("<HHBBB", w, h, 0xF2, 0, 0))
    for r, g, b in PALETTE:
        gif += bytes([r, g, b])
    gif += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop forever
    for n in range(a.frames):
        gif += b"\x21\xF9\x04\x00" + struct.pack("<H", delays[n]) + b"\x00\x00"
        gif += b"\x2C" + struct.pack("<HHHHB", 0, 0, w, h, 0)
        gif += b"\x03" + sub_blocks(lzw(frame_pixels(w, h, n, a.frames, a.spinner), 3))
    gif += b"\x3B"
    with open(a.out, "wb") as f:
        f.write(gif)


if __name__ == "__main__":
    main()

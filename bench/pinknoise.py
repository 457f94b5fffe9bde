#!/usr/bin/env python3
"""Writes deterministic 48 kHz stereo pink noise as a 32-bit float WAV: -6 dBFS RMS, peaks near
+7 dBFS, so a limiter at its default settings reduces gain throughout.

usage: pinknoise.py SECONDS OUT.wav
"""
import math
import random
import struct
import sys

RATE = 48000


def pink(frames, rng):
    # Paul Kellet's economy pink filter over white noise: -3 dB per octave within 0.5 dB.
    b0 = b1 = b2 = 0.0
    out = []
    for _ in range(frames):
        w = rng.gauss(0.0, 1.0)
        b0 = 0.99765 * b0 + w * 0.0990460
        b1 = 0.96300 * b1 + w * 0.2965164
        b2 = 0.57000 * b2 + w * 1.0526913
        out.append(b0 + b1 + b2 + w * 0.1848)
    return out


def main():
    seconds = float(sys.argv[1])
    frames = int(round(seconds * RATE))
    rng = random.Random(24)
    left, right = pink(frames, rng), pink(frames, rng)
    rms = math.sqrt((sum(x * x for x in left) + sum(x * x for x in right)) / (2 * frames))
    scale = 10 ** (-6 / 20) / rms
    peak = max(max(map(abs, left)), max(map(abs, right))) * scale
    # Peaks of Gaussian noise sit ~12-13 dB over the RMS at this length; pull the loudest ones to
    # +7 dBFS so both lengths see the same crest.
    limit = 10 ** (7 / 20)
    knee = min(peak, limit)
    data = bytearray()
    for l, r in zip(left, right):
        l, r = l * scale, r * scale
        if peak > limit:
            l = max(-knee, min(knee, l))
            r = max(-knee, min(knee, r))
        data += struct.pack('<ff', l, r)
    header = struct.pack('<4sI4s4sIHHIIHH4sI', b'RIFF', 36 + len(data), b'WAVE', b'fmt ', 16, 3, 2, RATE,
                         RATE * 8, 8, 32, b'data', len(data))
    with open(sys.argv[2], 'wb') as f:
        f.write(header + data)


if __name__ == '__main__':
    main()

#!/usr/bin/env python3
"""The test signal as a WAV file, and the comparison of Ardour's exports with the renderer's output.

    compare.py signal <out.wav> <seconds>      writes the test signal (float, 48 kHz, stereo)
    compare.py compare <a.wav> <b.wav>         largest difference after the best alignment
    compare.py switch <plain.wav> <hq.wav>     where the HQ export first departs from the plain one
"""
import math
import struct
import sys

RATE = 48000


def write(path, channels):
    n = len(channels[0])
    data = bytearray()
    for i in range(n):
        for c in channels:
            data += struct.pack('<f', c[i])
    fmt = struct.pack('<HHIIHH', 3, len(channels), RATE, RATE * 4 * len(channels), 4 * len(channels), 32)
    with open(path, 'wb') as f:
        f.write(b'RIFF' + struct.pack('<I', 4 + 8 + len(fmt) + 8 + len(data)) + b'WAVE')
        f.write(b'fmt ' + struct.pack('<I', len(fmt)) + fmt)
        f.write(b'data' + struct.pack('<I', len(data)) + data)


def read(path):
    with open(path, 'rb') as f:
        blob = f.read()
    pos, fmt, data = 12, None, None
    while pos + 8 <= len(blob):
        tag, size = blob[pos:pos + 4], struct.unpack('<I', blob[pos + 4:pos + 8])[0]
        body = blob[pos + 8:pos + 8 + size]
        if tag == b'fmt ':
            fmt = struct.unpack('<HHIIHH', body[:16])
        elif tag == b'data':
            data = body
        pos += 8 + size + (size & 1)
    kind, channels, _, _, _, bits = fmt
    if kind == 0xFFFE:
        kind = 3 if bits == 32 else 1
    count = len(data) // (bits // 8)
    if kind == 3:
        values = struct.unpack('<%d%s' % (count, 'f' if bits == 32 else 'd'), data[:count * bits // 8])
    else:
        values = []
        step = bits // 8
        for i in range(count):
            b = data[i * step:(i + 1) * step]
            v = int.from_bytes(b, 'little', signed=True) if step > 1 else b[0] - 128
            values.append(v / float(1 << (bits - 1)))
    return [list(values[c::channels]) for c in range(channels)]


def signal(seconds):
    n = int(seconds * RATE)
    return [[0.8 * math.sin(2 * math.pi * 220 * (i / RATE) + c) + 0.3 * math.sin(2 * math.pi * 3100 * (i / RATE))
             for i in range(n)] for c in range(2)]


def db(x):
    return 20 * math.log10(x) if x > 0 else -math.inf


def compare(a, b):
    # The best alignment over a short stretch in the middle, then the whole overlap.
    mid, span = len(a[0]) // 2, 2048
    best = min(range(-4000, 4001, 1), key=lambda lag: sum(abs(a[0][mid + i] - b[0][mid + i + lag]) for i in range(0, span, 8)))
    start, end = max(0, -best) + 4800, min(len(a[0]), len(b[0]) - best) - 4800
    worst = max(abs(a[c][i] - b[c][i + best]) for c in range(2) for i in range(start, end))
    return best, worst


def main():
    if sys.argv[1] == 'signal':
        write(sys.argv[2], signal(float(sys.argv[3])))
    elif sys.argv[1] == 'compare':
        lag, worst = compare(read(sys.argv[2]), read(sys.argv[3]))
        print('%s against %s: offset %d samples, largest difference %.1f dBFS' % (sys.argv[2].split('/')[-1], sys.argv[3].split('/')[-1], lag, db(worst)))
    elif sys.argv[1] == 'switch':
        plain, hq = read(sys.argv[2]), read(sys.argv[3])
        first = next((i for i in range(len(plain[0])) if abs(plain[0][i] - hq[0][i]) > 1e-4), None)
        print('HQ Mode export departs from the plain one at %s' % ('never' if first is None else '%.3f s' % (first / RATE)))


main()

#!/usr/bin/env python3
"""The test signal as a WAV file, and the comparison of Ardour's exports with the renderer's output.

    compare.py signal <out.wav> <seconds>      writes the test signal (float, 48 kHz, stereo)
    compare.py compare <a.wav> <b.wav>         largest difference after the best alignment; fails above -120 dBFS
    compare.py switch <export.wav> <plain.wav> <hq.wav> <seconds>
                                               where an export automated from HQ Mode Off to On at
                                               <seconds> follows the plain and the HQ render; fails
                                               when it leaves the plain one before the switch, does
                                               not end as the HQ one or is silent for over 0.2 s
    compare.py steps <export.wav> ...          each export of the held tone across HQ switches: its
                                               largest step from one sample to the next against the
                                               tone's own; fails above STEP_LIMIT times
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


# A difference above this fails a comparison: the exports are float, the renderer is the same
# code, so anything audible or even measurable is a fault.
LIMIT = 10 ** (-120 / 20)
# The longest silence an HQ switch may leave in an export, in seconds.
MAX_SILENCE = 0.2


def best_lag(a, b, start, span=2048):
    """The offset of b against a that matches them best over a short stretch from start; of equal
    matches the smallest offset, as the test signal repeats every 2,400 samples."""
    lags = [lag for lag in range(-4000, 4001) if start + lag >= 0 and start + span + lag <= len(b[0])]
    return min(lags, key=lambda lag: (round(sum(abs(a[0][start + i] - b[0][start + i + lag]) for i in range(0, span, 8)), 4), abs(lag)))


def differences(a, b, lag):
    """Per sample of a, the largest difference to b at the offset (None where b has no sample)."""
    n = len(b[0])
    return [max(abs(a[c][i] - b[c][i + lag]) for c in range(2)) if 0 <= i + lag < n else None for i in range(len(a[0]))]


def compare(a, b):
    # The best alignment in the middle, then the whole overlap but for the first and last 0.1 s.
    lag = best_lag(a, b, len(a[0]) // 2)
    d = differences(a, b, lag)
    worst = max(x for x in d[4800:-4800] if x is not None)
    return lag, worst


def switch(export, plain, hq, at):
    """Where an export automated from plain to HQ at `at` seconds follows which render."""
    # The plain offset halfway to the switch, the HQ one in the export's last second.
    lag_plain, lag_hq = best_lag(export, plain, int(RATE * at / 2)), best_lag(export, hq, len(export[0]) - int(RATE * 0.6))
    to_plain, to_hq = differences(export, plain, lag_plain), differences(export, hq, lag_hq)
    n = len(export[0])
    first = next((i for i in range(4800, n) if to_plain[i] is None or to_plain[i] > LIMIT), n)
    last = next((i for i in range(n - 4800, 0, -1) if to_hq[i] is None or to_hq[i] > LIMIT), 0)
    excess = max((min(x for x in (to_plain[i], to_hq[i]) if x is not None) for i in range(first, last + 1)), default=0.0)
    silent = sum(1 for i in range(first, last + 1) if export[0][i] == 0.0 and export[1][i] == 0.0)
    print('HQ Mode export: the plain render (offset %d) until %.3f s, the HQ render (offset %d) from %.3f s; '
          'between, up to %.1f dBFS from the nearer one, %.3f s of it silent' % (lag_plain, first / RATE, lag_hq, (last + 1) / RATE, db(excess), silent / RATE))
    # Before the automated switch it must be the plain render, and it must end as the HQ render;
    # the switch's fades leave it silent only while the other mode's instance is built, which
    # takes far less than this when the host waits for it.
    ok = first >= int(RATE * at) and last < n - RATE and silent <= MAX_SILENCE * RATE
    if not ok:
        print('HQ Mode export: %s' % ('it leaves the plain render before the switch' if first < int(RATE * at) else
                                      'it does not end as the HQ render' if last >= n - RATE else
                                      'silent for longer than %.1f s' % MAX_SILENCE), file=sys.stderr)
    return ok


# A held tone's largest step from one sample to the next is its own slope; a fade only lowers it.
# A splice of the tone (a host re-aligning a track while it sounds) steps by up to twice the
# amplitude: at 220 Hz some 60 times the tone's own step.
STEP_LIMIT = 1.5


def silences(x, shortest=48):
    """The stretches of at least `shortest` samples in which every channel is exactly 0."""
    found, start = [], None
    for i in range(len(x[0]) + 1):
        quiet = i < len(x[0]) and all(c[i] == 0.0 for c in x)
        if quiet and start is None:
            start = i
        elif not quiet and start is not None:
            if i - start >= shortest:
                found.append((start, i))
            start = None
    return found


def steps(x):
    """The largest step and where it is, and the tone's own step: the largest in the last 0.5 s,
    long after the last switch. The first 0.1 s (the tone's onset after the latency) is left out."""
    def step(i):
        return max(abs(c[i] - c[i - 1]) for c in x)
    n = len(x[0])
    own = max(step(i) for i in range(n - RATE // 2, n))
    worst = max(range(RATE // 10, n), key=step)
    return step(worst) / own if own > 0 else math.inf, worst


def held(paths):
    ok = True
    for path in paths:
        x = read(path)
        ratio, at = steps(x)
        quiet = ', '.join('%.4f-%.4f s' % (a / RATE, b / RATE) for a, b in silences(x))
        print('%s: largest step %.1f times the tone\'s own, at %.4f s; silent %s' % (path.split('/')[-1], ratio, at / RATE, quiet or 'nowhere'))
        if ratio > STEP_LIMIT:
            print('%s: a step of %.1f times the tone\'s own at %.4f s: the track was re-aligned while it sounded'
                  % (path.split('/')[-1], ratio, at / RATE), file=sys.stderr)
            ok = False
    return ok


def main():
    try:
        return run()
    except (OSError, ValueError, IndexError, TypeError, struct.error) as e:
        print('compare.py %s: cannot read or compare %s: %s' % (sys.argv[1], ' '.join(sys.argv[2:]), e), file=sys.stderr)
        return 1


def run():
    if sys.argv[1] == 'signal':
        write(sys.argv[2], signal(float(sys.argv[3])))
        return 0
    if sys.argv[1] == 'compare':
        lag, worst = compare(read(sys.argv[2]), read(sys.argv[3]))
        print('%s against %s: offset %d samples, largest difference %.1f dBFS' % (sys.argv[2].split('/')[-1], sys.argv[3].split('/')[-1], lag, db(worst)))
        return 0 if worst <= LIMIT else 1
    if sys.argv[1] == 'switch':
        return 0 if switch(read(sys.argv[2]), read(sys.argv[3]), read(sys.argv[4]), float(sys.argv[5])) else 1
    if sys.argv[1] == 'steps':
        return 0 if held(sys.argv[2:]) else 1
    print(__doc__, file=sys.stderr)
    return 2


sys.exit(main())

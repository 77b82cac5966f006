#!/usr/bin/env python3
"""Finds click onsets in a recording and prints their spacing statistics.

Reads either a WAV file (16-bit PCM, first channel) or a raw stream of signed 16-bit little-endian
mono samples at 48 kHz, as parec records a sink's monitor with --raw --format=s16le. An onset is the first sample whose
magnitude reaches the threshold after at least --gap samples below it; the clicks are identical
copies placed at whole samples, so this finds the same point of every click. Where two different
clicks play (the accent of a bar's first beat and the plain click), --start-floor measures each
from its first sample out of the silence instead.

Usage: onsets.py FILE [--interval MS] [--skip N] [--threshold N] [--gap N] [--list] [--max-deviation N]
                 [--bars N]

With --max-deviation (and --interval), the exit status is 1 when the spacing strays from its mean
by more than N samples, when the mean differs from interval x 48 by more than 0.01 %, or when a
click is missing between the first and the last. With --min-exact F, it is 1 when a click is
missing or fewer than the share F of the gaps lie within one sample of interval x 48 (for a
driver that runs dry now and then, where the largest deviation is the driver's).

Every onset is also measured over the click's length (--click samples): its peak, its energy and
its brightness (how often the sign changes). The accented click of a bar's first beat is brighter
and stronger than the plain click; the onsets are split into the two kinds at the middle of the
largest jump in brightness, where the recording holds both. The peak of the whole recording (the
largest magnitude of the clicks after the skipped ones) is printed in dB of full scale. With
--bars N, the exit status is 1 unless, from the first accent on, exactly every N-th onset is
an accent (and there are at least two bars), or, with N = 1, unless there is no accent at all.
"""

import argparse
import math
import array
import statistics
import sys
import wave


def read_samples(path):
    with open(path, "rb") as f:
        head = f.read(12)
    if head[:4] == b"RIFF" and head[8:12] == b"WAVE":
        with wave.open(path, "rb") as w:
            if w.getsampwidth() != 2:
                sys.exit("only 16-bit WAV files are read")
            rate, channels = w.getframerate(), w.getnchannels()
            data = array.array("h", w.readframes(w.getnframes()))
        if sys.byteorder == "big":
            data.byteswap()
        return data[::channels], rate
    data = array.array("h")
    with open(path, "rb") as f:
        raw = f.read()
    data.frombytes(raw[: len(raw) // 2 * 2])
    if sys.byteorder == "big":
        data.byteswap()
    return data, 48000


def find_onsets(samples, threshold, gap, floor=None, silence=32):
    onsets = []
    quiet = gap  # samples below the threshold since the last loud one
    for i, s in enumerate(samples):
        if abs(s) >= threshold:
            if quiet >= gap:
                onsets.append(i if floor is None else click_start(samples, i, floor, silence))
            quiet = 0
        else:
            quiet += 1
    return onsets


def click_start(samples, crossing, floor, silence):
    """The first sample after the last `silence` samples below `floor` before `crossing`: where
    the click leaves the silence, which does not depend on how its first loud sample rises."""
    run = 0
    j = crossing
    while j > 0 and run < silence:
        j -= 1
        run = run + 1 if abs(samples[j]) < floor else 0
    return j + run if run >= silence else crossing


def measure(samples, onset, length):
    """Peak, mean energy and sign changes per sample of the click starting at `onset`."""
    part = samples[onset:onset + length]
    if not part:
        return 0, 0.0, 0.0
    peak = max(abs(v) for v in part)
    energy = sum(v * v for v in part) / len(part)
    changes = sum(1 for x, y in zip(part, part[1:]) if (x < 0) != (y < 0))
    return peak, energy, changes / len(part)


def classify(features):
    """Splits the onsets into plain (False) and accented (True) clicks by brightness: at the
    middle of the largest jump between sorted values, when that jump is clearly larger than the
    spread within the groups; else every click is of one kind."""
    values = sorted(f[2] for f in features)
    if len(values) < 2:
        return [False] * len(features)
    jumps = [(b - a, i) for i, (a, b) in enumerate(zip(values, values[1:]))]
    jump, at = max(jumps)
    low, high = values[: at + 1], values[at + 1:]
    spread = max(low[-1] - low[0], high[-1] - high[0])
    if jump < 2 * spread or jump < 0.2 * values[-1]:
        return [False] * len(features)
    split = (values[at] + values[at + 1]) / 2
    return [f[2] > split for f in features]


def check_bars(accents, beats):
    """None when, from the first accent on, exactly every `beats`-th onset is an accent."""
    if beats == 1:
        return None if not any(accents) else f"{sum(accents)} accents at one beat a bar"
    if True not in accents:
        return "no accent at all"
    first = accents.index(True)
    if first >= beats:
        return f"the first accent comes only at onset {first}"
    after = accents[first:]
    if len(after) < 2 * beats:
        return "fewer than two bars after the first accent"
    wrong = [first + i for i, a in enumerate(after) if a != (i % beats == 0)]
    return None if not wrong else f"onsets of the wrong kind: {wrong[:10]}"


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("file")
    p.add_argument("--interval", type=float, help="the beat interval in ms, to compare the mean spacing with")
    p.add_argument("--skip", type=int, default=2, help="onsets left out of the statistics at the start")
    p.add_argument("--threshold", type=int, default=12000)
    p.add_argument("--gap", type=int, default=2400, help="quiet samples that separate two clicks")
    p.add_argument("--list", action="store_true", help="print every onset with its measures")
    p.add_argument("--start-floor", type=int,
                   help="measure each click from where it leaves the silence (32 samples below this "
                        "magnitude) rather than from its first sample above the threshold: two "
                        "different clicks rise differently")
    p.add_argument("--click", type=int, default=528, help="the click's length in samples (11 ms)")
    p.add_argument("--bars", type=int, help="fail unless every N-th onset is the accent (1: none is)")
    p.add_argument("--max-deviation", type=float, help="fail beyond this many samples (needs --interval)")
    p.add_argument("--min-exact", type=float,
                   help="instead: fail when a click is missing or fewer than this share of the gaps "
                        "lie within one sample of the interval (needs --interval)")
    a = p.parse_args()

    samples, rate = read_samples(a.file)
    onsets = find_onsets(samples, a.threshold, a.gap, a.start_floor)
    features = [measure(samples, o, a.click) for o in onsets]
    accents = classify(features[a.skip:])
    kinds = [False] * min(a.skip, len(onsets)) + accents
    if a.list:
        for o, f, k in zip(onsets, features, kinds):
            print(f"{o} peak {f[0]} energy {f[1]:.0f} brightness {f[2]:.3f}{' accent' if k else ''}")
    print(f"samples {len(samples)} rate {rate} onsets {len(onsets)}")
    used = onsets[a.skip:]
    if used:
        peak = max(f[0] for f in features[a.skip:])
        print(f"peak {peak} ({20 * math.log10(max(peak, 1) / 32768):.2f} dBFS)")
        for name, group in (("plain", [f for f, k in zip(features[a.skip:], accents) if not k]),
                            ("accent", [f for f, k in zip(features[a.skip:], accents) if k])):
            if group:
                print(f"{name} clicks {len(group)}: median peak {statistics.median(g[0] for g in group):.0f} "
                      f"median energy {10 * math.log10(max(statistics.median(g[1] for g in group), 1e-9) / 32768**2):.2f} dBFS "
                      f"median brightness {statistics.median(g[2] for g in group):.3f}")
    bars_failed = None
    if a.bars is not None:
        bars_failed = check_bars(accents, a.bars)
        pattern = "".join("A" if k else "c" for k in accents)
        print(f"bars of {a.bars}: {pattern[:48]}{'...' if len(pattern) > 48 else ''} "
              f"{'ok' if bars_failed is None else 'FAIL: ' + bars_failed}")
    gaps = [b - a_ for a_, b in zip(used, used[1:])]
    if not gaps:
        print("fewer than two onsets after the skipped ones")
        return 1
    mean = statistics.fmean(gaps)
    worst = max(abs(g - mean) for g in gaps)
    print(f"spacing: mean {mean:.3f} min {min(gaps)} max {max(gaps)} "
          f"max deviation from mean {worst:.3f} samples ({worst * 1000 / rate:.4f} ms)")
    failed = False
    if a.interval:
        nominal = a.interval * rate / 1000
        # A gap of nearly two intervals or more holds a missing click; a shorter one is a click
        # that came late.
        missing = sum(max(0, int(g / nominal + 0.25) - 1) for g in gaps)
        exact = sum(1 for g in gaps if abs(g - nominal) <= 1) / len(gaps)
        print(f"interval x {rate // 1000}: {nominal:.3f}; mean / that = {mean / nominal:.6f}; "
              f"missing between the first and the last: {missing}; "
              f"gaps within one sample of it: {100 * exact:.1f} %")
        if a.max_deviation is not None:
            failed = worst > a.max_deviation or abs(mean / nominal - 1) > 1e-4 or missing > 0
        if a.min_exact is not None:
            failed = failed or missing > 0 or exact < a.min_exact
    elif a.max_deviation is not None or a.min_exact is not None:
        sys.exit("--max-deviation and --min-exact need --interval")
    if failed:
        print("FAIL: the spacing is not exact")
    return 1 if failed or bars_failed is not None else 0


if __name__ == "__main__":
    sys.exit(main())

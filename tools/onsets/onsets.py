#!/usr/bin/env python3
"""Finds click onsets in a recording and prints their spacing statistics.

Reads either a WAV file (16-bit PCM, first channel) or a raw stream of signed 16-bit little-endian
mono samples at 48 kHz, as parec records a sink's monitor with --raw --format=s16le. An onset is the first sample whose
magnitude reaches the threshold after at least --gap samples below it; the clicks are identical
copies placed at whole samples, so this finds the same point of every click.

Usage: onsets.py FILE [--interval MS] [--skip N] [--threshold N] [--gap N] [--list] [--max-deviation N]

With --max-deviation (and --interval), the exit status is 1 when the spacing strays from its mean
by more than N samples, when the mean differs from interval x 48 by more than 0.01 %, or when a
click is missing between the first and the last. With --min-exact F, it is 1 when a click is
missing or fewer than the share F of the gaps lie within one sample of interval x 48 (for a
driver that runs dry now and then, where the largest deviation is the driver's).
"""

import argparse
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


def find_onsets(samples, threshold, gap):
    onsets = []
    quiet = gap  # samples below the threshold since the last loud one
    for i, s in enumerate(samples):
        if abs(s) >= threshold:
            if quiet >= gap:
                onsets.append(i)
            quiet = 0
        else:
            quiet += 1
    return onsets


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("file")
    p.add_argument("--interval", type=float, help="the beat interval in ms, to compare the mean spacing with")
    p.add_argument("--skip", type=int, default=2, help="onsets left out of the statistics at the start")
    p.add_argument("--threshold", type=int, default=12000)
    p.add_argument("--gap", type=int, default=2400, help="quiet samples that separate two clicks")
    p.add_argument("--list", action="store_true", help="print every onset")
    p.add_argument("--max-deviation", type=float, help="fail beyond this many samples (needs --interval)")
    p.add_argument("--min-exact", type=float,
                   help="instead: fail when a click is missing or fewer than this share of the gaps "
                        "lie within one sample of the interval (needs --interval)")
    a = p.parse_args()

    samples, rate = read_samples(a.file)
    onsets = find_onsets(samples, a.threshold, a.gap)
    if a.list:
        for o in onsets:
            print(o)
    print(f"samples {len(samples)} rate {rate} onsets {len(onsets)}")
    used = onsets[a.skip:]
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
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Times knitbox's restore engine (the headless driver) side by side with
`cat NAME.?? > NAME` and with `cp` of the whole file, over 1 GiB in 20 pieces on a
tmpfs, and reports the engine's peak memory for two piece sizes.

Usage: python3 bench/knitbox_vs_cat.py [RUNS] [--baseline KNITJOIN]
(builds the release preset first). --baseline times another build of the headless
driver in the same rounds, for a before-and-after comparison of a change."""
import os
import pathlib
import shutil
import subprocess
import tempfile
import time

from bench_args import runs_and_baseline

ROOT = pathlib.Path(__file__).resolve().parent.parent
RUNS, BASELINE = runs_and_baseline(10)
GIB = 1 << 30


def best_of_interleaved(commands):
    """Best time of each command over RUNS rounds, the commands taking turns within a
    round so that a noisy moment hurts all of them alike."""
    best = [float("inf")] * len(commands)
    for _ in range(RUNS):
        for i, (cmd, shell) in enumerate(commands):
            start = time.perf_counter()
            subprocess.run(cmd, shell=shell, check=True, stdout=subprocess.DEVNULL)
            best[i] = min(best[i], time.perf_counter() - start)
    return best


def peak_kib(cmd):
    out = subprocess.run(["/usr/bin/time", "-f", "%M"] + cmd, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, check=True)
    return int(out.stderr.split()[-1])


def make_pieces(folder, count):
    whole = os.path.join(folder, "whole.bin")
    with open(whole, "wb") as f:
        block = os.urandom(1 << 20)
        for _ in range(GIB >> 20):
            f.write(block)
    size = GIB // count + (GIB % count > 0)
    subprocess.run(["split", "-d", "-a", "2", "--numeric-suffixes=1", "-b", str(size), "whole.bin",
                    "data.bin."], cwd=folder, check=True)
    return whole


def main():
    subprocess.run(["cmake", "--preset", "release"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "release", "--target", "knitjoin"], cwd=ROOT,
                   check=True, stdout=subprocess.DEVNULL)
    knitjoin = str(ROOT / "build/release/tests/knitjoin")
    with tempfile.TemporaryDirectory(dir="/dev/shm") as folder:
        whole = make_pieces(folder, 20)
        base = os.path.join(folder, "data.bin")
        commands = [
            ([knitjoin, base], False),
            (f"cat '{base}'.?? > '{base}'", True),
            (["cp", whole, os.path.join(folder, "copy.bin")], False),
        ]
        if BASELINE:
            commands.append(([BASELINE, base], False))
        restore, cat, cp, *baseline = best_of_interleaved(commands)
        subprocess.run([knitjoin, base], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmp", whole, base], check=True)
        print(f"1 GiB in 20 pieces on /dev/shm, best of {RUNS}:")
        print(f"  knitbox restore {restore:.3f} s")
        print(f"  cat NAME.??     {cat:.3f} s   restore/cat = {restore / cat:.2f}")
        print(f"  cp whole file   {cp:.3f} s   restore/cp  = {restore / cp:.2f}")
        if baseline:
            print(f"  baseline        {baseline[0]:.3f} s   baseline/cat = {baseline[0] / cat:.2f}"
                  f"   ({BASELINE})")
        print(f"  peak memory, 20 pieces of 51 MiB: {peak_kib([knitjoin, base])} KiB")
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        make_pieces(folder, 2)
        print(f"  peak memory, 2 pieces of 512 MiB: {peak_kib([knitjoin, base])} KiB")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Times rostrix over generated schedules side by side with the same tally in awk
(bench/tally.awk), and shows that rostrix's time grows with the file while its memory
stays flat. The median of RUNS interleaved rounds each; the start-up of an empty program is
shown too, since it is part of both.

Usage: python3 bench/rostrix_vs_awk.py [RUNS] [--baseline ROSTRIX]
(builds the release preset first). --baseline times another build of rostrix on the
same files in the same sitting, for a before-and-after comparison of a change. Then the
100- and 400-year schedules saved as UTF-8 are timed against the same in CP932."""
import os
import pathlib
import re
import statistics
import subprocess
import sys
import tempfile
import time

from bench_args import runs_and_baseline

ROOT = pathlib.Path(__file__).resolve().parent.parent
RUNS, BASELINE = runs_and_baseline(30)


def seconds(cmd, cwd):
    start = time.perf_counter()
    subprocess.run(cmd, cwd=cwd, stdout=subprocess.DEVNULL, env={"LC_ALL": "C"}, check=False)
    return time.perf_counter() - start


def median_seconds(commands, cwd):
    """Each command's median time over RUNS interleaved rounds (one run of each a round)."""
    times = [[] for _ in commands]
    for _ in range(RUNS):
        for i, cmd in enumerate(commands):
            times[i].append(seconds(cmd, cwd))
    return [statistics.median(t) for t in times]


def peak_kib(cmd, cwd):
    # GNU time is a small C program: unlike a child forked from Python, the peak it
    # reports is the tool's own.
    out = subprocess.run(["/usr/bin/time", "-f", "%M"] + cmd, cwd=cwd, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, check=False)
    return int(out.stderr.split()[-1])


def listing_and_counts(output, label_to_drop=b""):
    """The listing lines, and every number of the report's lines in order."""
    lines = output.splitlines()
    numbers = re.findall(rb"\d+(?:\.\d+)?", b"\n".join(lines[-3:]).replace(label_to_drop, b""))
    return lines[:-3], numbers


def check_same_tally(rostrix_cmd, awk_cmd, cwd):
    """The awk tally is only a yardstick while it counts what rostrix counts: the same
    listing and the same report figures, or the benchmark stops."""
    ours = subprocess.run(rostrix_cmd, cwd=cwd, capture_output=True, check=True).stdout
    theirs = subprocess.run(awk_cmd, cwd=cwd, capture_output=True, check=True,
                            env={"LC_ALL": "C"}).stdout
    # The reference rate's label, 基準稼働率(3/5), holds figures of its own.
    if listing_and_counts(ours, "(3/5)".encode()) != listing_and_counts(theirs):
        sys.exit(f"bench/tally.awk and rostrix disagree in {cwd}:\n"
                 + b"\n".join(ours.splitlines()[-3:]).decode("cp932") + "\n"
                 + b"\n".join(theirs.splitlines()[-3:]).decode("cp932"))


def main():
    subprocess.run(["cmake", "--preset", "release"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "release", "--target", "rostrix"], cwd=ROOT,
                   check=True, stdout=subprocess.DEVNULL)
    rostrix = str(ROOT / "build/release/tally/rostrix")
    awk_script = str(ROOT / "bench/tally.awk")
    with tempfile.TemporaryDirectory() as work:
        empty = median_seconds([["true"]], work)[0]
        print(f"start-up of an empty program: {empty * 1000:.2f} ms")
        baseline_header = f" {'baseline ms':>11} {'ratio':>6}" if BASELINE else ""
        print(f"{'years':>5} {'lines':>7} {'rostrix ms':>10} {'awk ms':>8} {'ratio':>6} {'peak KiB':>9}"
              + baseline_header)
        for years in (25, 100, 400):
            folder = os.path.join(work, str(years))
            os.mkdir(folder)
            with open(os.path.join(folder, "SCHEDULE.txt"), "wb") as f:
                subprocess.run([sys.executable, str(ROOT / "bench/make_schedule.py"), str(years)],
                               stdout=f, check=True)
            end = f"{1999 + years}1231"
            lines = sum(1 for _ in open(os.path.join(folder, "SCHEDULE.txt"), "rb"))
            commands = [[rostrix, f"20000101,{end}"],
                        ["awk", "-v", "start=20000101", "-v", f"end={end}", "-f", awk_script,
                         "SCHEDULE.txt"]]
            check_same_tally(commands[0], commands[1], folder)
            if BASELINE:
                commands.append([BASELINE, f"20000101,{end}"])
            medians = median_seconds(commands, folder)
            r, a = medians[0], medians[1]
            kib = peak_kib([rostrix, f"20000101,{end}"], folder)
            row = f"{years:>5} {lines:>7} {r * 1000:>10.2f} {a * 1000:>8.2f} {a / r:>5.1f}x {kib:>9}"
            if BASELINE:
                b = medians[2]
                row += f" {b * 1000:>11.2f} {a / b:>5.1f}x"
            print(row)
        print(f"{'years':>5} {'CP932 ms':>9} {'UTF-8 ms':>9} {'UTF-8/CP932':>12}")
        for years in (100, 400):
            folder = os.path.join(work, f"{years}-utf8")
            os.mkdir(folder)
            with open(os.path.join(folder, "SCHEDULE.txt"), "wb") as f:
                subprocess.run([sys.executable, str(ROOT / "bench/make_schedule.py"), str(years),
                                "--utf8"], stdout=f, check=True)
            end = f"{1999 + years}1231"
            cp932_folder = os.path.join(work, str(years))
            times = [[], []]
            for _ in range(RUNS):
                times[0].append(seconds([rostrix, f"20000101,{end}"], cp932_folder))
                times[1].append(seconds([rostrix, f"20000101,{end}"], folder))
            c, u = statistics.median(times[0]), statistics.median(times[1])
            print(f"{years:>5} {c * 1000:>9.2f} {u * 1000:>9.2f} {u / c:>11.2f}x")


if __name__ == "__main__":
    main()

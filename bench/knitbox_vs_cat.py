#!/usr/bin/env python3
"""Times knitbox's restore engine (the headless driver) and the command users run,
`knitbox --restore NAME.01`, side by side with `cat NAME.?? > out && sync out`, their
fair peer now that a restore makes NAME durable, over 1 GiB in 4 pieces of 256 MiB,
on tmpfs and on ext4, XFS (with reflink) and btrfs images mounted through loop
devices, and across file systems (the pieces on tmpfs, reached through links beside
NAME on ext4); and reports the disk space NAME took on each (df before and after),
and the engine's peak memory.

Usage (as root, for the mounts): python3 bench/knitbox_vs_cat.py [RUNS] [--baseline KNITJOIN]
(builds the release preset first; RUNS interleaved rounds, 7 by default, each
command's median shown). --baseline times another build of the headless driver in the
same rounds, for a before-and-after comparison of a change. A file
system whose tools or loop devices are missing is named and left out. KNITBENCH_ONLY=NAME
(tmpfs, ext4, xfs, btrfs or tmpfs>ext4) times that row alone."""
import os
import pathlib
import shutil
import statistics
import subprocess
import tempfile
import time

from bench_args import runs_and_baseline

ROOT = pathlib.Path(__file__).resolve().parent.parent
RUNS, BASELINE = runs_and_baseline(7)
GIB = 1 << 30
MIB = 1 << 20

# name, mkfs command (None for tmpfs)
FILE_SYSTEMS = [
    ("tmpfs", None),
    ("ext4", ["mkfs.ext4", "-q", "-F"]),
    ("xfs", ["mkfs.xfs", "-q", "-f", "-m", "reflink=1"]),
    ("btrfs", ["mkfs.btrfs", "-q", "-f"]),
]


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          **kw)


def used_bytes(folder):
    st = os.statvfs(folder)
    return (st.f_blocks - st.f_bfree) * st.f_frsize


def timed_with_space(cmd, shell, folder):
    """Seconds the command took, and the bytes of disk it took once synced."""
    run(["sync"])
    before = used_bytes(folder)
    start = time.perf_counter()
    run(cmd, shell=shell)
    seconds = time.perf_counter() - start
    run(["sync"])
    return seconds, used_bytes(folder) - before


def peak_kib(cmd):
    out = subprocess.run(["/usr/bin/time", "-f", "%M"] + cmd, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, check=True)
    return int(out.stderr.split()[-1])


def make_pieces(folder, count):
    """1 GiB of random bytes in count pieces, as the Unix divider writes them, and no
    whole file left beside them (it would share nothing, and take the space)."""
    whole = os.path.join(folder, "whole.bin")
    with open(whole, "wb") as f:
        block = os.urandom(MIB)
        for i in range(GIB // MIB):
            f.write(block[i % 256:] + block[:i % 256])
    size = GIB // count
    run(["split", "-d", "-a", "2", "--numeric-suffixes=1", "-b", str(size), "whole.bin",
         "data.bin."], cwd=folder)
    checksum = subprocess.run(["md5sum"], stdin=open(whole, "rb"), check=True,
                              capture_output=True).stdout
    os.remove(whole)
    return checksum


class Mounted:
    """A file system on a folder of its own: tmpfs, or an 8 GiB image on a loop device."""

    def __init__(self, name, mkfs):
        self.work = tempfile.mkdtemp(prefix="knitbench-")
        self.point = os.path.join(self.work, "mnt")
        os.mkdir(self.point)
        self.mounted = False
        if mkfs is None:
            run(["mount", "-t", "tmpfs", "-o", "size=6g", "knitbench", self.point])
        else:
            image = os.path.join(self.work, "image")
            run(["truncate", "-s", "8G", image])
            run(mkfs + [image])
            run(["mount", "-o", "loop", image, self.point])
        self.mounted = True

    def close(self):
        if self.mounted:
            run(["umount", self.point])
        shutil.rmtree(self.work)


def bench(name, mkfs, knitjoin, knitbox, pieces_on=None):
    try:
        disk = Mounted(name, mkfs)
        other = Mounted(*pieces_on) if pieces_on else None
    except (subprocess.CalledProcessError, FileNotFoundError) as e:
        print(f"{name:6}  left out: cannot make or mount it ({e})")
        return
    try:
        folder = disk.point
        if other:
            checksum = make_pieces(other.point, 4)
            for piece in sorted(os.listdir(other.point)):
                os.symlink(os.path.join(other.point, piece), os.path.join(folder, piece))
        else:
            checksum = make_pieces(folder, 4)
        base = os.path.join(folder, "data.bin")
        out = os.path.join(folder, "out.bin")
        commands = [("restore", [knitjoin, base], False),
                    ("command", [knitbox, "--restore", base + ".01"], False),
                    ("cat+sync", f"cat '{base}'.?? > '{out}' && sync '{out}'", True)]
        if BASELINE:
            commands.append(("baseline", [BASELINE, base], False))
        # Interleaved rounds; each command's median time, and the space its last run took.
        times = {label: [] for label, _, _ in commands}
        spaces = {}
        for round_number in range(RUNS):
            # Each round starts with another command: the first after the clean-up
            # would otherwise always be the one to pay for it.
            shift = round_number % len(commands)
            for label, cmd, shell in commands[shift:] + commands[:shift]:
                for leftover in (base, out):
                    if os.path.exists(leftover):
                        os.remove(leftover)
                seconds, space = timed_with_space(cmd, shell, folder)
                times[label].append(seconds)
                spaces[label] = space
        best = {label: (statistics.median(times[label]), spaces[label]) for label in times}
        run([knitjoin, base])
        got = subprocess.run(["md5sum"], stdin=open(base, "rb"), check=True,
                             capture_output=True).stdout
        assert got == checksum, f"{name}: the restored file differs"
        restore, command, cat = best["restore"], best["command"], best["cat+sync"]
        line = (f"{name:10}  restore {restore[0]:6.3f} s  command {command[0]:6.3f} s  "
                f"cat+sync {cat[0]:6.3f} s  restore/cat {restore[0] / cat[0]:5.2f}  "
                f"command/cat {command[0] / cat[0]:5.2f}  space: NAME {restore[1] / MIB:6.0f} MiB, "
                f"cat's {cat[1] / MIB:6.0f} MiB")
        if BASELINE:
            line += f"  baseline {best['baseline'][0]:6.3f} s ({best['baseline'][1] / MIB:.0f} MiB)"
        print(line, flush=True)
        if name == "tmpfs":
            print(f"        peak memory of a restore: {peak_kib([knitjoin, base])} KiB", flush=True)
    finally:
        disk.close()
        if other:
            other.close()


def main():
    run(["cmake", "--preset", "release"], cwd=ROOT)
    run(["cmake", "--build", "--preset", "release", "--target", "knitjoin", "knitbox"], cwd=ROOT)
    knitjoin = str(ROOT / "build/release/tests/knitjoin")
    knitbox = str(ROOT / "build/release/restore/knitbox")
    if os.geteuid() != 0:
        raise SystemExit("run as root: the file systems are mounted for the benchmark")
    print(f"1 GiB in 4 pieces of 256 MiB, warm cache, median of {RUNS} interleaved rounds "
          "(space: what the output took once synced)")
    only = os.environ.get("KNITBENCH_ONLY")
    for name, mkfs in FILE_SYSTEMS:
        if only in (None, name):
            bench(name, mkfs, knitjoin, knitbox)
    if only in (None, "tmpfs>ext4"):
        bench("tmpfs>ext4", ["mkfs.ext4", "-q", "-F"], knitjoin, knitbox, pieces_on=("tmpfs", None))


if __name__ == "__main__":
    main()

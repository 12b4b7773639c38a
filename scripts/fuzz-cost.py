#!/usr/bin/env python3
"""Measures what each input of a corpus costs vellox-render: CPU time and
peak memory of one process per input, so every input is charged only its
own work. Prints the slowest inputs per byte, the slowest and largest
inputs, the peak memory, and the bound they fit: time <= base + per-byte
cost x size, memory <= peak.

    scripts/fuzz-cost.py RENDER CORPUS... [--top N]

RENDER is a built vellox-render (a build without sanitizers gives the
figures a service would see); each CORPUS is a folder of scene files.
"""
import argparse
import os
import shutil
import sys
import tempfile

MIN_BYTES = 256

def measure(render, scene, work):
    """CPU seconds, peak resident KiB and exit status of one render."""
    # Every input starts from a current directory that holds only itself,
    # named as the scene harness names it (so a scene that reads FUZZ.RIP
    # reads itself here too).
    for entry in os.listdir(work):
        path = os.path.join(work, entry)
        shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
    shutil.copyfile(scene, os.path.join(work, "FUZZ.RIP"))
    pid = os.fork()
    if pid == 0:
        os.chdir(work)
        fd = os.open(os.devnull, os.O_RDWR)
        for target in (0, 1, 2):
            os.dup2(fd, target)
        os.execv(render, [render, "-o", "out.png", "--", "FUZZ.RIP"])
    # Reaping the child here reads its own usage, not a running total.
    _, status, usage = os.wait4(pid, 0)
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss, os.waitstatus_to_exitcode(status)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("render")
    parser.add_argument("corpus", nargs="+")
    parser.add_argument("--top", type=int, default=5)
    args = parser.parse_args()
    render = os.path.abspath(args.render)

    scenes = []
    for folder in args.corpus:
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if os.path.isfile(path):
                scenes.append(path)
    if not scenes:
        print("fuzz-cost: no inputs", file=sys.stderr)
        return 1

    rows = []
    with tempfile.TemporaryDirectory(prefix="vellox-cost-") as work:
        for scene in scenes:
            seconds, kib, status = measure(render, scene, work)
            rows.append((scene, os.path.getsize(scene), seconds, kib, status))

    base = min(row[2] for row in rows)

    # Below a few hundred bytes the clock's noise is larger than the work:
    # small inputs are charged as if they held MIN_BYTES.
    def per_byte(row):
        return max(row[2] - base, 0) / max(row[1], MIN_BYTES)

    print(f"fuzz-cost: {len(rows)} inputs, {sum(r[1] for r in rows)} bytes, "
          f"{sum(r[2] for r in rows):.1f} s CPU")
    failed = [r for r in rows if r[4] not in (0, 1)]
    if failed:
        print(f"  {len(failed)} renders ended abnormally, first: {failed[0][0]} ({failed[0][4]})")
    print(f"  slowest per byte (above the {base * 1000:.1f} ms any render takes):")
    for row in sorted(rows, key=per_byte, reverse=True)[:args.top]:
        print(f"    {per_byte(row) * 1e6:9.2f} us/byte  {row[2] * 1000:8.1f} ms  "
              f"{row[1]:7d} bytes  {row[0]}")
    print("  slowest:")
    for row in sorted(rows, key=lambda r: r[2], reverse=True)[:args.top]:
        print(f"    {row[2] * 1000:8.1f} ms  {row[1]:7d} bytes  {row[3] / 1024:6.1f} MiB  {row[0]}")
    print("  largest:")
    for row in sorted(rows, key=lambda r: r[1], reverse=True)[:args.top]:
        print(f"    {row[1]:7d} bytes  {row[2] * 1000:8.1f} ms  {row[3] / 1024:6.1f} MiB  {row[0]}")
    peak = max(rows, key=lambda r: r[3])
    print(f"  peak memory: {peak[3] / 1024:.1f} MiB ({peak[0]}); "
          f"least: {min(r[3] for r in rows) / 1024:.1f} MiB")
    worst = max(per_byte(r) for r in rows)
    print(f"  bound over the corpus: time <= {base * 1000:.1f} ms + {worst * 1e6:.2f} us x bytes, "
          f"memory <= {peak[3] / 1024:.1f} MiB")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Draws every picture the game names and packs the atlases, into the generated resources folder.

    build.py --resources Resources --out OUT [--stamp FILE] [--jobs N] [--only PATTERN]

Pictures are drawn in parallel worker processes; each picture seeds its own randomness from its
name, so the output does not depend on the order or the number of workers.
"""

import argparse
import fnmatch
import multiprocessing
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

import atlas  # noqa: E402
import catalog  # noqa: E402
import painters  # noqa: E402

MANIFEST = ".pictures-manifest"


def save(img, path):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    if path.endswith(".jpg"):
        img.convert("RGB").save(path, quality=90)
    else:
        img.save(path, compress_level=6)


def file_job(args):
    name, where, out = args
    try:
        img = painters.paint(name)
        save(img, os.path.join(out, name))
        return name, None, [name]
    except Exception as e:  # reported with the name and where it was asked for
        return name, f"{name} (named by {where}): {type(e).__name__}: {e}", []


def atlas_job(args):
    path, frames, out = args
    pictures = {}
    try:
        for name, where in sorted(frames.items()):
            try:
                pictures[name] = painters.paint(name)
            except Exception as e:
                return path, f"{path}: frame {name} (named by {where}): {type(e).__name__}: {e}", []
        w, h = atlas.write_atlas(os.path.join(out, path), pictures)
        return path, None, [path, os.path.splitext(path)[0] + ".png"]
    except Exception as e:
        return path, f"{path}: {type(e).__name__}: {e}", []


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--resources", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--stamp")
    ap.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    ap.add_argument("--only", help="draw only pictures and atlases whose path matches this pattern")
    opt = ap.parse_args(argv)

    started = time.time()
    try:
        cat = catalog.build(opt.resources)
        missing = painters.unknown(list(cat.files) + list(cat.frame_atlas()))
    except catalog.CatalogError as e:
        print(f"pictures: {e}", file=sys.stderr)
        return 1
    if missing:
        for name in missing:
            where = cat.files.get(name) or next(f[name] for f in cat.atlases.values() if name in f)
            print(f"pictures: no drawing for \"{name}\" (named by {where})", file=sys.stderr)
        return 1

    jobs = []
    for name, where in sorted(cat.files.items()):
        if not opt.only or fnmatch.fnmatch(name, opt.only):
            jobs.append((painters.cost(name), file_job, (name, where, opt.out)))
    for path, frames in sorted(cat.atlases.items()):
        if not opt.only or fnmatch.fnmatch(path, opt.only):
            jobs.append((sum(painters.cost(n) for n in frames), atlas_job, (path, frames, opt.out)))
    # The longest jobs start first so the last worker does not finish alone.
    jobs.sort(key=lambda j: -j[0])

    errors, written = [], []
    n = max(1, opt.jobs)
    if n == 1:
        results = [fn(args) for _, fn, args in jobs]
    else:
        with multiprocessing.get_context("fork").Pool(n) as pool:
            results = [pool.apply_async(fn, (args,)) for _, fn, args in jobs]
            results = [r.get() for r in results]
    for name, error, files in results:
        if error:
            errors.append(error)
        written.extend(files)
    for e in errors:
        print(f"pictures: {e}", file=sys.stderr)
    if errors:
        return 1

    if not opt.only:
        # Pictures this build made last time and no table names any more are removed.
        manifest = os.path.join(opt.out, MANIFEST)
        if os.path.exists(manifest):
            with open(manifest, encoding="utf-8") as f:
                old = set(f.read().split("\n")) - set(written) - {""}
            for stale in sorted(old):
                try:
                    os.remove(os.path.join(opt.out, stale))
                except FileNotFoundError:
                    pass
        with open(manifest, "w", encoding="utf-8") as f:
            f.write("\n".join(sorted(written)) + "\n")
    frames = sum(len(f) for f in cat.atlases.values())
    print(f"pictures: {len(cat.files)} files and {len(cat.atlases)} atlases ({frames} frames) "
          f"in {time.time() - started:.1f} s with {n} workers")
    if opt.stamp:
        with open(opt.stamp, "w") as f:
            f.write("done\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

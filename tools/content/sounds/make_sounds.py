#!/usr/bin/python3
"""Synthesises every sound that "gameInfos/Sounds.plist" names and encodes it to Ogg Vorbis.

A name whose file is already under Resources/ (a recording an author committed) is left to that
file; every other name needs a recipe here (effects.EFFECTS, music.SONGS), or the build stops and
says which. Each sound has its own seed, taken from its name, so the files are the same on every
build, and oggenc is given a fixed stream serial so even their bytes are.
"""

import argparse
import os
import plistlib
import subprocess
import sys
import tempfile
import time
import wave
import zlib
from concurrent.futures import ProcessPoolExecutor
from pathlib import Path

sys.dont_write_bytecode = True  # the tools run from the source tree, which keeps no build output
sys.path.insert(0, str(Path(__file__).resolve().parent))
import numpy as np  # noqa: E402

import effects  # noqa: E402
import music  # noqa: E402
import synth  # noqa: E402

SEED = 20240601
# Effects are short touches; music loops long enough not to tire but small enough to ship.
LIMITS = {"se": (0.05, 1.5), "bgm": (8.0, 20.0)}
# Vorbis quality (-1 … 10): music carries the size, effects are tiny either way.
QUALITY = {"se": "3", "bgm": "1"}


class SoundsError(Exception):
    pass


def read_table(path):
    """(kind, name, relative file) for every entry of the table, in file order."""
    try:
        with open(path, "rb") as f:
            root = plistlib.load(f)
    except OSError as e:
        raise SoundsError(f"{path}: cannot be read: {e.strerror}") from None
    except Exception as e:
        raise SoundsError(f"{path}: not a readable property list: {e}") from None
    if not isinstance(root, dict):
        raise SoundsError(f"{path}: the root must be a dictionary with \"bgm\" and \"se\"")
    entries = []
    for kind in ("bgm", "se"):
        table = root.get(kind)
        if not isinstance(table, dict):
            raise SoundsError(f"{path}: \"{kind}\" must be a dictionary of name -> file")
        for name, file in table.items():
            if not isinstance(file, str) or not file.endswith(".ogg") or file.startswith("/") or ".." in file:
                raise SoundsError(f"{path}: {kind}/{name}: expected a relative .ogg path, got {file!r}")
            entries.append((kind, name, file))
    return entries


def plan(entries, resources):
    """The entries to synthesise; an entry with neither a committed file nor a recipe is an error."""
    todo, lacking = [], []
    for kind, name, file in entries:
        if (Path(resources) / file).exists():
            continue
        recipes = music.SONGS if kind == "bgm" else effects.EFFECTS
        if name not in recipes:
            lacking.append(f"{kind}/{name} ({file})")
        else:
            todo.append((kind, name, file))
    if lacking:
        raise SoundsError("no recipe and no file under Resources/ for " + ", ".join(lacking) +
                          ": add a recipe to tools/content/sounds or commit the .ogg")
    return todo


def seed_for(kind, name):
    return [SEED, zlib.crc32(f"{kind}/{name}".encode())]


def synthesise(kind, name):
    if kind == "bgm":
        return music.render(music.SONGS[name], SEED)
    return effects.render(name, np.random.default_rng(seed_for(kind, name)))


def write_wav(path, x):
    pcm = np.clip(np.round(x * 32767), -32768, 32767).astype("<i2")
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(synth.SR)
        w.writeframes(pcm.tobytes())


def make_one(job):
    kind, name, file, out_dir = job
    x = synthesise(kind, name)
    seconds = len(x) / synth.SR
    lo, hi = LIMITS[kind]
    if not lo <= seconds <= hi:
        raise SoundsError(f"{kind}/{name}: {seconds:.2f} s is outside {lo}–{hi} s")
    out = Path(out_dir) / file
    out.parent.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = Path(tmp) / "in.wav"
        write_wav(wav, x)
        part = out.with_name(out.name + ".part")
        cmd = ["oggenc", "-Q", "-q", QUALITY[kind], "-s", str(zlib.crc32(file.encode()) & 0x7FFFFFFF),
               "-o", str(part), str(wav)]
        r = subprocess.run(cmd, capture_output=True, text=True)
        if r.returncode != 0:
            raise SoundsError(f"{kind}/{name}: oggenc failed: {r.stderr.strip()}")
        part.replace(out)
    return file, seconds, out.stat().st_size


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--resources", required=True, help="the committed Resources folder")
    ap.add_argument("--out-dir", required=True, help="the generated resources folder")
    ap.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    ap.add_argument("--only", action="append", help="make only this name (may repeat)")
    args = ap.parse_args(argv)
    started = time.monotonic()
    try:
        todo = plan(read_table(Path(args.resources) / "gameInfos" / "Sounds.plist"), args.resources)
    except SoundsError as e:
        print(f"make_sounds: {e}", file=sys.stderr)
        return 1
    if args.only:
        todo = [t for t in todo if t[1] in args.only]
    # Longest first, so the pool does not end waiting on one track of music.
    todo.sort(key=lambda t: (t[0] != "bgm", t[1]))
    jobs = [(kind, name, file, args.out_dir) for kind, name, file in todo]
    results = []
    try:
        with ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            results = list(pool.map(make_one, jobs))
    except SoundsError as e:
        print(f"make_sounds: {e}", file=sys.stderr)
        return 1

    made = {file for file, _, _ in results}
    if not args.only:
        for stale in (Path(args.out_dir) / "sounds").rglob("*.ogg"):
            if str(stale.relative_to(args.out_dir)) not in made:
                stale.unlink()
    total = sum(size for _, _, size in results)
    for file, seconds, size in sorted(results):
        print(f"make_sounds: {file}: {seconds:.2f} s, {size / 1024:.1f} KiB")
    print(f"make_sounds: {len(results)} sounds, {total / 1024 / 1024:.2f} MiB, "
          f"{time.monotonic() - started:.1f} s on {args.jobs} process(es)")
    return 0


if __name__ == "__main__":
    sys.exit(main())

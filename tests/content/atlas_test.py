#!/usr/bin/env python3
"""Checks the atlas packer: no overlaps, padding and extruded borders kept, a list that names every
input and parses, deterministic output, and clear errors for what cannot be packed."""

import hashlib
import os
import plistlib
import random
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "content"))

import atlas  # noqa: E402
from PIL import Image  # noqa: E402

RECT = re.compile(r"^\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}$")


def random_sizes(seed, count, lo, hi):
    rng = random.Random(seed)
    return {f"f{i:03d}.png": (rng.randint(lo, hi), rng.randint(lo, hi)) for i in range(count)}


# Sets that stress different parts of the skyline: many equal cells, mixed sizes, long thin strips,
# one cell that fills most of the texture, and single-pixel frames.
LAYOUTS = {
    "equal squares": {f"s{i}.png": (40, 40) for i in range(50)},
    "mixed": random_sizes(1, 80, 4, 200),
    "tall and wide strips": {**{f"t{i}.png": (6, 300) for i in range(12)},
                             **{f"w{i}.png": (300, 6) for i in range(12)}},
    "one big and small ones": {"big.png": (1500, 1000), **random_sizes(2, 30, 10, 60)},
    "single pixels": {f"p{i}.png": (1, 1) for i in range(9)},
    "one frame": {"only.png": (640, 120)},
}


def inflated(x, y, w, h, by):
    return x - by, y - by, x + w + by, y + h + by


class PackTest(unittest.TestCase):
    def test_layouts_keep_frames_apart_and_inside(self):
        for label, frames in LAYOUTS.items():
            with self.subTest(label):
                W, H, placed = atlas.pack(frames)
                self.assertEqual(set(placed), set(frames))
                self.assertLessEqual(max(W, H), atlas.MAX_SIZE)
                self.assertEqual(W & (W - 1), 0, f"width {W} is not a power of two")
                self.assertEqual(H % 4, 0, f"height {H} is not a multiple of 4")
                # Each frame owns its extruded ring plus half of the padding on every side:
                # those areas must be disjoint, and the ring must lie inside the texture.
                half = atlas.EXTRUDE + atlas.PADDING / 2
                boxes = []
                for name, (x, y) in placed.items():
                    w, h = frames[name]
                    l, t, r, b = inflated(x, y, w, h, atlas.EXTRUDE)
                    self.assertTrue(l >= 0 and t >= 0 and r <= W and b <= H, f"{name} leaves the texture")
                    boxes.append((name, inflated(x, y, w, h, half)))
                boxes.sort(key=lambda nb: nb[1][0])
                for i, (na, a) in enumerate(boxes):
                    for nb, b in boxes[i + 1:]:
                        if b[0] >= a[2]:
                            break
                        overlap = a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]
                        self.assertFalse(overlap, f"{na} and {nb} are closer than the padding")

    def test_tight_sets_use_small_textures(self):
        # 64 cells of 60 x 60 with their borders fill 512 x 512 exactly; the packer must not grow it,
        # and a single row must not take more height than it needs.
        side = 64 - atlas.PADDING - 2 * atlas.EXTRUDE
        frames = {f"c{i}.png": (side, side) for i in range(64)}
        W, H, _ = atlas.pack(frames)
        self.assertLessEqual(W * H, 512 * 512)
        W, H, _ = atlas.pack({"bar.png": (600, 10)})
        self.assertEqual((W, H), (1024, 12))

    def test_what_cannot_be_packed_is_refused_by_name(self):
        cases = [
            ({"huge.png": (2049, 10)}, "huge.png"),
            ({"a.png": (10, 0)}, "a.png"),
            ({f"x{i}.png": (1000, 1000) for i in range(5)}, "split the atlas"),
            ({}, "at least one frame"),
        ]
        for frames, words in cases:
            with self.subTest(words):
                with self.assertRaises(atlas.AtlasError) as caught:
                    atlas.pack(frames)
                self.assertIn(words, str(caught.exception))


def checker_picture(w, h, seed):
    rng = random.Random(seed)
    img = Image.new("RGBA", (w, h))
    img.putdata([(rng.randrange(256), rng.randrange(256), rng.randrange(256), rng.randrange(1, 256))
                 for _ in range(w * h)])
    return img


class WriteTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.pictures = {name: checker_picture(w, h, name)
                         for name, (w, h) in random_sizes(7, 25, 1, 40).items()}
        self.pictures["ui/dialog_frame.png"] = checker_picture(56, 42, "frame")

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, folder):
        path = os.path.join(self.tmp.name, folder, "sheet.plist")
        atlas.write_atlas(path, self.pictures)
        return path

    def test_list_parses_and_names_every_frame_at_its_pixels(self):
        path = self.write("a")
        with open(path, "rb") as f:
            data = plistlib.load(f)
        meta = data["metadata"]
        self.assertEqual(meta["format"], 2)
        self.assertEqual(meta["textureFileName"], "sheet.png")
        self.assertEqual(meta["realTextureFileName"], "sheet.png")
        sheet = Image.open(os.path.join(os.path.dirname(path), "sheet.png")).convert("RGBA")
        self.assertEqual(meta["size"], "{%d,%d}" % sheet.size)
        self.assertEqual(set(data["frames"]), set(self.pictures))
        for name, entry in data["frames"].items():
            x, y, w, h = map(int, RECT.match(entry["frame"]).groups())
            pic = self.pictures[name]
            self.assertEqual((w, h), pic.size)
            self.assertEqual(entry["sourceSize"], "{%d,%d}" % (w, h))
            self.assertEqual(entry["sourceColorRect"], "{{0,0},{%d,%d}}" % (w, h))
            self.assertEqual(entry["offset"], "{0,0}")
            self.assertIs(entry["rotated"], False)
            self.assertEqual(list(sheet.crop((x, y, x + w, y + h)).getdata()), list(pic.getdata()),
                             f"{name}: pixels differ from the input")
            # The ring just outside the frame repeats the nearest edge pixel, corners included.
            e = atlas.EXTRUDE
            for px, py in [(x - e, y - e), (x + w - 1 + e, y - e), (x - e, y + h - 1 + e),
                           (x + w // 2, y - e), (x - e, y + h // 2), (x + w - 1 + e, y + h // 2),
                           (x + w // 2, y + h - 1 + e)]:
                nx, ny = min(max(px, x), x + w - 1), min(max(py, y), y + h - 1)
                self.assertEqual(sheet.getpixel((px, py)), pic.getpixel((nx - x, ny - y)),
                                 f"{name}: border at ({px},{py}) is not extruded")

    def test_same_input_gives_the_same_bytes(self):
        digests = []
        for folder in ("one", "two"):
            path = self.write(folder)
            h = hashlib.sha256()
            for f in (path, os.path.join(os.path.dirname(path), "sheet.png")):
                with open(f, "rb") as fh:
                    h.update(fh.read())
            digests.append(h.hexdigest())
        self.assertEqual(digests[0], digests[1])


class CommandLineTest(unittest.TestCase):
    TOOL = os.path.join(HERE, "..", "..", "tools", "content", "atlas.py")

    def run_tool(self, *args):
        return subprocess.run([sys.executable, self.TOOL, *args], capture_output=True, text=True)

    def test_packs_named_files_and_refuses_bad_arguments(self):
        with tempfile.TemporaryDirectory() as tmp:
            pic = os.path.join(tmp, "in.png")
            checker_picture(8, 8, 1).save(pic)
            out = os.path.join(tmp, "out", "t.plist")
            done = self.run_tool(out, f"arrow.png={pic}", f"sub/b.png={pic}")
            self.assertEqual(done.returncode, 0, done.stderr)
            with open(out, "rb") as f:
                self.assertEqual(set(plistlib.load(f)["frames"]), {"arrow.png", "sub/b.png"})
            for args, code, words in [
                ((out, pic), 2, "NAME=PICTURE"),
                ((out, f"a.png={pic}", f"a.png={pic}"), 2, "given twice"),
                ((out, f"a.png={tmp}/missing.png"), 1, "missing.png"),
            ]:
                with self.subTest(words):
                    failed = self.run_tool(*args)
                    self.assertEqual(failed.returncode, code)
                    self.assertIn(words, failed.stderr)


if __name__ == "__main__":
    unittest.main()

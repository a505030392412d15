#!/usr/bin/python3
"""The synthesiser: the sound table's errors, seeded determinism, loops that join, and the files
the build made (every name present, decodable, of the right length, small)."""

import os
import subprocess
import sys
import tempfile
import unittest
import wave
from pathlib import Path

sys.dont_write_bytecode = True
HERE = Path(__file__).resolve().parent
REPO = HERE.parent.parent
sys.path.insert(0, str(REPO / "tools" / "content" / "sounds"))

import numpy as np  # noqa: E402

import effects  # noqa: E402
import make_sounds  # noqa: E402
import music  # noqa: E402
import synth  # noqa: E402

TABLE = REPO / "Resources" / "gameInfos" / "Sounds.plist"
HEAD = ('<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
        '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n<plist version="1.0">')


def table(body):
    return f"{HEAD}<dict>{body}</dict></plist>\n"


class TableTest(unittest.TestCase):
    def test_table_errors(self):
        good_se = "<key>se</key><dict><key>ok</key><string>sounds/se/ok.ogg</string></dict>"
        cases = [
            ("not a plist", "<plist", "not a readable property list"),
            ("no bgm", table(good_se), '"bgm" must be a dictionary'),
            ("not ogg", table("<key>bgm</key><dict><key>m</key><string>m.mp3</string></dict>" + good_se),
             "bgm/m: expected a relative .ogg path"),
            ("escapes the folder", table("<key>bgm</key><dict><key>m</key><string>../m.ogg</string></dict>" + good_se),
             "bgm/m"),
        ]
        for name, text, message in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                path = Path(tmp) / "Sounds.plist"
                path.write_text(text)
                with self.assertRaises(make_sounds.SoundsError) as e:
                    make_sounds.read_table(path)
                self.assertIn(message, str(e.exception))

    def test_names_need_a_recipe_or_a_committed_file(self):
        entries = [("se", "ok", "sounds/se/ok.ogg"), ("se", "meow", "sounds/se/meow.ogg"),
                   ("bgm", "menu", "sounds/bgm/menu.ogg")]
        with tempfile.TemporaryDirectory() as res:
            with self.assertRaises(make_sounds.SoundsError) as e:
                make_sounds.plan(entries, res)
            self.assertIn("se/meow (sounds/se/meow.ogg)", str(e.exception))
            self.assertNotIn("se/ok", str(e.exception))
            # An author's recording takes the place of synthesis, with or without a recipe.
            for file in ("sounds/se/meow.ogg", "sounds/bgm/menu.ogg"):
                (Path(res) / file).parent.mkdir(parents=True, exist_ok=True)
                (Path(res) / file).write_bytes(b"OggS")
            self.assertEqual(make_sounds.plan(entries, res), [("se", "ok", "sounds/se/ok.ogg")])

    def test_the_game_table_is_covered(self):
        todo = make_sounds.plan(make_sounds.read_table(TABLE), REPO / "Resources")
        kinds = {kind for kind, _, _ in todo}
        self.assertEqual(kinds, {"bgm", "se"})


class SynthesisTest(unittest.TestCase):
    def test_same_seed_same_sound_and_names_differ(self):
        a = make_sounds.synthesise("se", "se_rain")
        self.assertTrue(np.array_equal(a, make_sounds.synthesise("se", "se_rain")))
        # Each name has its own seed: the same recipe under another name's seed comes out different.
        other = effects.render("se_rain", np.random.default_rng(make_sounds.seed_for("se", "se_paper")))
        self.assertFalse(np.array_equal(a, other))
        song = music.SONGS["job_fever"]
        first = music.render(song, make_sounds.SEED)
        self.assertTrue(np.array_equal(first, music.render(song, make_sounds.SEED)))
        self.assertFalse(np.array_equal(first, music.render(song, make_sounds.SEED + 1)))

    def test_effects_stay_within_their_limits(self):
        lo, hi = make_sounds.LIMITS["se"]
        for name in effects.EFFECTS:
            with self.subTest(name):
                x = make_sounds.synthesise("se", name)
                self.assertTrue(lo <= len(x) / synth.SR <= hi, len(x) / synth.SR)
                self.assertTrue(np.isfinite(x).all())
                self.assertLessEqual(np.abs(x).max(), 1.0)
                self.assertGreater(np.abs(x).max(), 0.3)  # not silent

    def test_steps_die_before_the_quickest_repeat(self):
        # Stories repeat "se_steps" every 0.15 s at the quickest: one step must not run into the next.
        x = make_sounds.synthesise("se", "se_steps")
        self.assertLessEqual(len(x), synth.samples(0.15))
        tail = x[synth.samples(0.1):]
        self.assertLess(np.abs(tail).max(), 0.05 * np.abs(x).max())


class LoopTest(unittest.TestCase):
    def test_mixer_carries_the_overhang_to_the_start(self):
        mix = music.Mixer(1000 / synth.SR)
        ramp = np.arange(1.0, 101.0)
        mix.add(ramp, (1000 - 30) / synth.SR)
        self.assertTrue(np.array_equal(mix.buf[-30:], ramp[:30]))
        self.assertTrue(np.array_equal(mix.buf[:70], ramp[30:]))
        self.assertEqual(mix.buf.sum(), ramp.sum())

    def test_songs_are_whole_bars_that_join(self):
        lo, hi = make_sounds.LIMITS["bgm"]
        for name in ("menu", "job_maguro", "story_sad"):  # four-four, six-eight, three phrases
            with self.subTest(name):
                song = music.SONGS[name]
                x = music.render(song, make_sounds.SEED)
                self.assertEqual(len(x), synth.samples(song.bars * song.beats * 60.0 / song.bpm))
                self.assertTrue(lo <= len(x) / synth.SR <= hi)
                # The step from the last sample to the first is like any step inside the loop.
                steps = np.abs(np.diff(x))
                self.assertLessEqual(abs(x[0] - x[-1]), np.percentile(steps, 99.9))

    def test_every_song_fits_its_form_and_limits(self):
        lo, hi = make_sounds.LIMITS["bgm"]
        for name, song in music.SONGS.items():
            with self.subTest(name):
                self.assertEqual(2 * len(song.form), song.bars)
                self.assertTrue(lo <= song.seconds <= hi, song.seconds)


def decoded_frames(path):
    with tempfile.TemporaryDirectory() as tmp:
        wav = Path(tmp) / "d.wav"
        r = subprocess.run(["oggdec", "-Q", "-o", str(wav), str(path)], capture_output=True, text=True)
        if r.returncode != 0:
            raise AssertionError(f"{path} does not decode: {r.stderr}")
        with wave.open(str(wav)) as w:
            return w.getnframes(), w.getframerate()


class BuiltSoundsTest(unittest.TestCase):
    def test_every_listed_sound(self):
        generated = os.environ.get("CLUBROOM_GENERATED_RESOURCES")
        if not generated:
            self.fail("CLUBROOM_GENERATED_RESOURCES is not set (run through ctest)")
        total = 0
        for kind, name, file in make_sounds.read_table(TABLE):
            with self.subTest(f"{kind}/{name}"):
                committed = REPO / "Resources" / file
                path = committed if committed.exists() else Path(generated) / file
                self.assertTrue(path.exists(), f"{path} is missing: build the content target first")
                frames, rate = decoded_frames(path)
                lo, hi = make_sounds.LIMITS[kind]
                self.assertTrue(lo <= frames / rate <= hi, f"{frames / rate:.2f} s")
                if kind == "bgm" and not committed.exists():
                    # The encoder kept the loop's exact length: no padding to break the join.
                    song = music.SONGS[name]
                    self.assertEqual(frames, synth.samples(song.bars * song.beats * 60.0 / song.bpm))
                total += path.stat().st_size
        self.assertLess(total, 5 * 1024 * 1024)


if __name__ == "__main__":
    unittest.main()

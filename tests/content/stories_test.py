#!/usr/bin/env python3
"""The answers decide the endings: the shipped stories pass the check of tools/content/stories.py,
and copies whose answers cannot decide anything fail it with the member and the reason."""

import os
import plistlib
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
TOOL = os.path.join(ROOT, "tools", "content", "stories.py")
TABLES = os.path.join(ROOT, "Resources", "gameInfos")


def run(resources):
    return subprocess.run([sys.executable, TOOL, "endings", "--resources", resources],
                          capture_output=True, text=True, timeout=60)


def answers(story):
    for text_set in story.values():
        for entry in text_set.values():
            yield from entry.get("questions", {}).values()


class StoryEndingsTest(unittest.TestCase):
    def copy_with(self, member, change):
        """The shipped tables in a folder of their own, with every answer of one member changed."""
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        shutil.copytree(TABLES, os.path.join(tmp.name, "gameInfos"))
        path = os.path.join(tmp.name, "gameInfos", f"Story{member}.plist")
        with open(path, "rb") as f:
            story = plistlib.load(f)
        for q in answers(story):
            q["closeness"] = change(q["closeness"])
        with open(path, "wb") as f:
            plistlib.dump(story, f, sort_keys=False)
        return tmp.name

    def test_the_shipped_answers_lead_to_both_endings(self):
        done = run(os.path.join(ROOT, "Resources"))
        self.assertEqual(done.returncode, 0, done.stderr)
        for member in range(1, 6):
            self.assertIn(f"member {member}: favoured answers", done.stdout)

    def test_answers_that_cannot_decide_are_reported(self):
        cases = [
            # Nothing to gain: even the favoured answers stay far from the good ending.
            (3, lambda c: min(c, 1), "member 3: the favoured answers end at closeness"),
            # Everything pleases him: the worst answers still reach the good ending.
            (4, lambda c: 20, "member 4: the worst answers end at closeness 100 in 4_GOOD_ENDING"),
        ]
        for member, change, message in cases:
            with self.subTest(member=member):
                done = run(self.copy_with(member, change))
                self.assertEqual(done.returncode, 1)
                self.assertIn(message, done.stderr)


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""Runs `clubroom --check-content` on a copy of the content with one fault at a time (a removed
required key, a member of the wrong kind in a layout, a frame missing from its atlas, a gap in a
numbered collection, a dangling "nextKey") and checks that each is reported with its file and key
path, on top of whatever the unchanged copy reports.

usage: checker_mutations_test.py CLUBROOM RESOURCES GENERATED"""

import json
import os
import plistlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

CLUBROOM, RESOURCES, GENERATED = sys.argv[1:4] if len(sys.argv) >= 4 else (None, None, None)
SUMMARY = re.compile(r"^content: (ok|(\d+) problems?)$")


def edit_plist(path, change):
    with open(path, "rb") as f:
        value = plistlib.load(f)
    change(value)
    with open(path, "wb") as f:
        plistlib.dump(value, f)


def find_member(node, name):
    if node.get("member") == name:
        return node
    for child in node.get("children", []):
        found = find_member(child, name)
        if found is not None:
            return found
    return None


def remove_key(content, name, path, key):
    edit_plist(os.path.join(content, name), lambda v: path(v).pop(key))


def member_of_wrong_kind(content):
    path = os.path.join(content, "layouts", "HeaderLayer.json")
    with open(path, encoding="utf-8") as f:
        layout = json.load(f)
    label = find_member(layout["root"], "sceneTitleLabel")
    position = label.get("position", [0, 0])
    label.clear()
    label.update({"class": "Sprite", "member": "sceneTitleLabel", "position": position})
    with open(path, "w", encoding="utf-8") as f:
        json.dump(layout, f, ensure_ascii=False, indent=2)


def frame_missing_from_atlas(content):
    # The copy in the checked folder hides the generated atlas; its texture is still found there.
    name = os.path.join("atlases", "Training", "training2.plist")
    target = os.path.join(content, name)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    shutil.copy(os.path.join(GENERATED, name), target)
    edit_plist(target, lambda v: v["frames"].pop("training/training2_lv5.png"))


def dangling_next_key(content):
    def change(story):
        story["1_3"]["19"]["questions"]["2"]["nextKey"] = "1_3_nowhere"

    edit_plist(os.path.join(content, "gameInfos", "Story1.plist"), change)


# (what, mutation, expected "FILE: PATH: " prefix, a fragment of the message)
MUTATIONS = [
    ("a removed required key",
     lambda c: remove_key(c, "gameInfos/Item.plist", lambda v: v[3], "name"),
     "gameInfos/Item.plist: 3/name: ", "missing"),
    ("a member of the wrong kind in a layout", member_of_wrong_kind,
     "layouts/HeaderLayer.json: member/sceneTitleLabel: ", "is a Sprite; HeaderLayer needs a \"Label\""),
    ("a frame missing from its atlas", frame_missing_from_atlas,
     "gameInfos/Training.plist: 2/levels/5/imgPath: ",
     "frame \"training/training2_lv5.png\" is not in atlases/Training/training2.plist"),
    ("a gap in a numbered collection",
     lambda c: remove_key(c, "gameInfos/Tutorial.plist", lambda v: v, "6"),
     "gameInfos/Tutorial.plist: 6: ", "missing: the tutorial steps must run from 1 to 10"),
    ("a dangling nextKey", dangling_next_key,
     "gameInfos/Story1.plist: 1_3/19/questions/2/nextKey: ", "names the text set \"1_3_nowhere\""),
]


def run_checker(content):
    done = subprocess.run([CLUBROOM, "--check-content", content], capture_output=True, text=True, timeout=120)
    lines = done.stdout.splitlines()
    return done.returncode, lines


class CheckerMutationsTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="clubroom-checker-")

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def fresh_copy(self, name):
        content = os.path.join(self.work, name)
        shutil.copytree(RESOURCES, content)
        return content

    def assert_summary(self, code, lines):
        self.assertTrue(lines, "the checker printed nothing")
        summary = SUMMARY.match(lines[-1])
        self.assertIsNotNone(summary, "last line: " + lines[-1])
        problems = lines[:-1]
        if summary.group(1) == "ok":
            self.assertEqual((code, problems), (0, []))
        else:
            self.assertEqual(code, 1)
            self.assertEqual(int(summary.group(2)), len(problems))
            for line in problems:
                self.assertRegex(line, r"^[^:]+: [^:]+: .+", "not FILE: KEY/PATH: message")
        return problems

    def test_each_fault_is_reported_with_its_file_and_key_path(self):
        code, lines = run_checker(self.fresh_copy("baseline"))
        baseline = set(self.assert_summary(code, lines))
        for i, (what, mutate, where, message) in enumerate(MUTATIONS):
            with self.subTest(what):
                content = self.fresh_copy(f"m{i}")
                mutate(content)
                code, lines = run_checker(content)
                problems = self.assert_summary(code, lines)
                found = [l for l in problems if l.startswith(where) and message in l and l not in baseline]
                self.assertTrue(found, f"expected {where}…{message}\ngot:\n" + "\n".join(problems))

    def test_a_folder_that_is_no_content_is_refused(self):
        done = subprocess.run([CLUBROOM, "--check-content", os.path.join(self.work, "none")],
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 2)
        self.assertIn("is not a folder", done.stderr)


if __name__ == "__main__":
    if CLUBROOM is None:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1])

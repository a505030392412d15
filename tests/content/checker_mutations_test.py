#!/usr/bin/env python3
"""Runs `clubroom --check-content` on a copy of the content with one fault at a time (a removed
required key, a member of the wrong kind in a layout, a frame missing from its atlas, a gap in a
numbered collection, a dangling "nextKey", numbers out of their range, a presence key given a
value) and checks that each is reported with its file and key path, on top of whatever the
unchanged copy reports.

A sweep then removes, retypes and pushes to both extremes every value of sample entries of every
table and of one entry of each kind in a story, and checks that each such fault is reported,
unless the key is one the game does without (listed with the reason).

usage: checker_mutations_test.py CLUBROOM RESOURCES GENERATED"""

import concurrent.futures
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
        story["1_3"]["46"]["questions"]["2"]["nextKey"] = "1_3_nowhere"

    edit_plist(os.path.join(content, "gameInfos", "Story1.plist"), change)


def set_value(name, path, value):
    def change(root):
        parent = root
        for key in path[:-1]:
            parent = parent[key]
        parent[path[-1]] = value

    return lambda c: edit_plist(os.path.join(c, name), change)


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
     "gameInfos/Story1.plist: 1_3/46/questions/2/nextKey: ", "names the text set \"1_3_nowhere\""),
    ("a negative item price", set_value("gameInfos/Item.plist", [8, "price"], -100000),
     "gameInfos/Item.plist: 8/price: ", "is -100,000: expected 0 to"),
    ("a negative customer band", set_value("gameInfos/Training.plist", ["1", "customerMinY"], -300),
     "gameInfos/Training.plist: 1/customerMinY: ", "is -300: expected 0 to 780"),
    ("a huge customer band", set_value("gameInfos/Training.plist", ["2", "customerMaxY"], 2147483647),
     "gameInfos/Training.plist: 2/customerMaxY: ", "is 2,147,483,647: expected 0 to 780"),
    ("a tutorial step without its text",
     lambda c: remove_key(c, "gameInfos/Tutorial.plist", lambda v: v["6"], "text"),
     "gameInfos/Tutorial.plist: 6/text: ", "missing"),
    ("a chat without the posts its dates leave",
     lambda c: remove_key(c, "gameInfos/Talk.plist", lambda v: v["3"], "story"),
     "gameInfos/Talk.plist: 3/story: ", "missing"),
    ("hideUi given as a string", set_value("gameInfos/Story1.plist", ["TUTORIAL", "1", "hideUi"], "false"),
     "gameInfos/Story1.plist: TUTORIAL/1/hideUi: ", "only its presence is read"),
    ("a level that pays less than the one before", set_value("gameInfos/Training.plist", ["3", "levels", "4", "point"], 10),
     "gameInfos/Training.plist: 3/levels/4/point: ", "a level-up would lower the pay"),
    ("a date that offers no Yes",
     lambda c: remove_key(c, "gameInfos/CommonDialog.plist", lambda v: v["wantDate"]["enableBtn"], "btnYes"),
     "gameInfos/CommonDialog.plist: wantDate/enableBtn: ", "has no Yes button"),
    ("a fifth date that chooses no ending",
     lambda c: remove_key(c, "gameInfos/Story2.plist", lambda v: v["2_5"][str(len(v["2_5"]))], "endings"),
     "gameInfos/Character.plist: 2/endings/0/enableKey: ", "can never open"),
]

# The sweep: sample entries of each table, and for each story key the first entry that has it.
LOW, HIGH = -1000000, 1000000000


def sample_entries(load):
    places = load("gameInfos/Training.plist")
    items = load("gameInfos/Item.plist")
    present = next(i for i, item in enumerate(items) if item.get("itemType") == "present")
    entries = [("gameInfos/Training.plist", ["1"]), ("gameInfos/Training.plist", [str(len(places))]),
               ("gameInfos/Item.plist", [0]), ("gameInfos/Item.plist", [present]),
               ("gameInfos/Tutorial.plist", ["1"]), ("gameInfos/Tutorial.plist", ["2"]),
               ("gameInfos/Menu.plist", ["1"]), ("gameInfos/Menu.plist", ["7"]), ("gameInfos/Help.plist", ["1"]),
               ("gameInfos/CommonDialog.plist", ["wantDate"]), ("gameInfos/HouseAd.plist", ["1"]),
               ("gameInfos/Character.plist", ["1"]), ("gameInfos/Character.plist", ["needMoney"]),
               ("gameInfos/Character.plist", ["facialAxpression", "1"]), ("gameInfos/Talk.plist", ["1"])]
    seen = set()
    for set_key, texts in load("gameInfos/Story1.plist").items():
        for n, entry in texts.items():
            if set(entry) - seen:
                seen |= set(entry)
                entries.append(("gameInfos/Story1.plist", [set_key, n]))
    return entries


def faults_of(value, path, depth=3):
    """(path, what, new value or None to remove) for every value below `value`."""
    children = value.items() if isinstance(value, dict) else enumerate(value[:1])
    for key, v in list(children):
        p = path + [key]
        if isinstance(value, dict):
            yield p, "removed", None
        if isinstance(v, bool):
            yield p, "as text", "yes"
        elif isinstance(v, (int, float)):
            kind = type(v)
            yield p, "as text", "ten"
            yield p, "far below", kind(LOW)
            yield p, "far above", kind(HIGH)
        elif isinstance(v, str):
            yield p, "as a number", 42
        else:
            yield p, "as text", "text"
            if depth > 0:
                yield from faults_of(v, p, depth - 1)


# Faults the game takes in its stride: (file, key path pattern, fault, why). Everything else the
# sweep makes must be reported.
TOLERATED = [
    ("Item.plist", r"\d+/se", "removed", "an item without an effect plays none"),
    ("Item.plist", r"\d+/stock", "as a number", "a whole number is a restock wait"),
    ("Tutorial.plist", r"\d+/arrow", "removed", "a step may show no arrow"),
    ("Menu.plist", r"\d+/enableCheckKey", "removed|as a number", "any value locks; without it the button is open"),
    ("HouseAd.plist", r"1/(texts/\d+|imgTrainingCharaFilenames(/\d+)?)", "removed",
     "the member falls back to \"text\" and \"imgTrainingCharaFilename\""),
    ("Tutorial.plist", r"\d+/boxTop", "removed", "the message box stays at the top of the screen"),
    ("Training.plist", r"\d+/imgCustomerPaths(/\d+)?", "removed",
     "fewer customer looks; without the list every customer is \"imgCustomerPath\""),
    ("Character.plist", r"\d+/needMoney/\d+", "as a number", "a price in place of \"auto\""),
    ("Character.plist", r"needMoney/\d+/\d+", "removed", "a play count without a price pays \"over\""),
    ("Character.plist", r"facialAxpression/\d+/\w+/\d+", "removed", "an expression may have fewer layers"),
    ("Character.plist", r"\d+/endings/\d+/title", "removed", "the fifth date's card then names no ending"),
    ("Talk.plist", r"\d+/default/\d+", "removed", "the last reply may go; the rest stay numbered"),
    ("Talk.plist", r"\d+/default/\d+", "as text", "a reply may be its text alone"),
    ("Talk.plist", r"\d+/default/\d+/afterStory", "removed", "a reply that waits for no date comes at any time"),
    ("Story1.plist",
     r"[^/]+/\d+/(hideUi|showUi|hideHeader|showHeader|pathBg|bgm|startSe|endSe|startSeStop|endSeStop|"
     r"startEffectActions|endEffectActions|startAction|endAction|showCharacters|questions)", "removed",
     "stage directions and questions are optional"),
    ("Story1.plist", r".*/showCharacters/(\d+|positionMaintenance)", "removed", "fewer members on stage"),
    ("Story1.plist", r".*/showCharacters/\d+/(startAction|endAction)(/\w+)?", "removed",
     "a member's actions are optional"),
    ("Story1.plist", r"[^/]+/\d+/nextTextKey", "removed", "a set that does not rejoin ends the date there"),
    ("Story1.plist", r".*/fadeLayer/color", "removed", "a fade is white without a colour"),
    ("Story1.plist", r".*/questions/\d+", "removed", "a question may offer fewer answers"),
]


def tolerated(name, path, what):
    text = "/".join(map(str, path))
    return any(name.endswith(f) and re.fullmatch(p, text) and re.fullmatch(w, what) for f, p, w, _ in TOLERATED)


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

    def test_every_fault_the_sweep_makes_is_reported_unless_the_game_does_without(self):
        def load(name):
            with open(os.path.join(RESOURCES, name), "rb") as f:
                return plistlib.load(f)

        code, lines = run_checker(self.fresh_copy("baseline"))
        baseline = set(self.assert_summary(code, lines))
        faults = [(name, path, what, value)
                  for name, entry in sample_entries(load)
                  for path, what, value in faults_of(self._at(load(name), entry), entry)
                  if not tolerated(name, path, what)]
        # A sanitizer build checks a share of them (every Nth), which is as good for memory errors.
        every = int(os.environ.get("CHECKER_SWEEP_EVERY", "1"))
        faults = faults[::every]

        def check(numbered):
            i, (name, path, what, value) = numbered
            content = self.fresh_copy(f"s{i}")

            def change(root):
                parent = self._at(root, path[:-1])
                if value is None:
                    del parent[path[-1]]
                else:
                    parent[path[-1]] = value

            edit_plist(os.path.join(content, name), change)
            code, lines = run_checker(content)
            shutil.rmtree(content, ignore_errors=True)
            return name, path, what, [l for l in lines[:-1] if l not in baseline]

        with concurrent.futures.ThreadPoolExecutor(max_workers=6) as pool:
            results = list(pool.map(check, enumerate(faults)))
        self.assertGreater(len(results), 500 // every)
        passed = [f"{name}: {'/'.join(map(str, path))} {what}" for name, path, what, new in results if not new]
        self.assertEqual(passed, [], f"{len(passed)} of {len(results)} faults passed as content: ok")

    @staticmethod
    def _at(root, path):
        for key in path:
            root = root[key]
        return root

    def test_a_folder_that_is_no_content_is_refused(self):
        done = subprocess.run([CLUBROOM, "--check-content", os.path.join(self.work, "none")],
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 2)
        self.assertIn("is not a folder", done.stderr)


if __name__ == "__main__":
    if CLUBROOM is None:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1])

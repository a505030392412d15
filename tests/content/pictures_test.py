#!/usr/bin/env python3
"""Checks that the picture build names what it cannot draw or read, with the table and key that
asked for it, instead of failing somewhere inside the drawing code."""

import os
import plistlib
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
BUILD = os.path.join(ROOT, "tools", "content", "pictures", "build.py")
TABLES = os.path.join(ROOT, "Resources", "gameInfos")


class BadTablesTest(unittest.TestCase):
    def fresh(self):
        """A copy of the real tables in a folder of its own, removed after the test."""
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        shutil.copytree(TABLES, os.path.join(tmp.name, "Resources", "gameInfos"))
        return tmp.name

    @staticmethod
    def edit(folder, table, change):
        path = os.path.join(folder, "Resources", "gameInfos", table)
        with open(path, "rb") as f:
            data = plistlib.load(f)
        change(data)
        with open(path, "wb") as f:
            plistlib.dump(data, f)

    @staticmethod
    def build(folder):
        # --only keeps the run to the checks: nothing is drawn unless the tables pass them.
        return subprocess.run([sys.executable, BUILD, "--resources", os.path.join(folder, "Resources"),
                               "--out", os.path.join(folder, "out"), "--jobs", "1", "--only", "nothing"],
                              capture_output=True, text=True)

    def test_problems_are_reported_with_where_they_come_from(self):
        def unknown_background(d):
            d["1_1"]["1"]["pathBg"] = "bg/moon_base.png"

        def item_without_picture(d):
            del d[0]["imgPath"]

        def unknown_expression(d):
            d["facialAxpression"]["2"]["smirk"] = {"1": {"type": "LOCAL", "path": "chara/chara2_face_smirk.png"}}

        def level_without_picture(d):
            d["4"]["levels"]["7"] = {"imgPath": "training/training4_lv7.png", "name": "x", "levelUpExp": 0, "point": 1}

        cases = [
            ("Story1.plist", unknown_background, ["bg/moon_base.png", "Story1.plist/1_1/1/pathBg"]),
            ("Item.plist", item_without_picture, ["Item.plist/0/imgPath", "expected str"]),
            ("Character.plist", unknown_expression, ["chara/chara2_face_smirk.png", "facialAxpression/2/smirk"]),
            ("Training.plist", level_without_picture, ["training/training4_lv7.png", "Training.plist/4/levels/7"]),
        ]
        for table, change, words in cases:
            with self.subTest(table):
                folder = self.fresh()
                self.edit(folder, table, change)
                done = self.build(folder)
                self.assertEqual(done.returncode, 1, done.stdout)
                for w in words:
                    self.assertIn(w, done.stderr)
                self.assertNotIn("Traceback", done.stderr)

    def test_unchanged_tables_pass_the_checks(self):
        done = self.build(self.fresh())
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_a_broken_table_names_its_file(self):
        folder = self.fresh()
        with open(os.path.join(folder, "Resources", "gameInfos", "Menu.plist"), "w") as f:
            f.write("<plist><dict><key>1</key>")
        done = self.build(folder)
        self.assertEqual(done.returncode, 1)
        self.assertIn("Menu.plist", done.stderr)
        self.assertIn("not a readable property list", done.stderr)


if __name__ == "__main__":
    unittest.main()

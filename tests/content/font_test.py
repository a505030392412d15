#!/usr/bin/python3
"""The bitmap font tools: the character collector, the TrueType character map, the generator on a
small source tree, the checker on broken fonts, and the font the build made."""

import contextlib
import io
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
HERE = Path(__file__).resolve().parent
REPO = HERE.parent.parent
sys.path.insert(0, str(REPO / "tools" / "content" / "font"))

import check_font  # noqa: E402
import collect_chars  # noqa: E402
import make_font  # noqa: E402
import ttc_cmap  # noqa: E402
from PIL import Image  # noqa: E402

TTF = make_font.DEFAULT_TTF
PLIST = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>键</key><array><string>{}</string><integer>3</integer></array></dict></plist>
"""


def make_tree(root, plist_text="甲乙", layout='{"children": [{"text": "丙"}]}', cpp='auto s = "丁"; // 戊'):
    root = Path(root)
    (root / "Resources" / "gameInfos").mkdir(parents=True)
    (root / "Resources" / "layouts").mkdir()
    (root / "Classes" / "Scene").mkdir(parents=True)
    (root / "Resources" / "gameInfos" / "T.plist").write_text(PLIST.format(plist_text), encoding="utf-8")
    (root / "Resources" / "layouts" / "V.json").write_text(layout, encoding="utf-8")
    (root / "Classes" / "Scene" / "S.cpp").write_text(cpp, encoding="utf-8")
    return root


class CppLiteralTest(unittest.TestCase):
    CASES = [
        ("plain and escaped", r'f("你好\n", "a\"b");', ["你好\n", 'a"b']),
        ("comments are not texts", '// "行注释"\n/* "块" */ x = "留";', ["留"]),
        ("a line comment continued by a backslash", '// a \\\n "续" \n y = "真";', ["真"]),
        ("prefixes", 'u8"甲" L"乙" u"丙" U"丁"', ["甲", "乙", "丙", "丁"]),
        ("raw string with quotes and a delimiter", 'R"x(说"了")x" R"(二)"', ['说"了"', "二"]),
        ("character literals", "c = '\"'; d = U'字';", ['"', "字"]),
        ("digit separators are not quotes", 'n = 1\'000\'000; s = "钱";', ["钱"]),
        ("universal and byte escapes", r'"\u4E2D\U00006587" "\xE6\x97\xA5"', ["中文", "日"]),
        ("octal escape", r'"\101\102"', ["AB"]),
        ("bytes that are not UTF-8 become U+FFFD", r'"\xFF好"', ["\ufffd好"]),
        ("an unterminated literal ends at the line", 'x = "半\ny = "全";', ["半", "全"]),
        ("an unterminated raw string ends the scan", 'R"(开', []),
    ]

    def test_cases(self):
        for name, src, expected in self.CASES:
            with self.subTest(name):
                self.assertEqual(collect_chars.strings_in_cpp(src), expected)


class CollectTest(unittest.TestCase):
    def test_every_source_kind_and_the_fixed_set(self):
        with tempfile.TemporaryDirectory() as tmp:
            chars = collect_chars.collect(make_tree(tmp, cpp='auto s = "丁\\t\\xFF"; // 戊\n'))
        for ch, where in [("甲", "Resources/gameInfos/T.plist"), ("键", "Resources/gameInfos/T.plist"),
                          ("丙", "Resources/layouts/V.json"), ("丁", "Classes/Scene/S.cpp")]:
            self.assertEqual(chars.get(ch), where, ch)
        self.assertNotIn("戊", chars)  # only in a comment
        self.assertNotIn("\t", chars)
        self.assertNotIn("\ufffd", chars)
        for ch in "A~ 。，「」…！":
            self.assertIn(ch, chars)
        self.assertEqual(list(chars), sorted(chars, key=ord))

    def test_unreadable_sources_name_the_file(self):
        cases = [
            ("damaged plist", {"plist_text": "<oops"}, "Resources/gameInfos/T.plist: not a readable property list"),
            ("damaged layout", {"layout": '{"a": '}, "Resources/layouts/V.json: not readable JSON: line 1"),
        ]
        for name, kwargs, message in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                root = make_tree(tmp, **kwargs)
                with self.assertRaises(collect_chars.CollectError) as e:
                    collect_chars.collect(root)
                self.assertIn(message, str(e.exception))


class CmapTest(unittest.TestCase):
    def test_the_cjk_font_maps_what_it_draws(self):
        mapped = ttc_cmap.mapped_code_points(TTF)
        for ch in "国。A ～":
            self.assertIn(ord(ch), mapped, ch)
        self.assertNotIn(0x1F600, mapped)  # an emoji: the rasteriser would draw an empty box

    def test_files_that_are_not_fonts(self):
        with tempfile.TemporaryDirectory() as tmp:
            junk = Path(tmp) / "junk.ttf"
            junk.write_bytes(b"\x00\x01\x00\x00\x00")
            cases = [(junk, 0, "junk.ttf"), (Path(tmp) / "none.ttf", 0, "cannot be read"), (TTF, 9, "9")]
            for path, index, message in cases:
                with self.subTest(str(path)):
                    with self.assertRaises(ttc_cmap.FontFileError) as e:
                        ttc_cmap.mapped_code_points(path, index)
                    self.assertIn(message, str(e.exception))


def run_generator(root, out, state):
    err = io.StringIO()
    with contextlib.redirect_stderr(err), contextlib.redirect_stdout(io.StringIO()) as out_text:
        rc = make_font.main(["--root", str(root), "--out-dir", str(out), "--state-dir", str(state)])
    return rc, out_text.getvalue(), err.getvalue()


class GeneratorTest(unittest.TestCase):
    def test_small_tree(self):
        with tempfile.TemporaryDirectory() as tmp:
            root = make_tree(Path(tmp) / "repo", cpp='auto s = "丁😀";')
            out, state = Path(tmp) / "fonts", Path(tmp) / "state"
            rc, _, err = run_generator(root, out, state)
            self.assertEqual(rc, 0, err)
            self.assertIn("U+1F600", err)
            self.assertIn("Classes/Scene/S.cpp", err)

            fnt = out / "main.fnt"
            self.assertEqual(check_font.check(fnt, "甲乙丙丁键A。"), [])
            info, common, pages, chars = check_font.parse_fnt(fnt)
            self.assertNotIn(0x1F600, chars)
            self.assertEqual(info["face"], "WenQuanYi Zen Hei")
            self.assertEqual(len(pages), 1)
            self.assertLessEqual(common["scaleH"], 2048)
            # Letters that stand on the baseline end exactly there; descenders go below it.
            for ch in "AHx":
                c = chars[ord(ch)]
                self.assertEqual(c["yoffset"] + c["height"], common["base"], ch)
            self.assertGreater(chars[ord("g")]["yoffset"] + chars[ord("g")]["height"], common["base"])
            self.assertEqual(chars[32]["width"], 0)
            self.assertGreater(chars[32]["xadvance"], 0)
            self.assertEqual(chars[ord("丁")]["xadvance"], 60)

            # Unchanged characters: nothing is rendered again.
            stamp = fnt.stat().st_mtime_ns
            rc, text, _ = run_generator(root, out, state)
            self.assertEqual((rc, fnt.stat().st_mtime_ns), (0, stamp))
            self.assertIn("up to date", text)
            # A new character in the code: the font follows.
            (root / "Classes" / "Scene" / "S.cpp").write_text('auto s = "丁己";', encoding="utf-8")
            rc, _, _ = run_generator(root, out, state)
            self.assertEqual(rc, 0)
            self.assertIn(ord("己"), check_font.parse_fnt(fnt)[3])

    def test_a_damaged_source_fails_with_its_name(self):
        with tempfile.TemporaryDirectory() as tmp:
            root = make_tree(Path(tmp) / "repo", layout="{")
            rc, _, err = run_generator(root, Path(tmp) / "fonts", Path(tmp) / "state")
            self.assertEqual(rc, 1)
            self.assertIn("V.json", err)


class CheckerTest(unittest.TestCase):
    """The checker must find each fault, or its verdict on the real font means nothing."""

    def write_font(self, folder, chars, colour=(255, 255, 255)):
        page = Image.new("RGBA", (64, 64), colour + (0,))
        for c in chars:
            x, y, w, h = c
            page.paste(Image.new("RGBA", (w, h), colour + (255,)), (x, y))
        page.save(Path(folder) / "f_0.png")
        lines = ['info face="t" size=10 spacing=2,2', "common lineHeight=12 base=10 scaleW=64 scaleH=64 pages=1",
                 'page id=0 file="f_0.png"']
        for i, (x, y, w, h) in enumerate(chars):
            lines.append(f"char id={65 + i} x={x} y={y} width={w} height={h} xoffset=0 yoffset=0 "
                         f"xadvance={w} page=0 chnl=15")
        (Path(folder) / "f.fnt").write_text("\n".join(lines) + "\n")
        return Path(folder) / "f.fnt"

    def test_faults(self):
        cases = [
            ("sound", [(0, 0, 10, 10), (12, 0, 10, 10)], (255, 255, 255), "", None),
            ("overlap", [(0, 0, 10, 10), (5, 5, 10, 10)], (255, 255, 255), "", "overlaps"),
            ("closer than the spacing", [(0, 0, 10, 10), (11, 0, 10, 10)], (255, 255, 255), "", "overlaps"),
            ("outside the page", [(60, 0, 10, 10)], (255, 255, 255), "", "outside"),
            ("coloured texels", [(0, 0, 10, 10)], (0, 0, 0), "", "coloured"),
            ("a required character missing", [(0, 0, 10, 10)], (255, 255, 255), "AZ", "missing: Z"),
        ]
        for name, chars, colour, required, fault in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                problems = check_font.check(self.write_font(tmp, chars, colour), required)
                if fault is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertTrue(any(fault in p for p in problems), problems)


class BuiltFontTest(unittest.TestCase):
    """The font the build made covers what the repository's texts use and passes the checker."""

    def test_built_font(self):
        generated = os.environ.get("CLUBROOM_GENERATED_RESOURCES")
        if not generated:
            self.fail("CLUBROOM_GENERATED_RESOURCES is not set (run through ctest)")
        fnt = Path(generated) / "fonts" / "main.fnt"
        self.assertTrue(fnt.exists(), f"{fnt} is missing: build the content target first")
        mapped = ttc_cmap.mapped_code_points(TTF)
        used = "".join(ch for ch in collect_chars.collect(REPO) if ord(ch) in mapped)
        self.assertEqual(check_font.check(fnt, used), [])
        _, common, pages, _ = check_font.parse_fnt(fnt)
        self.assertLessEqual(max(common["scaleW"], common["scaleH"]), 2048)
        self.assertEqual(common["pages"], len(pages))

    def test_checker_command_line(self):
        generated = os.environ.get("CLUBROOM_GENERATED_RESOURCES", "")
        fnt = Path(generated) / "fonts" / "main.fnt"
        if not fnt.exists():
            self.fail(f"{fnt} is missing: build the content target first")
        with tempfile.TemporaryDirectory() as tmp:
            sample = Path(tmp) / "s.png"
            r = subprocess.run([sys.executable, "-B", str(REPO / "tools/content/font/check_font.py"), str(fnt),
                                "--sample", "经理！\\n1,000", "--sample-out", str(sample)],
                               capture_output=True, text=True)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertIn("OK", r.stdout)
            # Black ink on white: the sample has dark pixels where the glyphs are.
            self.assertLess(Image.open(sample).convert("L").getextrema()[0], 40)


if __name__ == "__main__":
    unittest.main()

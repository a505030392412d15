#!/usr/bin/env python3
"""The page's system font: WenQuanYi Zen Hei cut down to the characters the game can show.

Kept: every character of the content and the code (the collector the bitmap font uses), the
6,763 characters of GB 2312 (what players type in nearly all Simplified Chinese), ASCII, and
the CJK and full-width punctuation. A character outside that set shows the font's missing glyph.
"""
import argparse
import os
import subprocess
import sys
import tempfile


def gb2312():
    out = set()
    for hi in range(0xA1, 0xF8):
        for lo in range(0xA1, 0xFF):
            try:
                out.add(bytes([hi, lo]).decode("gb2312"))
            except UnicodeDecodeError:
                pass
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--ttc", required=True)
    ap.add_argument("--chars", required=True, help="the content's characters (UTF-8 text)")
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    chars = gb2312()
    chars.update(chr(c) for c in range(0x20, 0x7F))
    chars.update(chr(c) for c in range(0x3000, 0x3040))
    chars.update(chr(c) for c in range(0xFF01, 0xFF5F))
    chars.update(open(args.chars, encoding="utf-8").read())
    chars.discard("\n")
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False) as f:
        f.write("".join(sorted(chars)))
        text_file = f.name
    try:
        subprocess.run([sys.executable, "-m", "fontTools.subset", args.ttc, "--font-number=0",
                        "--text-file=" + text_file, "--output-file=" + args.out, "--layout-features=*"],
                       check=True, stderr=subprocess.DEVNULL)
    finally:
        os.unlink(text_file)


if __name__ == "__main__":
    sys.exit(main())

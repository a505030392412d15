#!/usr/bin/python3
"""Collects every character the game can draw with its bitmap font.

Texts reach the font from three places: the property-list tables under Resources/, the JSON
layouts under Resources/layouts/, and string literals in the game's C++ code. Missing one of them
leaves a gap in a label, so the font is made from all of them, plus a fixed set (printable ASCII,
common CJK punctuation) that authors may type at any time without regenerating by hand.
"""

import argparse
import json
import plistlib
import sys
from pathlib import Path

# The patterns the build also globs for its dependencies (content/font.cmake); keep both alike.
SOURCE_PATTERNS = [
    ("Resources", "**/*.plist"),
    ("Resources/layouts", "*.json"),
    ("Classes", "**/*.cpp"),
    ("Classes", "**/*.h"),
    ("app", "**/*.cpp"),
]

# Always in the font: what a text author reaches for without thinking of the font.
ALWAYS = (
    "".join(chr(c) for c in range(0x20, 0x7F))
    + "\u3000、。〃々〆〇〈〉《》「」『』【】〒〓〔〕〖〗〜〝〞"
    + "！＂＃＄％＆＇（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠"
    + "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［＼］＾＿｀"
    + "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝～￥"
    + "·‐–—―‖‘’“”…‥′″※←↑→↓○●◎◇◆□■△▲▽▼☆★♪♡♥×÷±°"
)


class CollectError(Exception):
    """A source file the collector cannot read; the message names the file and the reason."""


def drawable(ch):
    """Whether a character gets a glyph: controls, surrogates and byte-order marks never do."""
    c = ord(ch)
    if c < 0x20 or 0x7F <= c <= 0x9F:
        return False
    if 0xD800 <= c <= 0xDFFF or c in (0xFEFF, 0xFFFD, 0xFFFE, 0xFFFF):
        return False
    return True


def _strings_in(value, out):
    if isinstance(value, str):
        out.append(value)
    elif isinstance(value, dict):
        for k, v in value.items():
            _strings_in(k, out)
            _strings_in(v, out)
    elif isinstance(value, (list, tuple)):
        for v in value:
            _strings_in(v, out)


def strings_in_plist(data, name):
    try:
        root = plistlib.loads(data)
    except Exception as e:  # plistlib raises several kinds for damaged input
        raise CollectError(f"{name}: not a readable property list: {e}") from None
    out = []
    _strings_in(root, out)
    return out


def strings_in_json(data, name):
    try:
        root = json.loads(data.decode("utf-8"))
    except UnicodeDecodeError as e:
        raise CollectError(f"{name}: not UTF-8 text: {e}") from None
    except json.JSONDecodeError as e:
        raise CollectError(f"{name}: not readable JSON: line {e.lineno} column {e.colno}: {e.msg}") from None
    out = []
    _strings_in(root, out)
    return out


_SIMPLE_ESCAPES = {
    "n": 0x0A, "t": 0x09, "r": 0x0D, "a": 0x07, "b": 0x08, "f": 0x0C, "v": 0x0B,
    "\\": 0x5C, "'": 0x27, '"': 0x22, "?": 0x3F, "0": 0x00,
}


def _decode_body(body):
    """The characters of a literal's body with its escapes applied.

    Narrow literals may spell UTF-8 bytes with \\x escapes, so the body is assembled as bytes
    and decoded once; anything that is not UTF-8 after that is dropped, not guessed at."""
    out = bytearray()
    i, n = 0, len(body)
    while i < n:
        ch = body[i]
        if ch != "\\" or i + 1 >= n:
            out += ch.encode("utf-8")
            i += 1
            continue
        e = body[i + 1]
        if e == "x":
            j = i + 2
            while j < n and body[j] in "0123456789abcdefABCDEF":
                j += 1
            if j > i + 2:
                out.append(int(body[i + 2:j], 16) & 0xFF)
            i = j
        elif e in "uU":
            width = 4 if e == "u" else 8
            digits = body[i + 2:i + 2 + width]
            try:
                out += chr(int(digits, 16)).encode("utf-8", "replace")
            except ValueError:
                pass
            i += 2 + width
        elif e in "01234567":
            j = i + 1
            while j < n and j < i + 4 and body[j] in "01234567":
                j += 1
            out.append(int(body[i + 1:j], 8) & 0xFF)
            i = j
        elif e == "\n":  # a line continuation inside a literal
            i += 2
        else:
            code = _SIMPLE_ESCAPES.get(e)
            if code is not None:
                out.append(code)
            i += 2
    return out.decode("utf-8", "replace")


def strings_in_cpp(text):
    """The decoded string and character literals of C++ source; comments are skipped."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "/" and text.startswith("//", i):
            j = i
            while True:  # a backslash at the end of a line comment continues it
                nl = text.find("\n", j)
                if nl < 0:
                    i = n
                    break
                if text[nl - 1] == "\\" or text[nl - 2:nl] == "\\\r":
                    j = nl + 1
                    continue
                i = nl + 1
                break
            continue
        if c == "/" and text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
            continue
        if c in "\"'":
            # A prefix (u8, u, U, L) and the R of a raw string sit right before the quote.
            j = i - 1
            while j >= 0 and (text[j].isalnum() or text[j] == "_"):
                j -= 1
            prefix = text[j + 1:i]
            if c == '"' and prefix.endswith("R") and prefix in ("R", "u8R", "uR", "UR", "LR"):
                open_paren = text.find("(", i + 1)
                if open_paren < 0:
                    break
                delim = text[i + 1:open_paren]
                close = text.find(")" + delim + '"', open_paren + 1)
                if close < 0:
                    break
                out.append(text[open_paren + 1:close])
                i = close + len(delim) + 2
                continue
            if c == "'" and prefix and (prefix[-1].isdigit() or prefix.startswith("0")):
                i += 1  # a digit separator (1'000'000), not a character literal
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(_decode_body(text[i + 1:min(j, n)]))
            i = j + 1
            continue
        i += 1
    return out


def source_files(root):
    root = Path(root)
    files = set()
    for folder, pattern in SOURCE_PATTERNS:
        base = root / folder
        if base.is_dir():
            files.update(p for p in base.glob(pattern) if p.is_file())
    return sorted(files)


def strings_in_file(path, root=None):
    name = str(path.relative_to(root)) if root else str(path)
    try:
        data = path.read_bytes()
    except OSError as e:
        raise CollectError(f"{name}: cannot be read: {e.strerror}") from None
    if path.suffix == ".plist":
        return strings_in_plist(data, name)
    if path.suffix == ".json":
        return strings_in_json(data, name)
    return strings_in_cpp(data.decode("utf-8", "replace"))


def collect(root):
    """Every drawable character of the sources and the fixed set, with the first file using each
    character (for messages about characters the TrueType font lacks)."""
    root = Path(root)
    first_use = {}
    for ch in ALWAYS:
        first_use.setdefault(ch, "(always included)")
    for path in source_files(root):
        rel = str(path.relative_to(root))
        for s in strings_in_file(path, root):
            for ch in s:
                if drawable(ch):
                    first_use.setdefault(ch, rel)
    return dict(sorted(first_use.items(), key=lambda kv: ord(kv[0])))


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", required=True, help="the repository folder")
    ap.add_argument("--out", help="write the characters here (UTF-8, one line); default: print them")
    args = ap.parse_args(argv)
    try:
        chars = collect(args.root)
    except CollectError as e:
        print(f"collect_chars: {e}", file=sys.stderr)
        return 1
    text = "".join(chars)
    if args.out:
        Path(args.out).write_text(text + "\n", encoding="utf-8")
    else:
        print(text)
    print(f"collect_chars: {len(chars)} characters", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())

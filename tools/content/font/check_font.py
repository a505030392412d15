#!/usr/bin/python3
"""Checks a generated AngelCode text font and can draw a sample line with it.

It reads the .fnt on its own, not through the generator, so a fault in either one shows:
every picture must lie inside its page, no two pictures may come closer than the font's
spacing, every page must be white with coverage in alpha, and (given a character list)
every character must be there.
"""

import argparse
import shlex
import sys
from pathlib import Path

import numpy as np
from PIL import Image


class FontCheckError(Exception):
    pass


def parse_fnt(path):
    """The font's header fields, page files and glyphs; a FontCheckError names the bad line."""
    info, common, pages, chars = {}, {}, {}, {}
    text = Path(path).read_text(encoding="utf-8")
    for lineno, line in enumerate(text.splitlines(), 1):
        try:
            parts = shlex.split(line)
        except ValueError as e:
            raise FontCheckError(f"{path}:{lineno}: {e}") from None
        if not parts:
            continue
        tag, fields = parts[0], {}
        for p in parts[1:]:
            if "=" not in p:
                raise FontCheckError(f"{path}:{lineno}: {tag}: expected key=value, got {p!r}")
            k, v = p.split("=", 1)
            fields[k] = v
        try:
            if tag == "info":
                info = fields
            elif tag == "common":
                common = {k: int(v) for k, v in fields.items()}
            elif tag == "page":
                pages[int(fields["id"])] = fields["file"]
            elif tag == "char":
                c = {k: int(v) for k, v in fields.items()}
                if c["id"] in chars:
                    raise FontCheckError(f"{path}:{lineno}: character {c['id']} is given twice")
                chars[c["id"]] = c
        except (KeyError, ValueError) as e:
            raise FontCheckError(f"{path}:{lineno}: {tag}: bad or missing field {e}") from None
    for key in ("lineHeight", "base", "scaleW", "scaleH", "pages"):
        if key not in common:
            raise FontCheckError(f"{path}: the common line lacks {key}")
    if sorted(pages) != list(range(common["pages"])):
        raise FontCheckError(f"{path}: pages {sorted(pages)} do not match pages={common['pages']}")
    return info, common, pages, chars


def check(fnt_path, required_chars=""):
    """Every problem found, as text; an empty list means the font is sound."""
    fnt_path = Path(fnt_path)
    problems = []
    info, common, pages, chars = parse_fnt(fnt_path)
    sw, sh = common["scaleW"], common["scaleH"]
    spacing = [int(v) for v in info.get("spacing", "0,0").split(",")]
    images = {}
    for pid, file in pages.items():
        p = fnt_path.parent / file
        if not p.exists():
            problems.append(f"page {pid}: {file} is missing")
            continue
        img = Image.open(p)
        if img.size != (sw, sh):
            problems.append(f"page {pid}: {file} is {img.size[0]}x{img.size[1]}, the font says {sw}x{sh}")
        if img.mode != "RGBA":
            problems.append(f"page {pid}: {file} is {img.mode}, not RGBA")
            continue
        a = np.asarray(img)
        if (a[..., :3][a[..., 3] > 0] != 255).any():
            problems.append(f"page {pid}: {file} has coloured texels; a tinted label would show them")
        images[pid] = a

    # Each picture, grown by half the spacing on every side, must own its texels alone.
    grow_x, grow_y = spacing[0] // 2, spacing[1] // 2
    owner = {pid: np.full((sh, sw), -1, dtype=np.int32) for pid in pages}
    for cid, c in sorted(chars.items()):
        x, y, w, h, page = c["x"], c["y"], c["width"], c["height"], c.get("page", 0)
        if page not in pages:
            problems.append(f"char {cid}: page {page} does not exist")
            continue
        if x < 0 or y < 0 or x + w > sw or y + h > sh:
            problems.append(f"char {cid}: {x},{y} {w}x{h} lies outside the {sw}x{sh} page")
            continue
        if w == 0 or h == 0:
            continue
        if page in images and images[page][y:y + h, x:x + w, 3].max() == 0:
            problems.append(f"char {cid}: its picture on page {page} is empty")
        region = owner[page][max(0, y - grow_y):y + h + grow_y, max(0, x - grow_x):x + w + grow_x]
        taken = region[region >= 0]
        if taken.size:
            problems.append(f"char {cid}: overlaps char {int(taken[0])} on page {page} "
                            f"(or comes closer than the spacing {spacing[0]},{spacing[1]})")
        region[...] = cid

    have = set(chars)
    lacking = [ch for ch in required_chars if ord(ch) not in have]
    if lacking:
        problems.append(f"{len(lacking)} required characters are missing: {''.join(lacking[:40])}")
    return problems


def render_sample(fnt_path, text, out_png, scale=1.0):
    """Draws the text in black on white as a label would, with the baselines in red."""
    fnt_path = Path(fnt_path)
    _, common, pages, chars = parse_fnt(fnt_path)
    page_imgs = {pid: Image.open(fnt_path.parent / f).convert("RGBA") for pid, f in pages.items()}
    lines = text.split("\n")
    lh, base = common["lineHeight"], common["base"]
    width = max(sum(chars.get(ord(ch), {"xadvance": 0})["xadvance"] for ch in line) for line in lines) + 40
    canvas = Image.new("RGBA", (width, lh * len(lines) + 40), (255, 255, 255, 255))
    black = Image.new("RGBA", canvas.size, (0, 0, 0, 255))
    for i, line in enumerate(lines):
        top = 20 + i * lh
        for x in range(canvas.size[0]):
            canvas.putpixel((x, top + base), (255, 160, 160, 255))
        pen = 20
        for ch in line:
            c = chars.get(ord(ch))
            if c is None:
                continue
            if c["width"] and c["height"]:
                pic = page_imgs[c.get("page", 0)].crop((c["x"], c["y"], c["x"] + c["width"], c["y"] + c["height"]))
                pos = (pen + c["xoffset"], top + c["yoffset"])
                canvas.paste(black.crop((0, 0) + pic.size), pos, pic.getchannel("A"))
            pen += c["xadvance"]
    if scale != 1.0:
        canvas = canvas.resize((max(1, round(canvas.size[0] * scale)), max(1, round(canvas.size[1] * scale))),
                               Image.BILINEAR)
    canvas.convert("RGB").save(out_png)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("fnt")
    ap.add_argument("--chars", help="a UTF-8 file of characters the font must have")
    ap.add_argument("--sample", help="text to draw (\\n breaks lines)")
    ap.add_argument("--sample-out", default="font_sample.png")
    ap.add_argument("--scale", type=float, default=1.0, help="shrink the sample as a label scale would")
    args = ap.parse_args(argv)
    required = Path(args.chars).read_text(encoding="utf-8").rstrip("\n") if args.chars else ""
    try:
        problems = check(args.fnt, required)
    except (FontCheckError, OSError) as e:
        print(f"check_font: {e}", file=sys.stderr)
        return 1
    for p in problems:
        print(f"check_font: {p}", file=sys.stderr)
    _, common, pages, chars = parse_fnt(args.fnt)
    print(f"check_font: {len(chars)} glyphs, {len(pages)} page(s) of {common['scaleW']}x{common['scaleH']}, "
          f"line height {common['lineHeight']}, base {common['base']}: "
          f"{'OK' if not problems else f'{len(problems)} problem(s)'}")
    if args.sample:
        render_sample(args.fnt, args.sample.replace("\\n", "\n"), args.sample_out, args.scale)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

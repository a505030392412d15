#!/usr/bin/python3
"""Renders the game's bitmap font "fonts/main.fnt" from a CJK TrueType font.

Labels are drawn at scales of about 0.36 to 0.64 in a 640-wide design space that phones show at
about 1.7 pixels a unit, so a 60-pixel em lands close to one texel per screen pixel: big enough
to stay sharp, small enough that the game's characters fit on a few pages.

The pages hold white glyphs whose coverage is the alpha, so a label can be tinted any colour.
Rendering is skipped when the characters, the TrueType font and these tools are unchanged, so
an edit to code or content that brings no new character costs almost nothing.
"""

import argparse
import hashlib
import sys
import time
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

sys.dont_write_bytecode = True  # the tools run from the source tree, which keeps no build output
sys.path.insert(0, str(Path(__file__).resolve().parent))
import collect_chars  # noqa: E402
import ttc_cmap  # noqa: E402

DEFAULT_TTF = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"
DEFAULT_SIZE = 60
SPACING = 2  # texels kept clear between pictures so filtering never bleeds a neighbour in
MAX_PAGE = 2048


def render_glyphs(font, chars):
    """Each character's tight picture and its placement relative to the pen and the line top."""
    ascent, descent = font.getmetrics()
    size = font.size
    pad = size
    canvas_w, canvas_h = 3 * size, pad * 2 + ascent + descent
    glyphs = []
    for ch in chars:
        img = Image.new("L", (canvas_w, canvas_h), 0)
        ImageDraw.Draw(img).text((pad, pad), ch, font=font, fill=255, anchor="la")
        box = img.getbbox()
        advance = int(round(font.getlength(ch)))
        if box is None:  # a space: a pen movement without a picture
            glyphs.append({"ch": ch, "img": None, "w": 0, "h": 0, "xo": 0, "yo": 0, "adv": advance})
            continue
        glyphs.append({
            "ch": ch, "img": img.crop(box), "w": box[2] - box[0], "h": box[3] - box[1],
            "xo": box[0] - pad, "yo": box[1] - pad, "adv": advance,
        })
    return glyphs


def pack(glyphs, width, max_height, spacing):
    """Shelf packing, tallest first; returns the page count and the used page height."""
    order = sorted((g for g in glyphs if g["img"] is not None),
                   key=lambda g: (-g["h"], -g["w"], ord(g["ch"])))
    page, x, y, shelf_h, used_h = 0, 0, 0, 0, 0
    for g in order:
        if g["w"] > width or g["h"] > max_height:
            raise ValueError(f"glyph U+{ord(g['ch']):04X} is larger than a page")
        if x + g["w"] > width:
            x, y, shelf_h = 0, y + shelf_h + spacing, 0
        if y + g["h"] > max_height:
            page, x, y, shelf_h = page + 1, 0, 0, 0
        g["x"], g["y"], g["page"] = x, y, page
        x += g["w"] + spacing
        shelf_h = max(shelf_h, g["h"])
        used_h = max(used_h, y + g["h"])
    for g in glyphs:
        if g["img"] is None:
            g["x"], g["y"], g["page"] = 0, 0, 0
    return page + 1, used_h


def layout_pages(glyphs, width, max_height, spacing):
    """Packs into the page height that balances texture memory against page count.

    All pages of a font share one size, so a nearly empty last page of full height costs as much
    memory as a full one, while many low pages split a label into more draw batches. The fewest
    pages whose memory is within a quarter of the least possible wins. Heights stay powers of two."""
    options = []
    height = max_height
    while height >= 64:
        try:
            pages, used = pack(glyphs, width, height, spacing)
        except ValueError:
            break
        if pages == 1:
            while height // 2 >= used and height > 64:
                height //= 2
        options.append((pages, height))
        height //= 2
    if not options:
        raise ValueError("a glyph is larger than a page")
    least = min(p * h for p, h in options)
    pages, height = min((o for o in options if o[0] * o[1] <= least * 1.25), key=lambda o: (o[0], -o[1]))
    pack(glyphs, width, height, spacing)
    return pages, height


def write_font(out_dir, name, face, size, line_height, base, glyphs, pages, scale_w, scale_h):
    page_files = [f"{name}_{i}.png" for i in range(pages)]
    alphas = [Image.new("L", (scale_w, scale_h), 0) for _ in range(pages)]
    for g in glyphs:
        if g["img"] is not None:
            alphas[g["page"]].paste(g["img"], (g["x"], g["y"]))
    white = Image.new("L", (scale_w, scale_h), 255)
    for alpha, file in zip(alphas, page_files):
        Image.merge("RGBA", (white, white, white, alpha)).save(out_dir / file, compress_level=6)
    for stale in out_dir.glob(f"{name}_*.png"):
        if stale.name not in page_files:
            stale.unlink()

    lines = [
        f'info face="{face}" size={size} bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=1 '
        f"aa=1 padding=0,0,0,0 spacing={SPACING},{SPACING}",
        f"common lineHeight={line_height} base={base} scaleW={scale_w} scaleH={scale_h} "
        f"pages={pages} packed=0",
    ]
    lines += [f'page id={i} file="{f}"' for i, f in enumerate(page_files)]
    lines.append(f"chars count={len(glyphs)}")
    for g in glyphs:
        lines.append(
            f"char id={ord(g['ch'])} x={g['x']} y={g['y']} width={g['w']} height={g['h']} "
            f"xoffset={g['xo']} yoffset={g['yo']} xadvance={g['adv']} page={g['page']} chnl=15")
    lines.append("kernings count=0")
    # Written last so a reader never sees a font whose pages are not there yet.
    tmp = out_dir / f".{name}.fnt.tmp"
    tmp.write_text("\n".join(lines) + "\n", encoding="utf-8")
    tmp.replace(out_dir / f"{name}.fnt")


def cache_key(chars, ttf, face_index, size):
    h = hashlib.sha256()
    h.update("".join(chars).encode("utf-8"))
    st = Path(ttf).stat()
    h.update(f"{Path(ttf).resolve()}|{st.st_size}|{st.st_mtime_ns}|{face_index}|{size}".encode())
    for tool in sorted(Path(__file__).resolve().parent.glob("*.py")):
        h.update(tool.read_bytes())
    return h.hexdigest()


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", required=True, help="the repository folder (its content and code are read)")
    ap.add_argument("--out-dir", required=True, help="the generated fonts folder")
    ap.add_argument("--state-dir", required=True, help="a build folder for the character list and cache key")
    ap.add_argument("--ttf", default=DEFAULT_TTF)
    ap.add_argument("--face-index", type=int, default=0)
    ap.add_argument("--size", type=int, default=DEFAULT_SIZE)
    ap.add_argument("--name", default="main")
    args = ap.parse_args(argv)

    started = time.monotonic()
    out_dir, state_dir = Path(args.out_dir), Path(args.state_dir)
    out_dir.mkdir(parents=True, exist_ok=True)
    state_dir.mkdir(parents=True, exist_ok=True)
    try:
        used = collect_chars.collect(args.root)
        mapped = ttc_cmap.mapped_code_points(args.ttf, args.face_index)
    except (collect_chars.CollectError, ttc_cmap.FontFileError) as e:
        print(f"make_font: {e}", file=sys.stderr)
        return 1

    missing = [(ch, where) for ch, where in used.items() if ord(ch) not in mapped]
    for ch, where in missing:
        print(f"make_font: warning: {Path(args.ttf).name} has no glyph for U+{ord(ch):04X} {ch!r} "
              f"(first used in {where}); labels will leave it out", file=sys.stderr)
    chars = [ch for ch in used if ord(ch) in mapped]
    (state_dir / "chars.txt").write_text("".join(chars) + "\n", encoding="utf-8")

    key = cache_key(chars, args.ttf, args.face_index, args.size)
    key_file = state_dir / f"{args.name}.key"
    fnt = out_dir / f"{args.name}.fnt"
    if fnt.exists() and key_file.exists() and key_file.read_text().strip() == key:
        print(f"make_font: {fnt.name} is up to date ({len(chars)} glyphs)")
        return 0

    font = ImageFont.truetype(args.ttf, args.size, index=args.face_index, layout_engine=ImageFont.Layout.BASIC)
    ascent, descent = font.getmetrics()
    glyphs = render_glyphs(font, chars)
    try:
        pages, scale_h = layout_pages(glyphs, MAX_PAGE, MAX_PAGE, SPACING)
    except ValueError as e:
        print(f"make_font: {e}", file=sys.stderr)
        return 1
    face_name = font.getname()[0]
    write_font(out_dir, args.name, face_name, args.size, ascent + descent, ascent, glyphs, pages,
               MAX_PAGE, scale_h)
    key_file.write_text(key + "\n")
    print(f"make_font: {fnt.name}: {len(glyphs)} glyphs on {pages} page(s) of {MAX_PAGE}x{scale_h}, "
          f"size {args.size}, line height {ascent + descent}, base {ascent}, "
          f"{time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
